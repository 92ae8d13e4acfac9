// The payee list (zone 02) and the dialog that changes one entry (zone 05).
#include <string>

#include "app/data_files.h"
#include "app/ueber.h"

namespace app {
namespace {

constexpr uint8_t kHighlight = 0x0F;

}  // namespace

// Moves a highlight over the entries until Tab takes one into the transfer (returns 10) or Esc
// leaves the list (returns 6). nn stays within 1 to kPayees, which both the field names and the
// table index rely on.
int Ueber::payee_list() {
  int nn = 1;
  screens_.reopen(kPayeeListZone, "ueber1");
  // Captures nn by reference, so it draws whichever entry is current at the time of the call.
  auto draw_entry = [&](bool highlighted) {
    const std::string field = field_name(nn);
    const fd::ValueItem value = screens_.get(field);
    if (highlighted) screens_.show(field, value.view(), kHighlight);
    else screens_.show(field, value.view());
  };
  for (;;) {
    draw_entry(true);
    screens_.discard_typed_keys();
    const adapter::Ending e = screens_.wait_key();
    // The highlight goes before the key is handled, because the key may change nn and the old
    // entry would then stay highlighted.
    draw_entry(false);

    if (ends_program(e)) shut_down();
    if (e.key == key::kF6) {
      call_calculator(kPayeeListZone);
    } else if (e.key == key::kF10 || e.enter()) {
      payee_dialog(nn);
    } else if (e.key == key::kMouse) {
      if (e.hit_nothing()) {
        screens_.resume_at_click();
      } else if (e.hit == field_name(nn)) {
        // A click on the highlighted entry opens its dialog, while a drag there does nothing. A
        // click on another entry only moves the highlight.
        if (e.qualifier != adapter::qualifier::kDrag) payee_dialog(nn);
      } else {
        nn = clicked_field(e, nn, kPayees);
      }
    } else if (e.key == key::kTab) {
      take_over(payees_[static_cast<std::size_t>(nn - 1)]);
      return 10;
    } else if (e.key == key::kEsc) {
      screens_.close(kPayeeListZone);
      screens_.draw(kTransferZone);
      return 6;
    } else if (e.edit == fd::action::kLeft) {
      // Left and right go ten entries at a time and wrap around within the same row: from 3 left
      // to 43, from 43 right to 3. The numbers 10 and 40 assume 50 entries.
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

// Edits a copy of entry k (1 to 50); only Tab puts it into the table and writes the file.
void Ueber::payee_dialog(int k) {
  // A reference into the table, so the assignment on Tab changes payees_ itself.
  BankConnection& entry = payees_[static_cast<std::size_t>(k - 1)];
  BankConnection edit = entry;
  screens_.select(kPayeeDialogZone);
  auto fill = [&](bool draw) {
    // The views are built anew on each call, so they show what edit holds at that moment. Their
    // order must match the case numbers of the switch below.
    const std::string_view values[] = {edit.designation.view(), edit.name.view(), edit.account.view(),
                                       edit.bank_code.view(), edit.bank.view()};
    for (int nn = 1; nn <= 5; ++nn) {
      if (draw) screens_.show(field_name(nn), values[nn - 1]);
      else screens_.put(field_name(nn), values[nn - 1]);
    }
  };
  // The values are put into the zone before it is opened; F8 needs the drawing variant because the
  // dialog is already on the screen.
  fill(false);
  screens_.reopen(kPayeeDialogZone, "ueber2");
  std::optional<FileResult> saved;
  for (int nn = 1;;) {
    const adapter::Ending e = enter_field(nn);
    const std::string_view v = e.value.view();
    switch (nn) {
      case 1: edit.designation.set(v); break;
      case 2: edit.name.set(v); break;
      case 3: edit.account.set(v); break;
      case 4: edit.bank_code.set(v); break;
      case 5: edit.bank.set(v); break;
      default: break;
    }
    if (ends_program(e)) shut_down();
    if (e.key == key::kF6) {
      call_calculator(kPayeeDialogZone);
    } else if (e.key == key::kF8) {
      // Clears the copy only, so Esc still brings the old entry back. The number is left alone, as
      // Tab sets it from k.
      edit.designation.fill(' ');
      edit.name.fill(' ');
      edit.account.fill(' ');
      edit.bank_code.fill(' ');
      edit.bank.fill(' ');
      fill(true);
      nn = 1;
    } else if (e.key == key::kMouse) {
      nn = clicked_field(e, nn, 29);
    } else if (e.key == key::kTab) {
      // The number follows from the place in the table, so entry 7 is always stored as "07", even
      // if it had no valid number before.
      edit.number = Digits<2>(k);
      entry = edit;
      // Writes the whole table, not just this entry. The change stays in memory if that fails.
      saved = write_payees(m_.directory(), payees_);
      break;
    } else if (e.key == key::kEsc) {
      break;
    } else if (auto next = navigate(e, nn, 5)) {
      nn = *next;
    }
  }
  screens_.close(kPayeeDialogZone);
  screens_.select(kPayeeListZone);
  // The list shows the designation, which may have changed; after Esc this is the old one.
  screens_.put(field_name(k), entry.designation.view());
  screens_.draw();
  if (saved && !saved->ok()) error_message(save_failure_text(kPayeeFile, *saved));
}

}  // namespace app
