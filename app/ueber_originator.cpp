// The originator dialog (zone 06): name, account, the two print switches and
// the number of copies; Tab keeps them and writes BANKNAME.DAT.
#include "app/data_files.h"
#include "app/ueber.h"

namespace app {
namespace {

// Every flag but "N" shows as a ticked box.
Text<1> shown_flag(const Text<1>& flag) { return Text<1>(flag == "N" ? "N" : "J"); }
Text<1> toggled(const Text<1>& flag) { return Text<1>(flag == "J" ? "N" : "J"); }

// The dialog's fields of the two print flags.
constexpr int kPrintDateField = 3, kPrintAmountField = 4;

}  // namespace

void Ueber::originator_dialog() {
  const int remembered = current_;
  Originator edit = transfer_.originator;
  edit.print_date = shown_flag(edit.print_date);
  edit.print_amount = shown_flag(edit.print_amount);
  const OriginatorFields& fields = originator_fields();
  screens_.select(kOriginatorZone);
  put_all(fields, edit);
  screens_.reopen(kOriginatorZone, fields.mask);

  // Alt+F1 and Alt+F2 switch the print flags from any field, which then goes on in the flag's box; F3
  // opens the alignment of the print.
  auto switch_flag = [&](const adapter::Ending& e, int& nn) {
    Text<1>* flag = nullptr;
    if (e.key == key::kF3) {  // the print's alignment, over this dialog
      alignment_dialog();
      screens_.draw(kOriginatorZone);
      return true;
    }
    if (e.key == key::kAltF1) {
      nn = kPrintDateField;
      flag = &edit.print_date;
    } else if (e.key == key::kAltF2) {
      nn = kPrintAmountField;
      flag = &edit.print_amount;
    } else {
      return false;
    }
    *flag = toggled(*flag);
    screens_.show(fields.name(nn), flag->view());
    return true;
  };
  std::optional<FileResult> saved;
  bool refused = false;  // not saved: another program holds the files
  if (run_dialog(fields, kOriginatorZone, edit, Originator(), switch_flag)) {
    transfer_.originator = edit;
    if (may_save_) saved = write_originator(m_.directory(), transfer_.originator);
    else refused = true;
  }

  screens_.close(kOriginatorZone);
  screens_.select(kTransferZone);
  const TransferFields& transfer = transfer_fields();
  for (int nn : {transfer_field::kOriginatorName, transfer_field::kOriginatorAccount})
    screens_.put(transfer.name(nn), transfer.row(nn).value(transfer_).view());
  current_ = remembered;
  screens_.draw();
  if (saved && !saved->ok()) error_message(save_failure_text(kOriginatorFile, *saved));
  if (refused) error_message(not_saved_text(kOriginatorFile, holder_));
}

}  // namespace app
