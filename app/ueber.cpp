/*
 * Starts the program, places its windows and then loops over single-field entries until a key ends
 * the run. Each pass on the national form enters one field, stores its value and acts on the key
 * that ended the entry, with current_ carrying the field to the next pass. The windows of the list
 * and dialogs are opened once at the start and selected when needed. Navigation, click handling
 * and the calculator call are shared with the dialogs.
 */
#include "app/ueber.h"

#include "app/data_files.h"
#include "app/masks.h"
#include "app/sepa_files.h"
#include "calc/module.h"
#include "platform/cp437.h"

namespace app {
namespace {

constexpr std::string_view kFullScreen = "0101";

}  // namespace

Ueber::Ueber(fd::FormLibrary& library) : m_(library.machine()), screens_(library) {}

// The order matters: the lock decides may_save_ before the data files are prepared, and the
// settings must be loaded before the form is chosen and the print settings are read.
void Ueber::run() {
  banner();
  screens_.start();
  // A second program on the same files would save over the first one's edits.
  const pc::DirectoryLock& lock = m_.directory_lock();
  // Without the lock the run goes on but saves nothing; the user is told once the transfer screen
  // is up.
  may_save_ = lock.held();
  holder_ = lock.holder();
  // The run's defaults are the records' own initial values; the files come next.
  prepare_payees(m_, payees_, may_save_);
  prepare_originator(m_, transfer_.originator, may_save_);
  settings_ = load_settings(m_.directory());
  const std::string today = m_.today_yymmdd();
  // The date comes as yymmdd: "260314" gives year 26, month 03, day 14.
  transfer_.form.year = Digits<2>(std::string_view(today).substr(0, 2));
  transfer_.form.month = Digits<2>(std::string_view(today).substr(2, 2));
  transfer_.form.day = Digits<2>(std::string_view(today).substr(4, 2));
  const std::optional<std::string> chosen = m_.getenv("UEBER_FORM");
  form_ = form_for_run(settings_, chosen ? chosen->c_str() : nullptr);
  title_screen();
  screens_.set_help("UEBER", "ueberhlp.frm", "ueberref.idd");
  if (form_ == FormKind::sepa) {
    use_form(FormKind::sepa);
  } else {
    place_masks();
  }
  screens_.select(kTransferZone);
  current_ = transfer_field::kPayeeName;
  read_print_settings();
  if (!may_save_) error_message(in_use_text(holder_));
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
  // The title borrows the transfer zone, so it must be closed before the transfer mask is opened
  // there.
  open_window(kTransferZone, "anfang", kFullScreen);
  screens_.draw();
  // Only Tab leaves the title; other keys, the program-ending ones included, are ignored here.
  while (screens_.wait_key().key != key::kTab) {
  }
  screens_.close(kTransferZone);
}

void Ueber::place_masks() {
  open_window(kPayeeDialogZone, payee_fields().mask, "0605");
  open_window(kOriginatorZone, originator_fields().mask, "0705");
  open_window(kPayeeListZone, "ueber1", kFullScreen);
  // Fields count from 1 and the table from 0, so field 1 shows payees_[0]. The puts must follow
  // the opening of the list and precede that of the transfer mask.
  for (int nn = 1; nn <= kPayees; ++nn)
    screens_.put(field_name(nn), payees_[static_cast<std::size_t>(nn - 1)].designation.view());
  open_window(kTransferZone, transfer_fields().mask, kFullScreen);
  fill_transfer_screen();
  screens_.draw();
}

void Ueber::put_today() {
  const std::string today = m_.today_yymmdd();
  // Today's date at the top right, shown only.
  screens_.put("F300", std::string_view(today).substr(4, 2));
  screens_.put("F310", std::string_view(today).substr(2, 2));
  screens_.put("F320", std::string_view(today).substr(0, 2));
}

void Ueber::fill_transfer_screen() {
  put_today();
  // What F8 keeps: the originator and the date; the rest starts blank, or
  // holds what was typed before the form was switched.
  for (const TransferField& f : transfer_fields().rows)
    if (!f.cleared || transfer_filled_) screens_.put(f.name, f.value(transfer_).view());
}

void Ueber::main_loop() {
  for (;;) {
    // The form is looked up anew on each pass, so a switch takes effect with the next one.
    if (form_ == FormKind::sepa) sepa_pass();
    else transfer_pass();
  }
}

void Ueber::transfer_pass() {
  const TransferFields& fields = transfer_fields();
  const adapter::Ending e = enter_field(fields.name(current_));
  // Stored before the key is looked at, so that printing, preview and the form switch see what was
  // just typed.
  fields.store(current_, transfer_, e.value);
  if (ends_program(e)) shut_down();
  if (e.key == key::kMouse) {
    current_ = clicked_field(e, current_, fields.number_of(e.hit.view()));
  } else if (e.key == key::kF8) {
    clear_transfer();
    current_ = transfer_field::kPayeeName;
  } else if (e.key == key::kF6) {
    call_calculator(kTransferZone);
  } else if (e.key == key::kF4) {
    print();
  } else if (e.key == key::kF5) {
    preview();
  } else if (e.key == key::kF10) {
    originator_dialog();
  } else if (e.key == key::kTab || e.key == key::kF2) {
    current_ = payee_list();
  } else if (e.key == key::kF3) {
    switch_form();
  } else if (auto next = navigate(e, current_, fields.count())) {
    current_ = *next;
  }
}

void Ueber::shut_down() {
  // The argument is evaluated first: the library ends, and its result becomes the program's exit
  // code.
  for (Zone zone : {kOriginatorZone, kPayeeDialogZone, kPayeeListZone}) screens_.close(zone);
  m_.end_program(screens_.end_library());
}

// ---------------------------------------------------------------- shared

void Ueber::open_window(Zone zone, std::string_view mask, std::string_view position) {
  screens_.open(zone, mask_catalogue(), mask, fd::Position(position));
}

adapter::Ending Ueber::enter_field(std::string_view field) {
  screens_.discard_typed_keys();
  return screens_.enter(field);
}

// Movement wraps at both ends: with 12 fields, Down or Enter on 12 goes to 1 and Up on 1 goes to
// 12.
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

int Ueber::clicked_field(const adapter::Ending& e, int nn, int clicked) {
  if (e.hit_nothing() || clicked == nn) {
    screens_.resume_at_click();
    return nn;
  }
  // Here the click hit something other than field nn; 0 means it is no field of this screen, and
  // entry stays in nn.
  return clicked != 0 ? clicked : nn;
}

void Ueber::call_calculator(Zone zone) {
  // The registry builds the calculator afresh for every call and drops it afterwards.
  m_.modules().call(m_, calc::kModuleName);
  // Entry names a field but no zone, so the caller's zone is made current again.
  screens_.select(zone);
}

void Ueber::error_message(std::string_view utf8) { screens_.error(pc::cp437_from_utf8(utf8)); }

}  // namespace app
