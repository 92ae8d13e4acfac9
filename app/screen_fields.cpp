/*
 * Ties the named fields of the transfer, payee, alignment and originator screens to members of the
 * records behind them, at compile time. A row pairs a field name with a conversion type and a path
 * of member pointers. The transfer rows add the F8 flag, the payee field taken over, the print
 * place and a function giving the printed text. The accessors at the end hand out the finished
 * tables by reference.
 */
#include "app/screen_fields.h"

#include <array>

namespace app {
namespace {

using S = TransferScreen;
using W = PrintPlace::When;

// A row of the transfer screen: the field, whether F8 clears it, the payee's
// field it takes over and where it prints.
template <class As, auto... Path>
constexpr TransferField transfer(std::string_view name, bool cleared, std::string_view payee, PrintPlace print) {
  // The fold applies the path from the left, so &S::form, &TransferForm::day becomes s.form.day.
  // The lambda must stay without captures to convert to the plain function pointer `text`.
  return {field<S, As, Path...>(name), cleared, payee, print,
          [](const S& s) { return As::print((s .* ... .* Path)); }};
}

// Row order matters: the numbers in transfer_field count rows from 1, so 6 is F060 and 10 is F100.
// The third argument names a row of kPayee, for example F080 takes F040, the bank code, so
// renaming a payee field means changing it here too.
constexpr std::array kTransfer = {
    transfer<AsText, &S::originator, &Originator::name>("F010", false, "", {16, 1}),
    transfer<AsText, &S::originator, &Originator::account>("F020", false, "", {18, 1}),
    transfer<AsDatePart, &S::form, &TransferForm::day>("F030", false, "", {1, 28, W::with_date}),
    transfer<AsDatePart, &S::form, &TransferForm::month>("F040", false, "", {1, 31, W::with_date}),
    transfer<AsYear, &S::form, &TransferForm::year>("F050", false, "", {1, 34, W::with_date}),
    transfer<AsText, &S::form, &TransferForm::payee_name>("F060", true, "F020", {4, 1}),
    transfer<AsText, &S::form, &TransferForm::payee_account>("F070", true, "F030", {6, 1}),
    transfer<AsText, &S::form, &TransferForm::bank_code>("F080", true, "F040", {6, 45}),
    transfer<AsText, &S::form, &TransferForm::bank>("F090", true, "F050", {8, 1}),
    transfer<AsText, &S::form, &TransferForm::purpose1>("F100", true, "", {12, 1}),
    transfer<AsText, &S::form, &TransferForm::purpose2>("F110", true, "", {14, 1}),
    transfer<AsAmount, &S::form, &TransferForm::amount>("F120", true, "", {10, 43, W::with_amount}),
};

using B = BankConnection;
constexpr std::array kPayee = {
    field<B, AsText, &B::designation>("F010"), field<B, AsText, &B::name>("F020"),
    field<B, AsText, &B::account>("F030"),     field<B, AsText, &B::bank_code>("F040"),
    field<B, AsText, &B::bank>("F050"),
};

using O = Originator;
constexpr std::array kOriginator = {
    field<O, AsText, &O::name>("F010"),          field<O, AsText, &O::account>("F020"),
    field<O, AsFlag, &O::print_date>("F030"),    field<O, AsFlag, &O::print_amount>("F040"),
    field<O, AsNumber, &O::copies>("F050"),
};

using A = AlignmentEdit;
constexpr std::array kAlignment = {field<A, AsTenths, &A::x_tenths>("F010"), field<A, AsTenths, &A::y_tenths>("F020")};

}  // namespace

// The table is a static constant, so the reference stays valid for the whole run.
const TransferFields& transfer_fields() {
  static constexpr TransferFields table{"ueber", kTransfer};
  return table;
}

const PayeeFields& payee_fields() {
  static constexpr PayeeFields table{"ueber2", kPayee};
  return table;
}

const AlignmentFields& alignment_fields() {
  static constexpr AlignmentFields table{"ausrichtung", kAlignment};
  return table;
}

const OriginatorFields& originator_fields() {
  static constexpr OriginatorFields table{"ueber3", kOriginator};
  return table;
}

}  // namespace app
