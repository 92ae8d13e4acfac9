/*
 * Converts between what the SEPA screens show and what the records hold, and lists which field
 * edits which member. Storing normalises the typed text, and showing formats it again. The
 * transfer and originator tables both work on a TransferScreen and share its originator name and
 * IBAN, while the payee table works on a SepaPayee. The functions at the end give the marks for
 * IBANs that were computed and not yet confirmed.
 */
#include "app/sepa_fields.h"

#include <array>

#include "bank/bic.h"
#include "bank/iban.h"

namespace app {

// Normalising comes before the comparison, so the same IBAN stored again with other spacing
// returns early and keeps its computed mark. Only a real change clears the mark.
void AsIban::store(Iban& m, const fd::ValueItem& v) {
  const std::string code = bank::normalise_iban(v.view());
  if (code == m.code.trimmed()) return;
  m.code.set(code);
  m.computed = false;
}

fd::ValueItem AsIban::value(const Iban& m) { return fd::ValueItem(bank::group_iban(m.code.trimmed())); }

void AsBic::store(Text<11>& m, const fd::ValueItem& v) { m.set(bank::normalise_bic(v.view())); }

// The amount is held in cents: 1234 and 56 become 1234 * 100 + 56 = 123456.
void AsEuro::store(Digits<11>& m, const fd::ValueItem& v) {
  m = Digits<11>(integer_part(v, 9) * 100 + Digits<2>(decimal_part(v, 2)).value());
}

// The cents are taken as the last two of the eleven digits, not as a number, so a leading zero
// survives: 00000123405 gives 1234 and "05".
fd::ValueItem AsEuro::value(const Digits<11>& m) { return number_item(m.value() / 100, m.view().substr(9, 2)); }

namespace {

using S = TransferScreen;
using K = SepaKind;

// The constants in sepa_field_no count these rows from 1, so inserting a row shifts them. Name and
// date live in the members the national form uses too, while payee, IBANs, purpose and amount have
// their own in `sepa`.
constexpr std::array kTransfer = {
    sepa_field<S, AsShort<27>, &S::originator, &Originator::name>("F010", K::text),
    sepa_field<S, AsIban, &S::sepa, &SepaTransfer::originator_iban>("F020", K::iban),
    sepa_field<S, AsNumber, &S::form, &TransferForm::day>("F030", K::other),
    sepa_field<S, AsNumber, &S::form, &TransferForm::month>("F040", K::other),
    sepa_field<S, AsNumber, &S::form, &TransferForm::year>("F050", K::other),
    sepa_field<S, AsText, &S::sepa, &SepaTransfer::payee_name>("F060", K::text, true),
    sepa_field<S, AsIban, &S::sepa, &SepaTransfer::payee_iban>("F070", K::iban, true),
    sepa_field<S, AsBic, &S::sepa, &SepaTransfer::payee_bic>("F080", K::bic, true),
    sepa_field<S, AsText, &S::sepa, &SepaTransfer::purpose1>("F090", K::text, true),
    sepa_field<S, AsText, &S::sepa, &SepaTransfer::purpose2>("F100", K::text, true),
    sepa_field<S, AsEuro, &S::sepa, &SepaTransfer::amount>("F110", K::other, true),
};

using P = SepaPayee;
using B = BankConnection;
constexpr std::array kPayee = {
    sepa_field<P, AsText, &P::entry, &B::designation>("F010", K::other),
    sepa_field<P, AsShort<27>, &P::entry, &B::name>("F020", K::text),
    sepa_field<P, AsIban, &P::iban>("F030", K::iban),
    sepa_field<P, AsBic, &P::bic>("F040", K::bic),
};

constexpr std::array kOriginator = {
    sepa_field<S, AsShort<27>, &S::originator, &Originator::name>("F010", K::text),
    sepa_field<S, AsIban, &S::sepa, &SepaTransfer::originator_iban>("F020", K::iban),
    sepa_field<S, AsFlag, &S::originator, &Originator::print_date>("F030", K::other),
    sepa_field<S, AsFlag, &S::originator, &Originator::print_amount>("F040", K::other),
    sepa_field<S, AsNumber, &S::originator, &Originator::copies>("F050", K::other),
};

}  // namespace

const SepaTransferFields& sepa_transfer_fields() {
  static constexpr SepaTransferFields table{"sepa", kTransfer};
  return table;
}

const SepaPayeeFields& sepa_payee_fields() {
  static constexpr SepaPayeeFields table{"sepa2", kPayee};
  return table;
}

const SepaOriginatorFields& sepa_originator_fields() {
  static constexpr SepaOriginatorFields table{"sepa3", kOriginator};
  return table;
}

// The flag alone is not enough: an empty IBAN gets no mark even if `computed` is set.
std::string computed_mark(const Iban& iban) {
  return iban.computed && !iban.empty() ? "berechnet, bitte prüfen (F9: stimmt)" : "";
}

std::string_view list_mark(const Iban& iban) { return iban.computed && !iban.empty() ? "?" : " "; }

// Only the first letter differs from the entry's own field, so entry 7 has its mark in M070.
std::string mark_field_name(int nn) {
  std::string name = field_name(nn);
  name[0] = 'M';
  return name;
}

}  // namespace app
