// What the application keeps: the transfer being filled in, the originator
// with the print options, and the 50 payees. Fixed-width texts and digit
// strings, as they stand in the data files and the masks.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "formlib/items.h"

namespace app {

using fd::Digits;
using fd::Text;

// The transfer on the screen; never written to a file.
struct TransferForm {
  Digits<2> day, month, year;
  Text<52> payee_name;
  Text<10> payee_account;
  Text<8> bank_code;
  Text<52> bank;
  Text<52> purpose1, purpose2;
  Digits<8> amount;  // 6 integer digits and 2 decimals, unsigned
};

// The originator and the print options: the one record of BANKNAME.DAT.
struct Originator {
  Text<52> name;
  Text<10> account;
  Text<1> print_date{"J"};
  Text<1> print_amount{"J"};
  Text<2> copies = Digits<2>(1);
};

// An IBAN as the SEPA screens keep it: the electronic form (upper case, no
// spaces), and whether it was computed from account number and bank code by
// the plain rule, which is wrong for some banks, so that it waits for the
// user to confirm it.
struct Iban {
  Text<34> code;
  bool computed = false;
  bool empty() const { return code.trimmed().empty(); }
  bool operator==(const Iban&) const = default;
};

// The SEPA transfer on the screen; never written to a file. The originator's
// name and the date are the national form's, shared.
struct SepaTransfer {
  Iban originator_iban;
  Text<27> payee_name;
  Iban payee_iban;
  Text<11> payee_bic;
  Text<52> bank;  // the payee's bank as the bank code of a German IBAN names it; not printed
  Text<27> purpose1, purpose2;
  Digits<11> amount;  // 9 integer digits and 2 decimals, euro
};

// What the transfer screen shows: the originator's name and account at the
// top (the dialog's record too), the transfer below; and the SEPA form's
// transfer, which the SEPA screens show instead.
struct TransferScreen {
  Originator originator;
  TransferForm form;
  SepaTransfer sepa;
};

// One payee: a line of BANKVERB.DAT, 134 characters.
struct BankConnection {
  Text<2> number = Digits<2>(0);
  Text<10> designation;
  Text<52> name;
  Text<10> account;
  Text<8> bank_code;
  Text<52> bank;
};

// A payee with its IBAN and BIC from BANKIBAN.DAT, as the SEPA dialog edits it.
struct SepaPayee {
  BankConnection entry;
  Iban iban;
  Text<11> bic;
};

// The alignment dialog's edit copy: a print target's offsets in tenths of
// a millimetre, right and down positive.
struct AlignmentEdit {
  int x_tenths = 0, y_tenths = 0;
};

inline constexpr int kPayees = 50;
// Entry k (1 to 50) is element k - 1.
using BankConnectionTable = std::array<BankConnection, kPayees>;

inline constexpr std::size_t kPayeeLineLength = 134;
inline constexpr std::size_t kOriginatorLineLength = 66;

// A record as its file line: the fields one after the other, trailing
// spaces cut. Bytes that would break the line structure of the file (NUL,
// LF, CR, the end-of-file mark 0x1A) are written as spaces.
std::string payee_line(const BankConnection& entry);
std::string originator_line(const Originator& record);
// A file line as a record: a shorter line reads as if filled up with spaces,
// a longer one is cut; the bytes above read as spaces too.
BankConnection payee_from_line(std::string_view line);
Originator originator_from_line(std::string_view line);

// `line` without its trailing spaces, as lines go to the files and the printer.
std::string without_trailing_spaces(std::string line);

// The entry number of a record when it is "01" to "50", else 0.
int entry_number(const BankConnection& entry);

}  // namespace app
