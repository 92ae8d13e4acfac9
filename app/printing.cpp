// F4: the transfer onto continuous forms at LPT1, after the printer test,
// behind the print-manager window. The transfer itself stays as it is.
#include "app/drucktes.h"
#include "app/print_form.h"
#include "app/ueber.h"
#include "platform/error_text.h"

namespace app {
namespace {

constexpr std::string_view kPrintWindowPosition = "0620";

}  // namespace

uint8_t Ueber::printer_status() {
  uint8_t status = 0;
  const pc::ModuleArg args[] = {pc::ModuleArg(&status, 1)};
  if (!m_.modules().call(m_, kDrucktesModule, args)) return pc::printer_status::kNotReady;
  return status;
}

bool Ueber::printer_ready(pc::FileStatus opened) {
  pc::Printer& printer = m_.printer();
  // A target that cannot be opened is handled as a printer that is not ready.
  auto ready = [&] {
    if (!printer.is_open()) opened = printer.open();
    return !opened.failed() && printer_status() == pc::printer_status::kReady;
  };
  if (ready()) return true;
  open_window(3, "druck-fehl", kPrintWindowPosition);
  adapter_.tmshowform();
  for (;;) {
    lib_.fdclearkey(status_);
    adapter_.tmgetkey();
    if (key() == key::kEsc) {
      close_window(3);
      if (printer.is_open()) printer.close();
      return false;
    }
    if (key() == key::kTab && ready()) break;
  }
  close_window(3);
  select_zone(1);
  adapter_.tmshowform();
  return true;
}

void Ueber::print() {
  pc::Printer& printer = m_.printer();
  if (!printer_ready(printer.open())) {
    select_zone(1);
    adapter_.tmshowform();
    return;
  }
  open_window(4, "druckmaske", kPrintWindowPosition);
  adapter_.tmshowform();
  lib_.fdshowscreen(status_);
  m_.show();

  const std::vector<PrintLine> lines = form_lines(transfer_, originator_);
  pc::FileStatus st;
  for (int copy = 0, copies = form_count(originator_); copy < copies && !st.failed(); ++copy)
    st = print_form(printer, lines);
  const pc::FileStatus closed = printer.close();
  if (!st.failed()) st = closed;

  close_window(4);
  select_zone(1);
  adapter_.tmshowform();
  if (st.failed()) error_message("Druck abgebrochen: Ausgabe an LPT1 fehlgeschlagen (" + pc::error_text(printer.error()) + ")");
}

}  // namespace app
