// The transfer screen: clearing with F8, and the payee taken over from the list.
#include "app/ueber.h"

namespace app {

// Moves values between the transfer, its screen and a payee entry by way of the field tables. F8
// empties the rows marked cleared; take_over fills those that name a payee field. Both finish
// changing transfer_ first and then set the screen from it.
void Ueber::clear_transfer() {
  const TransferFields& fields = transfer_fields();
  for (const TransferField& f : fields.rows)
    if (f.cleared) f.store(transfer_, fd::ValueItem());
  for (const TransferField& f : fields.rows)
    if (f.cleared) screens_.show(f.name, f.value(transfer_).view());
}

void Ueber::take_over(const BankConnection& entry) {
  const TransferFields& fields = transfer_fields();
  const PayeeFields& payee = payee_fields();
  for (const TransferField& f : fields.rows)
    if (!f.payee.empty()) f.store(transfer_, payee.row(payee.number_of(f.payee)).value(entry));
  screens_.close(kPayeeListZone);
  screens_.select(kTransferZone);
  for (const TransferField& f : fields.rows)
    if (!f.payee.empty()) screens_.put(f.name, f.value(transfer_).view());
  screens_.draw();
}

}  // namespace app
