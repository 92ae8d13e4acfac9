// UEBER, the transfer program: start-up, the transfer screen and its main
// loop, the payee list and its dialog, the originator dialog and printing.
// It has its own adapter instance on the library session it starts.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "adapter/screens.h"
#include "app/field_table.h"
#include "app/records.h"
#include "app/screen_fields.h"
#include "app/sepa_fields.h"
#include "app/settings.h"
#include "bank/bank_codes.h"
#include "bank/iban_file.h"
#include "formlib/library.h"
#include "print/page.h"
#include "print/target.h"

namespace app {

namespace key = adapter::key;
using adapter::Zone;

// The zones of the program's windows.
inline constexpr Zone kTransferZone{1}, kPayeeListZone{2}, kPrinterErrorZone{3}, kPrintingZone{4},
    kPayeeDialogZone{5}, kOriginatorZone{6}, kAlignmentZone{7};

class Ueber {
 public:
  explicit Ueber(fd::FormLibrary& library);
  Ueber(const Ueber&) = delete;
  Ueber& operator=(const Ueber&) = delete;

  // Runs the program until the user ends it; the exit code is the one of the
  // library's end (the program end goes through the platform).
  [[noreturn]] void run();

  const TransferForm& transfer() const { return transfer_.form; }
  const Originator& originator() const { return transfer_.originator; }
  const BankConnectionTable& payees() const { return payees_; }
  FormKind form() const { return form_; }

 private:
  // Start-up (ueber.cpp).
  void banner();
  void title_screen();
  void place_masks();
  void fill_transfer_screen();
  void put_today();
  [[noreturn]] void main_loop();
  // One pass of the main loop on the national form.
  void transfer_pass();
  [[noreturn]] void shut_down();

  // The transfer screen (ueber_transfer.cpp).
  void clear_transfer();
  void take_over(const BankConnection& entry);

  // The payee list and its dialog (ueber_payees.cpp). Answers the transfer
  // screen's next field.
  int payee_list();
  void payee_dialog(int entry);

  // The originator dialog (ueber_originator.cpp).
  void originator_dialog();

  // The SEPA form (ueber_sepa.cpp): its screens in the zones of the
  // national form's, the main loop's pass, the payee list's dialog and
  // take-over, and the originator dialog.
  void use_form(FormKind form);
  void switch_form();
  void place_sepa_masks();
  void fill_sepa_screen();
  void sepa_pass();
  void sepa_print();
  // Asks before a computed IBAN is printed; true when the user confirms it.
  bool confirmed(Iban& iban, std::string_view whose);
  void sepa_payee_dialog(int entry);
  void sepa_take_over(int entry);
  void sepa_originator_dialog();
  SepaPayee sepa_payee(int entry) const;
  // Entry on a field of the kind given: refused characters ring the bell,
  // an IBAN is put in by the program, grouped and checked at every key;
  // `changed` hears of each new IBAN.
  template <class Changed>
  adapter::Ending enter_sepa(std::string_view field, SepaKind kind, Changed changed);
  // The bank (name, and the BIC where it is empty) of a German IBAN's bank
  // code; false when no source knows it.
  bool look_up_bank(const Iban& iban, Text<52>& bank, Text<11>& bic);
  void show_iban_check(const Iban& iban);
  void show_marks();

  // Printing (ueber_printing.cpp).
  void print();
  // The printer test until the printer is ready (true) or the user gives up.
  bool printer_ready(pc::FileStatus opened);
  uint8_t printer_status();

  // Pages for today's printers: PDF and CUPS, the preview, the alignment
  // (ueber_pages.cpp, ueber_alignment.cpp).
  void read_print_settings();
  printout::Result<printout::PrintTarget> print_target() const;
  printout::Page form_page() const;
  // The page `copies` times to the target, moved by `offset`; `what` names
  // it in the message ("1 Formular").
  void print_pages(const printout::PrintTarget& target, const printout::Page& page, int copies,
                   printout::Offset offset, const std::string& what);
  void preview();
  void alignment_dialog();
  // The SEPA transfer as a GiroCode on the screen until Esc (F7).
  void show_girocode(const struct SepaFormTexts& transfer, int64_t cents);
  void sepa_girocode();

