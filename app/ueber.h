// UEBER, the transfer program: start-up, the transfer screen and its main
// loop, the payee list and its dialog, the originator dialog and printing.
// It has its own adapter instance on the library session it starts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "adapter/screens.h"
#include "app/records.h"
#include "formlib/library.h"

namespace app {

namespace key = adapter::key;
using adapter::Zone;

// The zones of the program's windows.
inline constexpr Zone kTransferZone{1}, kPayeeListZone{2}, kPrinterErrorZone{3}, kPrintingZone{4},
    kPayeeDialogZone{5}, kOriginatorZone{6};

class Ueber {
 public:
  explicit Ueber(fd::FormLibrary& library);
  Ueber(const Ueber&) = delete;
  Ueber& operator=(const Ueber&) = delete;

  // Runs the program until the user ends it; the exit code is the one of the
  // library's end (the program end goes through the platform).
  [[noreturn]] void run();

  const TransferForm& transfer() const { return transfer_; }
  const Originator& originator() const { return originator_; }
  const BankConnectionTable& payees() const { return payees_; }

 private:
  // Start-up (ueber.cpp).
  void banner();
  void title_screen();
  void place_masks();
  void fill_transfer_screen();
  [[noreturn]] void main_loop();
  [[noreturn]] void shut_down();

  // The transfer screen (transfer.cpp).
  void store_transfer_field(int field, const fd::ValueItem& value);
  void clear_transfer();
  void take_over(const BankConnection& entry);

  // The payee list and its dialog (payees.cpp). Answers the transfer
  // screen's next field.
  int payee_list();
  void payee_dialog(int entry);

  // The originator dialog (originator.cpp).
  void originator_dialog();

  // Printing (printing.cpp).
  void print();
  // The printer test until the printer is ready (true) or the user gives up.
  bool printer_ready(pc::FileStatus opened);
  uint8_t printer_status();

  // Shared by the screens.
  void open_window(Zone zone, std::string_view mask, std::string_view position);
  // Entry on field `nn` of the current zone, keys typed ahead dropped first.
  adapter::Ending enter_field(int nn);
  static bool ends_program(const adapter::Ending& e) { return e.key == key::kAltX || e.key == key::kAltF4; }
  // Field navigation on fields 01 to `last`: the new field, or nullopt when
  // the key is no navigation key.
  static std::optional<int> navigate(const adapter::Ending& e, int nn, int last);
  // The mouse rule: the clicked field (01 to `highest` by the number in its
  // name), or nn when the entry goes on in the same field.
  int clicked_field(const adapter::Ending& e, int nn, int highest);
  void call_calculator(Zone zone);
  // Shows `text` (UTF-8) in the message line until a key is pressed.
  void error_message(std::string_view utf8);

  pc::Machine& m_;
  adapter::Screens screens_;

  TransferForm transfer_;
  Originator originator_;
  BankConnectionTable payees_{};
  int current_ = 6;  // current field of the transfer screen
};

// Field name of field number nn: "F" nn "0".
std::string field_name(int nn);

// Value items for the numeric fields: sign and 18 integer digits, then the
// decimals. Reading gives the integer part's last digits (sign dropped) and
// the first decimals.
fd::ValueItem number_item(int64_t integer, std::string_view decimals = "");
int64_t integer_part(const fd::ValueItem& item, int digits);
std::string decimal_part(const fd::ValueItem& item, int digits);

}  // namespace app
