/*
 * Checks a typed BIC in one pass that skips spaces and ignores case, then words the failure for
 * the message line; normalising follows the same rule as for IBANs.
 */
#include "bank/bic.h"

#include "bank/kinds.h"
#include "platform/cp437.h"

namespace bank {

std::string normalise_bic(std::string_view typed) { return normalise_iban(typed); }

BicCheck check_bic(std::string_view typed) {
  BicCheck r;
  std::size_t n = 0;
  for (char c : typed) {
    if (c == ' ') continue;
    c = to_upper(c);
    ++n;
    // The first error stays; the loop runs on only to count the full length. "C0BADEFF" gives
    // wrong_kind at position 2 and length 8.
    if (r.error != BicError::none) continue;
    if (!is_alphanumeric(c)) {
      r.error = BicError::invalid_character;
      r.position = n;
    } else if (n <= 6 && !is_letter(c)) {
      r.error = BicError::wrong_kind;
      r.position = n;
    }
  }
  r.length = n;
  // The length is judged last, so a bad character is named even in a BIC still being typed.
  if (r.error == BicError::none && n != 0 && n != 8 && n != 11) r.error = BicError::wrong_length;
  return r;
}

std::string bic_message(const BicCheck& c) {
  switch (c.error) {
    case BicError::none: return {};
    case BicError::invalid_character:
      return pc::cp437_from_utf8("BIC: unzulässiges Zeichen an Stelle " + std::to_string(c.position));
    case BicError::wrong_kind:
      return pc::cp437_from_utf8("BIC: an Stelle " + std::to_string(c.position) + " gehört ein Buchstabe");
    case BicError::wrong_length: return "BIC: 8 oder 11 Stellen, nicht " + std::to_string(c.length);
  }
  return {};
}

}  // namespace bank