  // Shared by the screens.
  void open_window(Zone zone, std::string_view mask, std::string_view position);
  // Entry on a field of the current zone, keys typed ahead dropped first.
  adapter::Ending enter_field(std::string_view field);
  static bool ends_program(const adapter::Ending& e) { return e.key == key::kAltX || e.key == key::kAltF4; }
  // Field navigation on fields 1 to `last`: the new field, or nullopt when
  // the key is no navigation key.
  static std::optional<int> navigate(const adapter::Ending& e, int nn, int last);
  // The mouse rule: a click beside every object or into field nn goes on in
  // nn where it was clicked; a click into field `clicked` (0: none of the
  // screen's fields) moves there.
  int clicked_field(const adapter::Ending& e, int nn, int clicked);
  // A dialog over the fields of its table, entry from its first field, each
  // value stored into `edit`: F8 makes it `cleared`, F6 calls the
  // calculator, clicks and the cursor keys move, Tab (true) or Esc (false)
  // end it. `own_key(e, nn)` acts on the dialog's own keys first and answers
  // whether it took the key.
  template <class Record, class Row, class OwnKey, class Enter>
  bool run_dialog(const FieldTable<Record, Row>& fields, Zone zone, Record& edit, const Record& cleared,
                  OwnKey own_key, Enter enter);
  template <class Record, class OwnKey>
  bool run_dialog(const FieldTable<Record>& fields, Zone zone, Record& edit, const Record& cleared,
                  OwnKey own_key) {
    return run_dialog(fields, zone, edit, cleared, own_key, [&](int nn) { return enter_field(fields.name(nn)); });
  }
  template <class Record, class Row>
  void put_all(const FieldTable<Record, Row>& fields, const Record& record) {
    for (const Row& f : fields.rows) screens_.put(f.name, f.value(record).view());
  }
  template <class Record, class Row>
  void show_all(const FieldTable<Record, Row>& fields, const Record& record) {
    for (const Row& f : fields.rows) screens_.show(f.name, f.value(record).view());
  }
  void call_calculator(Zone zone);
  // Shows `text` (UTF-8) in the message line until a key is pressed.
  void error_message(std::string_view utf8);

  pc::Machine& m_;
  adapter::Screens screens_;

  TransferScreen transfer_;
  BankConnectionTable payees_{};
  // Another program holds the data directory: nothing is saved, and it is said.
  bool may_save_ = true;
  pid_t holder_ = 0;
  int current_ = transfer_field::kPayeeName;  // current field of the transfer screen

  Settings settings_;
  FormKind form_ = FormKind::original;
  bank::IbanFileContent ibans_;  // BANKIBAN.DAT, once the SEPA form is used
  bool ibans_loaded_ = false;
  bool transfer_filled_ = false;  // the form was switched: the screens show what the records hold
  std::optional<bank::BankDirectory> banks_;  // opened at the first lookup
};

template <class Record, class Row, class OwnKey, class Enter>
bool Ueber::run_dialog(const FieldTable<Record, Row>& fields, Zone zone, Record& edit, const Record& cleared,
                       OwnKey own_key, Enter enter) {
  for (int nn = 1;;) {
    const adapter::Ending e = enter(nn);
    fields.store(nn, edit, e.value);
    if (own_key(e, nn)) continue;
    if (ends_program(e)) shut_down();
    if (e.key == key::kF6) {
      call_calculator(zone);
    } else if (e.key == key::kF8) {
      edit = cleared;
      show_all(fields, edit);
      nn = 1;
    } else if (e.key == key::kMouse) {
      nn = clicked_field(e, nn, fields.number_of(e.hit.view()));
    } else if (e.key == key::kTab) {
      return true;
    } else if (e.key == key::kEsc) {
      return false;
    } else if (auto next = navigate(e, nn, fields.count())) {
      nn = *next;
    }
  }
}

}  // namespace app
