// The originator dialog (zone 06): name, account, the two print switches and
// the number of copies; Tab keeps them and writes BANKNAME.DAT.
#include "app/data_files.h"
#include "app/ueber.h"

namespace app {
namespace {

// Every flag but "N" shows as a ticked box.
Text<1> shown_flag(const Text<1>& flag) { return Text<1>(flag == "N" ? "N" : "J"); }
Text<1> toggled(const Text<1>& flag) { return Text<1>(flag == "J" ? "N" : "J"); }
fd::ValueItem copies_item(const Text<2>& copies) { return number_item(Digits<2>(copies.view()).value()); }

}  // namespace

void Ueber::originator_dialog() {
  const int remembered = current_;
  Originator edit = originator_;
  edit.print_date = shown_flag(edit.print_date);
  edit.print_amount = shown_flag(edit.print_amount);
  select_zone(6);
  put("F010", edit.name.view());
  put("F020", edit.account.view());
  put("F030", edit.print_date.view());
  put("F040", edit.print_amount.view());
  put("F050", copies_item(edit.copies).view());
  show_window(6, "ueber3");

  std::optional<FileResult> saved;
  for (int nn = 1;;) {
    enter_field(nn);
    const fd::ValueItem& value = adapter_.value_text;
    switch (nn) {
      case 1: edit.name.set(value.view()); break;
      case 2: edit.account.set(value.view()); break;
      case 3: edit.print_date.set(value.view().substr(0, 1)); break;
      case 4: edit.print_amount.set(value.view().substr(0, 1)); break;
      case 5: edit.copies = Digits<2>(integer_part(value, 2)); break;
      default: break;
    }
    const int k = key();
    if (k == key::kAltF1) {
      nn = 3;
      edit.print_date = toggled(edit.print_date);
      show("F030", edit.print_date.view());
    } else if (k == key::kAltF2) {
      nn = 4;
      edit.print_amount = toggled(edit.print_amount);
      show("F040", edit.print_amount.view());
    } else if (ends_program()) {
      shut_down();
    } else if (k == key::kF6) {
      call_calculator(6);
    } else if (k == key::kF8) {
      edit.name.fill(' ');
      edit.account.fill(' ');
      edit.print_date.set("J");
      edit.print_amount.set("J");
      edit.copies.set("01");
      show("F010", "");
      show("F020", "");
      show("F030", "J");
      show("F040", "J");
      show("F050", number_item(1).view());
      nn = 1;
    } else if (k == key::kMouse) {
      nn = clicked_field(nn, "29");
    } else if (k == key::kTab) {
      originator_ = edit;
      saved = write_originator(m_.directory(), originator_);
      break;
    } else if (k == key::kEsc) {
      break;
    } else if (auto next = navigate(nn, 5)) {
      nn = *next;
    }
  }

  close_window(6);
  select_zone(1);
  put("F010", originator_.name.view());
  put("F020", originator_.account.view());
  current_ = remembered;
  adapter_.tmshowform();
  if (saved && !saved->ok()) error_message(save_failure_text(kOriginatorFile, *saved));
}

}  // namespace app
