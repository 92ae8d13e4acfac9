// The field tables of the SEPA screens: the transfer screen (with what F8
// clears), the payee dialog and the originator dialog. Each row also says
// what kind of text its field takes, which decides how it is entered: the
// SEPA characters, an IBAN shown in groups of four, a BIC, or anything the
// library lets the user type.
#pragma once

#include <string>
#include <string_view>

#include "app/field_table.h"
#include "app/records.h"

namespace app {

enum class SepaKind { text, iban, bic, other };

// An IBAN field: shown in groups of four, stored in the electronic form; a
// changed IBAN is no longer a computed one.
struct AsIban {
  static void store(Iban& m, const fd::ValueItem& v);
  static fd::ValueItem value(const Iban& m);
};
// A BIC field: stored in upper case without spaces.
struct AsBic {
  static void store(Text<11>& m, const fd::ValueItem& v);
  static fd::ValueItem value(const Text<11>& m) { return fd::ValueItem(m.view()); }
};
// The first N characters of a longer member (the national form's 52-character
// names on the SEPA form's 27): the rest is kept unless the shown part changed.
template <std::size_t N>
struct AsShort {
  template <std::size_t M>
  static void store(Text<M>& m, const fd::ValueItem& v) {
    if (v.view().substr(0, N) != m.view().substr(0, N)) m.set(v.view().substr(0, N));
  }
  template <std::size_t M>
  static fd::ValueItem value(const Text<M>& m) { return fd::ValueItem(m.view().substr(0, N)); }
};
// The euro amount: nine integer digits and two decimals.
struct AsEuro {
  static void store(Digits<11>& m, const fd::ValueItem& v);
  static fd::ValueItem value(const Digits<11>& m);
};

template <class Record>
struct SepaField : Field<Record> {
  SepaKind kind = SepaKind::other;
  bool cleared = false;  // F8 clears it
};

template <class Record, class As, auto... Path>
constexpr SepaField<Record> sepa_field(std::string_view name, SepaKind kind, bool cleared = false) {
  return {field<Record, As, Path...>(name), kind, cleared};
}

using SepaTransferFields = FieldTable<TransferScreen, SepaField<TransferScreen>>;
using SepaPayeeFields = FieldTable<SepaPayee, SepaField<SepaPayee>>;
// The originator dialog edits a copy of the transfer screen's record: the
// originator and its IBAN.
using SepaOriginatorFields = FieldTable<TransferScreen, SepaField<TransferScreen>>;

const SepaTransferFields& sepa_transfer_fields();
const SepaPayeeFields& sepa_payee_fields();
const SepaOriginatorFields& sepa_originator_fields();

// Fields of the SEPA screens the program names.
namespace sepa_field_no {
inline constexpr int kOriginatorName = 1, kOriginatorIban = 2, kPayeeName = 6, kPayeeIban = 7, kPayeeBic = 8,
                     kPurpose = 9;
// The payee dialog's IBAN and BIC, and the originator dialog's IBAN and print flags.
inline constexpr int kDialogIban = 3, kDialogBic = 4;
inline constexpr int kOriginatorDialogIban = 2, kPrintDate = 3, kPrintAmount = 4;
}  // namespace sepa_field_no

// Fields that only show: today's date, the payee's bank (named from the
// bank code, never printed nor saved), and the marks of computed IBANs.
namespace sepa_show {
inline constexpr std::string_view kBank = "F330", kPayeeMark = "F340", kOriginatorMark = "F350";
// In the dialogs.
inline constexpr std::string_view kDialogMark = "F060", kDialogBank = "F070";
}  // namespace sepa_show

// The mark beside a computed IBAN (UTF-8), blank for any other.
std::string computed_mark(const Iban& iban);
// The mark in the SEPA payee list: "?" for a computed IBAN, " " otherwise.
std::string_view list_mark(const Iban& iban);
// The list's field for entry nn's mark: "M" nn "0".
std::string mark_field_name(int nn);

}  // namespace app
