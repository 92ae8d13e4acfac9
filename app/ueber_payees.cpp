// The payee list (zone 02) and the dialog that changes one entry (zone 05).
#include <string>

#include "app/data_files.h"
#include "app/ueber.h"

namespace app {
namespace {

// Runs the payee list as a key loop over one current entry, nn, and returns the number of the
// transfer screen's field where entry goes on. Enter, F10 or a click on the current entry opens
// its dialog and then comes back to the loop; Tab takes the entry over and Esc leaves without one.
// The dialog edits a copy, which reaches payees_ and the disk only when it is accepted. The form
// in use decides the mask, the dialog and the take-over.
constexpr uint8_t kHighlight = 0x0F;

// The list's field of entry nn is "F" nn "0"; 0 for an object that is none of them.
int entry_of(const adapter::Name& object) {
  for (int nn = 1; nn <= kPayees; ++nn)
    if (object == field_name(nn)) return nn;
  return 0;
}

}  // namespace

int Ueber::payee_list() {
  int nn = 1;
  const bool sepa = form_ == FormKind::sepa;
  screens_.reopen(kPayeeListZone, sepa ? "sepa1" : "ueber1");
  // Takes nn by reference, so it draws the entry that is current at the time of the call.
  auto draw_entry = [&](bool highlighted) {
    const std::string field = field_name(nn);
    const fd::ValueItem value = screens_.get(field);
    if (highlighted) screens_.show(field, value.view(), kHighlight);
    else screens_.show(field, value.view());
    screens_.mark_highlighted(highlighted);
  };
  for (;;) {
    draw_entry(true);
    screens_.discard_typed_keys();
    const adapter::Ending e = screens_.wait_key();
    // The highlight must come off before a branch below moves nn, or the old entry would stay lit;
    // the next pass lights the new one.
    draw_entry(false);

    if (ends_program(e)) shut_down();
    if (e.key == key::kF6) {
      call_calculator(kPayeeListZone);
    } else if (e.key == key::kF10 || e.enter()) {
      sepa ? sepa_payee_dialog(nn) : payee_dialog(nn);
    } else if (e.key == key::kMouse) {
      if (e.hit_nothing()) {
        screens_.resume_at_click();
      } else if (e.hit == field_name(nn)) {
        if (e.qualifier != adapter::qualifier::kDrag) sepa ? sepa_payee_dialog(nn) : payee_dialog(nn);
      } else {
        nn = clicked_field(e, nn, entry_of(e.hit));
      }
    } else if (e.key == key::kTab) {
      if (sepa) {
        sepa_take_over(nn);
        return sepa_field_no::kPurpose;
      }
      take_over(payees_[static_cast<std::size_t>(nn - 1)]);
      return transfer_field::kPurpose;
    } else if (e.key == key::kEsc) {
      screens_.close(kPayeeListZone);
      screens_.draw(kTransferZone);
      return transfer_field::kPayeeName;
    } else if (e.edit == fd::action::kLeft) {
      // Left and Right move by ten and wrap round: Left from 15 gives 5, from 3 gives 43; Right
      // from 43 gives 3 again.
      nn = nn < 11 ? nn + 40 : nn - 10;
    } else if (e.edit == fd::action::kRight) {
      nn = nn > 40 ? nn - 40 : nn + 10;
    } else if (e.key == key::kUp) {
      nn = nn == 1 ? kPayees : nn - 1;
    } else if (e.key == key::kDown) {
      nn = nn == kPayees ? 1 : nn + 1;
    } else if (e.key == key::kPageUp) {
      nn = 1;
    } else if (e.key == key::kPageDown) {
      nn = kPayees;
    }
  }
}

void Ueber::payee_dialog(int k) {
  BankConnection& entry = payees_[static_cast<std::size_t>(k - 1)];
  BankConnection edit = entry;
  // F8 clears all but the entry's number.
  BankConnection cleared;
  cleared.number = edit.number;
  const PayeeFields& fields = payee_fields();
  screens_.select(kPayeeDialogZone);
  put_all(fields, edit);
  screens_.reopen(kPayeeDialogZone, fields.mask);
  std::optional<FileResult> saved;
  bool refused = false;  // not saved: another program holds the files
  if (run_dialog(fields, kPayeeDialogZone, edit, cleared, [](const adapter::Ending&, int&) { return false; })) {
    // The number follows from the place in the list, whatever the dialog left in the field.
    edit.number = Digits<2>(k);
    entry = edit;
    if (may_save_) saved = write_payees(m_.directory(), payees_);
    else refused = true;
  }
  screens_.close(kPayeeDialogZone);
  screens_.select(kPayeeListZone);
  screens_.put(field_name(k), entry.designation.view());
  screens_.draw();
  if (saved && !saved->ok()) error_message(save_failure_text(kPayeeFile, *saved));
  if (refused) error_message(not_saved_text(kPayeeFile, holder_));
}

}  // namespace app
