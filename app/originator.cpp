// The originator dialog (zone 06): name, account, the two print switches and
// the number of copies; Tab keeps them and writes BANKNAME.DAT.
#include "app/data_files.h"
#include "app/ueber.h"

namespace app {
namespace {

// Every flag but "N" shows as a ticked box.
Text<1> shown_flag(const Text<1>& flag) { return Text<1>(flag == "N" ? "N" : "J"); }
// Anything but "J" becomes "J", so a blank typed into the field toggles to a ticked box.
Text<1> toggled(const Text<1>& flag) { return Text<1>(flag == "J" ? "N" : "J"); }
fd::ValueItem copies_item(const Text<2>& copies) { return number_item(Digits<2>(copies.view()).value()); }

}  // namespace

// Edits a copy of originator_ and replaces the original only on Tab; Esc drops the copy. Both ways
// out share the code after the loop.
void Ueber::originator_dialog() {
  // Put back before the final draw, so the dialog leaves current_ as it found it.
  const int remembered = current_;
  Originator edit = originator_;
  // Normalised in the copy, so the box on the screen and the value a Tab stores agree: a stored
  // blank becomes "J" here.
  edit.print_date = shown_flag(edit.print_date);
  edit.print_amount = shown_flag(edit.print_amount);
  screens_.select(kOriginatorZone);
  screens_.put("F010", edit.name.view());
  screens_.put("F020", edit.account.view());
  screens_.put("F030", edit.print_date.view());
  screens_.put("F040", edit.print_amount.view());
  screens_.put("F050", copies_item(edit.copies).view());
  screens_.reopen(kOriginatorZone, "ueber3");

  std::optional<FileResult> saved;
  for (int nn = 1;;) {
    const adapter::Ending e = enter_field(nn);
    const fd::ValueItem& value = e.value;
    // The field's content is taken over before the key is looked at, so a Tab or a toggle pressed
    // straight after typing already works on the new input.
    switch (nn) {
      case 1: edit.name.set(value.view()); break;
      case 2: edit.account.set(value.view()); break;
      case 3: edit.print_date.set(value.view().substr(0, 1)); break;
      case 4: edit.print_amount.set(value.view().substr(0, 1)); break;
      case 5: edit.copies = Digits<2>(integer_part(value, 2)); break;
      default: break;
    }
    if (e.key == key::kAltF1) {
      // The toggled field also becomes the one entered next, wherever the user was before.
      nn = 3;
      edit.print_date = toggled(edit.print_date);
      screens_.show("F030", edit.print_date.view());
    } else if (e.key == key::kAltF2) {
      nn = 4;
      edit.print_amount = toggled(edit.print_amount);
      screens_.show("F040", edit.print_amount.view());
    } else if (ends_program(e)) {
      shut_down();
    } else if (e.key == key::kF6) {
      call_calculator(kOriginatorZone);
    } else if (e.key == key::kF8) {
      // The defaults of the record: empty texts, both flags "J", one copy. The screen calls below
      // must show the same values; originator_ keeps its old ones until Tab.
      edit = Originator();
      screens_.show("F010", "");
      screens_.show("F020", "");
      screens_.show("F030", "J");
      screens_.show("F040", "J");
      screens_.show("F050", number_item(1).view());
      nn = 1;
    } else if (e.key == key::kMouse) {
      nn = clicked_field(e, nn, 29);
    } else if (e.key == key::kTab) {
      // The new values hold in memory even if the write then fails.
      originator_ = edit;
      saved = write_originator(m_.directory(), originator_);
      break;
    } else if (e.key == key::kEsc) {
      break;
    } else if (auto next = navigate(e, nn, 5)) {
      // When navigate gives no field, nn stays and the same field is entered again.
      nn = *next;
    }
  }

  screens_.close(kOriginatorZone);
  screens_.select(kTransferZone);
  // After Esc this writes back the old name and account, since originator_ was not touched.
  screens_.put("F010", originator_.name.view());
  screens_.put("F020", originator_.account.view());
  current_ = remembered;
  screens_.draw();
  // Reported only now, when the transfer screen is drawn again. After Esc saved is empty and
  // nothing is reported.
  if (saved && !saved->ok()) error_message(save_failure_text(kOriginatorFile, *saved));
}

}  // namespace app
