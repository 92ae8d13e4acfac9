// BICs: 4 letters for the bank, 2 letters for the country, 2 letters or
// digits for the place, and optionally 3 letters or digits for the branch.
// The BIC may be left empty on a SEPA transfer, so an empty one passes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "bank/iban.h"

namespace bank {

enum class BicError {
  none,
  invalid_character,  // at `position`: neither letter nor digit
  wrong_kind,         // at `position`: a digit where a letter belongs
  wrong_length,       // neither 8 nor 11 characters
};

struct BicCheck {
  BicError error = BicError::none;
  std::size_t position = 0;  // 1-based, without spaces
  CharKind expected = CharKind::letter;  // for wrong_kind
  std::size_t length = 0;
  bool ok() const { return error == BicError::none; }
  // What has been typed so far fits; only characters are missing.
  bool incomplete() const { return error == BicError::wrong_length && length < 11; }
};

// Typed text in the electronic form: spaces dropped, a-z made upper case.
std::string normalise_bic(std::string_view typed);
// Checks typed text (spaces and lower case allowed): characters first, then the length.
BicCheck check_bic(std::string_view typed);
// The message line's text for a failed check (code page 437), empty for none.
std::string bic_message(const BicCheck& check);

}  // namespace bank
