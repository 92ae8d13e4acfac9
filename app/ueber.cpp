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

Ueber::Ueber(fd::FormLibrary& library) : m_(library.machine()), screens_(library) {}

void Ueber::run() {
  banner();
  screens_.start();
  // The run's defaults are the records' own initial values; the files come next.
  prepare_payees(m_, payees_);
  prepare_originator(m_, originator_);
  title_screen();
  screens_.set_help("UEBER", "ueberhlp.frm", "ueberref.idd");
  place_masks();
  screens_.select(kTransferZone);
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
  open_window(kTransferZone, "anfang", kFullScreen);
  screens_.draw();
  while (screens_.wait_key().key != key::kTab) {
  }
  screens_.close(kTransferZone);
}

void Ueber::place_masks() {
  open_window(kPayeeDialogZone, "ueber2", "0605");
  open_window(kOriginatorZone, "ueber3", "0705");
  open_window(kPayeeListZone, "ueber1", kFullScreen);
  for (int nn = 1; nn <= kPayees; ++nn)
    screens_.put(field_name(nn), payees_[static_cast<std::size_t>(nn - 1)].designation.view());
  open_window(kTransferZone, "ueber", kFullScreen);
  fill_transfer_screen();
  screens_.draw();
}

void Ueber::fill_transfer_screen() {
  const std::string today = m_.today_yymmdd();
  const Digits<2> year(std::string_view(today).substr(0, 2)), month(std::string_view(today).substr(2, 2)),
      day(std::string_view(today).substr(4, 2));
  screens_.put("F300", day.view());
  screens_.put("F310", month.view());
  screens_.put("F320", year.view());
  screens_.put("F010", originator_.name.view());
  screens_.put("F020", originator_.account.view());
  transfer_.day = day;
  transfer_.month = month;
  transfer_.year = year;
  screens_.put("F030", number_item(day.value()).view());
  screens_.put("F040", number_item(month.value()).view());
  screens_.put("F050", number_item(year.value()).view());
}

void Ueber::main_loop() {
  for (;;) {
    const adapter::Ending e = enter_field(current_);
    store_transfer_field(current_, e.value);
    if (ends_program(e)) shut_down();
    if (e.key == key::kMouse) {
      current_ = clicked_field(e, current_, 29);
    } else if (e.key == key::kF8) {
      clear_transfer();
      current_ = 6;
    } else if (e.key == key::kF6) {
      call_calculator(kTransferZone);
    } else if (e.key == key::kF4) {
      print();
    } else if (e.key == key::kF10) {
      originator_dialog();
    } else if (e.key == key::kTab || e.key == key::kF2) {
      current_ = payee_list();
    } else if (auto next = navigate(e, current_, 12)) {
      current_ = *next;
    }
  }
}

void Ueber::shut_down() {
  for (Zone zone : {kOriginatorZone, kPayeeDialogZone, kPayeeListZone}) screens_.close(zone);
  m_.end_program(screens_.end_library());
}

// ---------------------------------------------------------------- shared

void Ueber::open_window(Zone zone, std::string_view mask, std::string_view position) {
  screens_.open(zone, mask_catalogue(), mask, fd::Position(position));
}

adapter::Ending Ueber::enter_field(int nn) {
  screens_.discard_typed_keys();
  return screens_.enter(field_name(nn));
}

std::optional<int> Ueber::navigate(const adapter::Ending& e, int nn, int last) {
  switch (e.key) {
    case key::kUp: return nn <= 1 ? last : nn - 1;
    case key::kDown: return nn >= last ? 1 : nn + 1;
    case key::kPageUp: return 1;
    case key::kPageDown: return last;
    default: break;
  }
  if (e.enter()) return nn >= last ? 1 : nn + 1;
  return std::nullopt;
}

int Ueber::clicked_field(const adapter::Ending& e, int nn, int highest) {
  if (e.hit_nothing() || e.hit == field_name(nn)) {
    screens_.resume_at_click();
    return nn;
  }
  const std::string_view number = e.hit.view().substr(1, 2);
  const bool digits = std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!digits) return nn;
  const int n = (number[0] - '0') * 10 + (number[1] - '0');
  return n < 1 || n > highest ? nn : n;
}

void Ueber::call_calculator(Zone zone) {
  // The registry builds the calculator afresh for every call and drops it afterwards.
  m_.modules().call(m_, calc::kModuleName);
  screens_.select(zone);
}

void Ueber::error_message(std::string_view utf8) { screens_.error(pc::cp437_from_utf8(utf8)); }

}  // namespace app
