#include "app/ueber.h"

#include <algorithm>

#include "app/data_files.h"
#include "app/masks.h"
#include "calc/module.h"
#include "platform/cp437.h"

namespace app {
namespace {

constexpr std::string_view kFullScreen = "0101";

}  // namespace

std::string field_name(int nn) {
  return {'F', static_cast<char>('0' + nn / 10 % 10), static_cast<char>('0' + nn % 10), '0'};
}

fd::ValueItem number_item(int64_t integer, std::string_view decimals) {
  std::string item = "+";
  item += Digits<18>(integer).view();
  std::string places(decimals.substr(0, 15));
  places.resize(15, '0');
  return fd::ValueItem(item + places);
}

int64_t integer_part(const fd::ValueItem& item, int digits) {
  const std::size_t n = static_cast<std::size_t>(std::clamp(digits, 0, 18));
  int64_t v = 0;
  for (char c : item.view().substr(19 - n, n)) v = v * 10 + (c >= '0' && c <= '9' ? c - '0' : 0);
  return v;
}

std::string decimal_part(const fd::ValueItem& item, int digits) {
  std::string out(item.view().substr(19, static_cast<std::size_t>(digits)));
  for (char& c : out)
    if (c < '0' || c > '9') c = '0';
  return out;
}

Ueber::Ueber(fd::FormLibrary& library) : lib_(library), m_(library.machine()), adapter_(library) {}

void Ueber::run() {
  banner();
  adapter_.tmstart();
  // The run's defaults are the records' own initial values; the files come next.
  prepare_payees(m_, payees_);
  prepare_originator(m_, originator_);
  title_screen();
  adapter_.help.program.set("UEBER");
  adapter_.help.library.set("ueberhlp.frm");
  adapter_.help.index.set("ueberref.idd");
  place_masks();
  select_zone(1);
  current_ = 6;
  main_loop();
}

void Ueber::banner() {
  for (std::string_view line : {std::string_view(" "), kProgramTitle,
                                std::string_view("Copyright (C) 2026 die Entwickler von UEBER."),
                                std::string_view("Alle Rechte vorbehalten."), std::string_view(" ")}) {
    m_.console_write(pc::cp437_from_utf8(line));
    m_.console_write("\r\n");
  }
}

void Ueber::title_screen() {
  open_window(1, "anfang", kFullScreen);
  adapter_.tmshowform();
  do adapter_.tmgetkey();
  while (key() != key::kTab);
  close_window(1);
}

void Ueber::place_masks() {
  open_window(5, "ueber2", "0605");
  open_window(6, "ueber3", "0705");
  open_window(2, "ueber1", kFullScreen);
  for (int nn = 1; nn <= kPayees; ++nn)
    put(field_name(nn), payees_[static_cast<std::size_t>(nn - 1)].designation.view());
  open_window(1, "ueber", kFullScreen);
  fill_transfer_screen();
  adapter_.tmshowform();
}

void Ueber::fill_transfer_screen() {
  const std::string today = m_.today_yymmdd();
  const Digits<2> year(std::string_view(today).substr(0, 2)), month(std::string_view(today).substr(2, 2)),
      day(std::string_view(today).substr(4, 2));
  put("F300", day.view());
  put("F310", month.view());
  put("F320", year.view());
  put("F010", originator_.name.view());
  put("F020", originator_.account.view());
  transfer_.day = day;
  transfer_.month = month;
  transfer_.year = year;
  put("F030", number_item(day.value()).view());
  put("F040", number_item(month.value()).view());
  put("F050", number_item(year.value()).view());
}

void Ueber::main_loop() {
  for (;;) {
    enter_field(current_);
    store_transfer_field(current_);
    const int k = key();
    if (ends_program()) shut_down();
    if (k == key::kMouse) {
      current_ = clicked_field(current_, "29");
    } else if (k == key::kF8) {
      clear_transfer();
      current_ = 6;
    } else if (k == key::kF6) {
      call_calculator(1);
    } else if (k == key::kF4) {
      print();
    } else if (k == key::kF10) {
      originator_dialog();
    } else if (k == key::kTab || k == key::kF2) {
      current_ = payee_list();
    } else if (auto next = navigate(current_, 12)) {
      current_ = *next;
    }
  }
}

void Ueber::shut_down() {
  for (int zone : {6, 5, 2}) close_window(zone);
  lib_.fdend(status_);
  m_.end_program(static_cast<int>(Digits<2>(status_.view()).value()));
}

// ---------------------------------------------------------------- shared

void Ueber::select_zone(int zone) { adapter_.zone_number.set_value(zone); }

void Ueber::open_window(int zone, std::string_view mask, std::string_view position) {
  select_zone(zone);
  adapter_.mask_name_in.set(mask);
  adapter_.position_in = fd::Position(position);
  const auto image = mask_catalogue().find(mask);
  adapter_.tmopenzone(image ? *image : std::span<const uint8_t>{});
}

void Ueber::show_window(int zone, std::string_view mask) {
  select_zone(zone);
  adapter_.zone(zone).mask_name.set(mask);
  adapter_.tmshowform();
}

void Ueber::close_window(int zone) {
  select_zone(zone);
  adapter_.tmclosezone();
}

void Ueber::enter_field(int nn) {
  lib_.fdclearkey(status_);
  adapter_.object_name.set(field_name(nn));
  adapter_.tmentry();
}

std::optional<int> Ueber::navigate(int nn, int last) const {
  switch (key()) {
    case key::kUp: return nn <= 1 ? last : nn - 1;
    case key::kDown: return nn >= last ? 1 : nn + 1;
    case key::kPageUp: return 1;
    case key::kPageDown: return last;
    default: break;
  }
  if (enter_pressed()) return nn >= last ? 1 : nn + 1;
  return std::nullopt;
}

int Ueber::clicked_field(int nn, std::string_view highest) {
  const adapter::Name& hit = adapter_.hit_name;
  if (hit.trimmed().empty() || hit == field_name(nn)) {
    adapter_.saved_cursor_offset = adapter_.cursor_offset;
    return nn;
  }
  const std::string_view number = hit.view().substr(1, 2);
  const bool digits = std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!digits || number > highest || number == "00") return nn;
  return (number[0] - '0') * 10 + (number[1] - '0');
}

void Ueber::put(std::string_view object, std::string_view value) {
  adapter_.object_name.set(object);
  adapter_.value_text.set(value);
  adapter_.tmputvalue();
}

void Ueber::show(std::string_view object, std::string_view value) {
  adapter_.object_name.set(object);
  adapter_.value_text.set(value);
  adapter_.tmshowvalue();
}

void Ueber::call_calculator(int zone) {
  // The registry builds the calculator afresh for every call and drops it afterwards.
  m_.modules().call(m_, calc::kModuleName);
  select_zone(zone);
}

void Ueber::error_message(std::string_view utf8) {
  adapter_.lib_value.set(pc::cp437_from_utf8(utf8));
  adapter_.tmerror();
}

}  // namespace app
