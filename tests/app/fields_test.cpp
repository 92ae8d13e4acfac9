// The field tables against their masks: every row names a field of its
// mask that is as wide as its member and of its kind, so a record put into
// the mask reads back the same.
#include <gtest/gtest.h>

#include "adapter/formdlg_module.h"
#include "adapter/screens.h"
#include "app/masks.h"
#include "app/screen_fields.h"
#include "platform/headless.h"

namespace app::test {
namespace {

// A text of the member's full width, so that a narrower field would cut it.
template <std::size_t N>
void fill(Text<N>& t, char first) {
  for (std::size_t i = 0; i < N; ++i) t[i] = static_cast<char>(first + i % 26);
}

template <class Record, class Row>
void expect_round_trip(const FieldTable<Record, Row>& table, const Record& record) {
  SCOPED_TRACE(table.mask);
  pc::Headless h;
  adapter::register_formdlg(h.m().modules());
  fd::FormLibrary lib(h.m());
  adapter::Screens screens(lib);
  screens.start();
  screens.open(adapter::Zone(1), mask_catalogue(), table.mask, fd::Position("0101"));
  for (const Row& f : table.rows) screens.put(f.name, f.value(record).view());
  for (const Row& f : table.rows) {
    Record back{};
    f.store(back, screens.get(f.name));
    EXPECT_EQ(f.value(back), f.value(record)) << f.name;
  }
}

TEST(FieldTables, ARecordGoesThroughItsMaskUnchanged) {
  TransferScreen transfer;
  fill(transfer.originator.name, 'A');
  fill(transfer.originator.account, '0');
  transfer.form.day = Digits<2>("31");
  transfer.form.month = Digits<2>("12");
  transfer.form.year = Digits<2>("99");
  fill(transfer.form.payee_name, 'B');
  fill(transfer.form.payee_account, '1');
  fill(transfer.form.bank_code, '2');
  fill(transfer.form.bank, 'C');
  fill(transfer.form.purpose1, 'D');
  fill(transfer.form.purpose2, 'E');
  transfer.form.amount = Digits<8>("98765432");
  expect_round_trip(transfer_fields(), transfer);

  BankConnection payee;
  fill(payee.designation, 'F');
  fill(payee.name, 'G');
  fill(payee.account, '3');
  fill(payee.bank_code, '4');
  fill(payee.bank, 'H');
  expect_round_trip(payee_fields(), payee);

  Originator originator;
  fill(originator.name, 'I');
  fill(originator.account, '5');
  originator.print_date.set("N");
  originator.copies.set("07");
  expect_round_trip(originator_fields(), originator);
}

}  // namespace
}  // namespace app::test
