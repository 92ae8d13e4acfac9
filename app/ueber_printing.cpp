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
  open_window(kPrinterErrorZone, "druck-fehl", kPrintWindowPosition);
  screens_.draw();
  for (;;) {
    screens_.discard_typed_keys();
    const int k = screens_.wait_key().key;
    if (k == key::kEsc) {
      screens_.close(kPrinterErrorZone);
      if (printer.is_open()) printer.close();
      return false;
    }
    if (k == key::kTab && ready()) break;
  }
  screens_.close(kPrinterErrorZone);
  screens_.draw(kTransferZone);
  return true;
}

void Ueber::print() {
  pc::Printer& printer = m_.printer();
  if (!printer_ready(printer.open())) {
    screens_.draw(kTransferZone);
    return;
  }
  open_window(kPrintingZone, "druckmaske", kPrintWindowPosition);
  screens_.draw();
  screens_.show_screen();
  m_.show();

  const std::vector<PrintLine> lines = form_lines(transfer_);
  pc::FileStatus st;
  for (int copy = 0, copies = form_count(transfer_.originator); copy < copies && !st.failed(); ++copy)
    st = print_form(printer, lines);
  const pc::FileStatus closed = printer.close();
  if (!st.failed()) st = closed;

  screens_.close(kPrintingZone);
  screens_.draw(kTransferZone);
  if (st.failed()) error_message("Druck abgebrochen: Ausgabe an LPT1 fehlgeschlagen (" + pc::error_text(printer.error()) + ")");
}

}  // namespace app
