// The payee list (zone 02) and the dialog that changes one entry (zone 05).
#include <string>

#include "app/data_files.h"
#include "app/ueber.h"

namespace app {
namespace {

constexpr uint8_t kHighlight = 0x0F;

}  // namespace

int Ueber::payee_list() {
  int nn = 1;
  show_window(2, "ueber1");
  auto draw_entry = [&](bool highlighted) {
    adapter_.colour = kHighlight;
    if (highlighted) adapter_.tmcolouron();
    else adapter_.tmcolouroff();
    adapter_.object_name.set(field_name(nn));
    adapter_.tmgetvalue();
    adapter_.tmshowvalue();
  };
  for (;;) {
    draw_entry(true);
    lib_.fdclearkey(status_);
    adapter_.tmgetkey();
    draw_entry(false);

    const int k = key();
    const int64_t edit = adapter_.edit_code.value();
    if (ends_program()) shut_down();
    if (k == key::kF6) {
      call_calculator(2);
    } else if (k == key::kF10 || edit == fd::action::kAccept) {
      payee_dialog(nn);
    } else if (k == key::kMouse) {
      const adapter::Name& hit = adapter_.hit_name;
      if (hit.trimmed().empty()) {
        adapter_.saved_cursor_offset = adapter_.cursor_offset;
      } else if (hit == field_name(nn)) {
        if (adapter_.event_qualifier.value() != adapter::qualifier::kDrag) payee_dialog(nn);
      } else {
        nn = clicked_field(nn, "50");
      }
    } else if (k == key::kTab) {
      take_over(payees_[static_cast<std::size_t>(nn - 1)]);
      return 10;
    } else if (k == key::kEsc) {
      close_window(2);
      select_zone(1);
      adapter_.tmshowform();
      return 6;
    } else if (edit == fd::action::kLeft) {
      nn = nn < 11 ? nn + 40 : nn - 10;
    } else if (edit == fd::action::kRight) {
      nn = nn > 40 ? nn - 40 : nn + 10;
    } else if (k == key::kUp) {
      nn = nn == 1 ? kPayees : nn - 1;
    } else if (k == key::kDown) {
      nn = nn == kPayees ? 1 : nn + 1;
    } else if (k == key::kPageUp) {
      nn = 1;
    } else if (k == key::kPageDown) {
      nn = kPayees;
    }
  }
}

void Ueber::payee_dialog(int k) {
  BankConnection& entry = payees_[static_cast<std::size_t>(k - 1)];
  BankConnection edit = entry;
  select_zone(5);
  auto fill = [&](bool draw) {
    const std::string_view values[] = {edit.designation.view(), edit.name.view(), edit.account.view(),
                                       edit.bank_code.view(), edit.bank.view()};
    for (int nn = 1; nn <= 5; ++nn) {
      if (draw) show(field_name(nn), values[nn - 1]);
      else put(field_name(nn), values[nn - 1]);
    }
  };
  fill(false);
  show_window(5, "ueber2");
  std::optional<FileResult> saved;
  for (int nn = 1;;) {
    enter_field(nn);
    const std::string_view v = adapter_.value_text.view();
    switch (nn) {
      case 1: edit.designation.set(v); break;
      case 2: edit.name.set(v); break;
      case 3: edit.account.set(v); break;
      case 4: edit.bank_code.set(v); break;
      case 5: edit.bank.set(v); break;
      default: break;
    }
    const int key_no = key();
    if (ends_program()) shut_down();
    if (key_no == key::kF6) {
      call_calculator(5);
    } else if (key_no == key::kF8) {
      edit.designation.fill(' ');
      edit.name.fill(' ');
      edit.account.fill(' ');
      edit.bank_code.fill(' ');
      edit.bank.fill(' ');
      fill(true);
      nn = 1;
    } else if (key_no == key::kMouse) {
      nn = clicked_field(nn, "29");
    } else if (key_no == key::kTab) {
      edit.number = Digits<2>(k);
      entry = edit;
      saved = write_payees(m_.directory(), payees_);
      break;
    } else if (key_no == key::kEsc) {
      break;
    } else if (auto next = navigate(nn, 5)) {
      nn = *next;
    }
  }
  close_window(5);
  select_zone(2);
  put(field_name(k), entry.designation.view());
  adapter_.tmshowform();
  if (saved && !saved->ok()) error_message(save_failure_text(kPayeeFile, *saved));
}

}  // namespace app
