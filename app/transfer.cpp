// The transfer screen: what an entry stores, clearing with F8, and the payee
// taken over from the list.
#include "app/ueber.h"

namespace app {

// Fields 1 and 2 belong to the originator, 3 to 12 to the transfer; a number outside 1 to 12
// changes nothing.
void Ueber::store_transfer_field(int field, const fd::ValueItem& item) {
  const std::string_view v = item.view();
  TransferForm& t = transfer_;
  switch (field) {
    case 1: originator_.name.set(v); break;
    case 2: originator_.account.set(v); break;
    case 3: t.day = Digits<2>(integer_part(item, 2)); break;
    case 4: t.month = Digits<2>(integer_part(item, 2)); break;
    case 5: t.year = Digits<2>(integer_part(item, 2)); break;
    case 6: t.payee_name.set(v); break;
    case 7: t.payee_account.set(v); break;
    case 8: t.bank_code.set(v); break;
    case 9: t.bank.set(v); break;
    case 10: t.purpose1.set(v); break;
    case 11: t.purpose2.set(v); break;
    // The amount is held in hundredths: 1234.56 becomes 1234 * 100 + 56 = 123456. Six whole digits
    // and two decimals just fill the eight digits.
    case 12: t.amount = Digits<8>(integer_part(item, 6) * 100 + Digits<2>(decimal_part(item, 2)).value()); break;
    default: break;
  }
}

// Record and screen are blanked together, so both must cover the same fields; originator and date
// stay.
void Ueber::clear_transfer() {
  TransferForm& t = transfer_;
  t.payee_name.fill(' ');
  t.payee_account.fill(' ');
  t.bank_code.fill(' ');
  t.bank.fill(' ');
  t.purpose1.fill(' ');
  t.purpose2.fill(' ');
  t.amount = Digits<8>(0);
  screens_.show("F060", "");
  screens_.show("F070", "");
  screens_.show("F080", "");
  screens_.show("F090", "");
  screens_.show("F100", "");
  screens_.show("F110", "");
  screens_.show("F120", number_item(0).view());
}

// Purpose and amount stay as they are. The list closes and the transfer zone is selected before
// the puts, which name a field but no zone; one draw then shows them together.
void Ueber::take_over(const BankConnection& entry) {
  transfer_.payee_name = entry.name;
  transfer_.payee_account = entry.account;
  transfer_.bank_code = entry.bank_code;
  transfer_.bank = entry.bank;
  screens_.close(kPayeeListZone);
  screens_.select(kTransferZone);
  screens_.put("F060", entry.name.view());
  screens_.put("F070", entry.account.view());
  screens_.put("F080", entry.bank_code.view());
  screens_.put("F090", entry.bank.view());
  screens_.draw();
}

}  // namespace app
