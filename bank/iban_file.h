// BANKIBAN.DAT, beside BANKVERB.DAT: the IBAN and BIC of the originator and
// of each of the 50 payees by entry number, so that BANKVERB.DAT keeps the
// format the original program reads. Code page 437 text with CR LF; one line
// for the originator (number "00") and one for each payee ("01" to "50"):
//
//   columns 1-2    number
//   column  3      "B" the user confirmed the IBAN, "E" it was computed from
//                  account number and bank code and waits for confirmation
//                  (as does an IBAN without a flag); blank when there is no IBAN
//   columns 4-37   IBAN, electronic form (upper case, no spaces)
//   columns 38-48  BIC
//
// trailing spaces cut. Reading keeps every line it can read and reports the
// others; a later line for the same number replaces an earlier one.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "bank/text_lines.h"

namespace bank {

inline constexpr std::string_view kIbanFile = "BANKIBAN.DAT";
inline constexpr int kIbanPayees = 50;
inline constexpr std::size_t kIbanLineLength = 48;

enum class IbanOrigin { confirmed, computed };

struct AccountIban {
  std::string iban;  // electronic form, empty when there is none
  std::string bic;   // empty when there is none
  IbanOrigin origin = IbanOrigin::confirmed;
  bool operator==(const AccountIban&) const = default;
};

struct IbanFileContent {
  AccountIban originator;
  std::array<AccountIban, kIbanPayees> payees;  // entry k is element k - 1
  bool operator==(const IbanFileContent&) const = default;
};

// A missing or empty file reads as no IBANs at all.
IbanFileContent parse_iban_file(std::string_view bytes, ReadReport* report = nullptr);
// The whole file, 51 lines. An IBAN or BIC keeps only its letters and
// digits (upper case) up to its length, so what is written always reads back.
std::string format_iban_file(const IbanFileContent& content);

}  // namespace bank
