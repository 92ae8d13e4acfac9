// The field tables of the screens: the transfer screen (with where each
// field prints on the form and which field of a payee it takes over), the
// payee dialog and the originator dialog.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "app/field_table.h"
#include "app/records.h"

namespace app {

// Where a field of the transfer prints on the continuous form.
struct PrintPlace {
  enum class When { always, with_date, with_amount };  // the originator's print flags
  int line = 0;             // of the form, from 1
  std::size_t column = 1;   // from 1
  When when = When::always;
};

struct TransferField : Field<TransferScreen> {
  bool cleared = false;         // F8 clears it
  std::string_view payee;       // the payee dialog's field it takes over; "": none
  PrintPlace print;
  std::string (*text)(const TransferScreen&) = nullptr;  // what prints
};

using TransferFields = FieldTable<TransferScreen, TransferField>;
using PayeeFields = FieldTable<BankConnection>;
using OriginatorFields = FieldTable<Originator>;
using AlignmentFields = FieldTable<AlignmentEdit>;

const TransferFields& transfer_fields();
// Fields of the transfer screen the program names.
namespace transfer_field {
inline constexpr int kOriginatorName = 1, kOriginatorAccount = 2, kPayeeName = 6, kPurpose = 10;
}  // namespace transfer_field

const PayeeFields& payee_fields();
const OriginatorFields& originator_fields();
const AlignmentFields& alignment_fields();

}  // namespace app
