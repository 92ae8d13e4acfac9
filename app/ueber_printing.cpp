// F4: the transfer onto continuous forms at LPT1, after the printer test,
// behind the print-manager window. The transfer itself stays as it is. The
// message line says where the forms went, where a printer that is not ready
// was looked for, and how to give up a print the printer does not take.
#include <utility>

#include "app/drucktes.h"
#include "app/print_form.h"
#include "app/sepa_print.h"
#include "app/print_targets.h"
#include "app/ueber.h"
#include "platform/cp437.h"
#include "platform/message_fit.h"

namespace app {
namespace {

constexpr std::string_view kPrintWindowPosition = "0620";

// While the print runs, the first time the printer takes nothing the
// message line says how to give up; afterwards the machine's own waiting
// is back.
class StallNotice {
 public:
  StallNotice(pc::Machine& m, adapter::Screens& screens, std::string text) : m_(m) {
    m.printer().sink().set_waiting([&m, &screens, text = std::move(text), told = false]() mutable {
      if (!std::exchange(told, true)) screens.message(pc::cp437_from_utf8(text));
      return m.printer_may_wait();
    });
  }
  ~StallNotice() {
    m_.printer().sink().set_waiting([m = &m_] { return m->printer_may_wait(); });
  }
  StallNotice(const StallNotice&) = delete;
  StallNotice& operator=(const StallNotice&) = delete;

 private:
  pc::Machine& m_;
};

std::string forms_text(int forms) { return forms == 1 ? "1 Formular" : std::to_string(forms) + " Formulare"; }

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
  uint8_t status = 0;
  auto ready = [&] {
    if (!printer.is_open()) opened = printer.open();
    status = opened.failed() ? pc::printer_status::kNotReady : printer_status();
    return status == pc::printer_status::kReady;
  };
  // Where the printer was looked for, and what is known of why it is not ready.
  auto tell = [&] {
    const std::string why = printer.not_ready_text(status);
    screens_.message(pc::cp437_from_utf8(
        pc::fit_message("Drucker nicht bereit: ", printer.target(), why.empty() ? "" : " (" + why + ")")));
  };
  if (ready()) return true;
  open_window(kPrinterErrorZone, "druck-fehl", kPrintWindowPosition);
  screens_.draw();
  tell();
  for (;;) {
    screens_.discard_typed_keys();
    const int k = screens_.wait_key().key;
    if (k == key::kEsc) {
      screens_.message("");
      screens_.close(kPrinterErrorZone);
      if (printer.is_open()) printer.close();
      return false;
    }
    if (k != key::kTab) continue;
    if (ready()) break;
    tell();
  }
  screens_.close(kPrinterErrorZone);
  screens_.draw(kTransferZone);
  return true;
}

void Ueber::print() {
  // pdf: and cups: take the page; every other target the line stream below.
  const printout::Result<printout::PrintTarget> target = print_target();
  if (!target) return screens_.error(line_text(target.error()));
  if (printout::takes_pages(*target)) {
    const int copies = form_count(transfer_.originator);
    return print_pages(*target, form_page(), copies, offset_of(settings_, *target), forms_text(copies));
  }
  pc::Printer& printer = m_.printer();
  if (!printer_ready(printer.open())) {
    screens_.draw(kTransferZone);
    return;
  }
  open_window(kPrintingZone, "druckmaske", kPrintWindowPosition);
  screens_.draw();
  screens_.show_screen();
  m_.show();

  const std::vector<PrintLine> lines = form_ == FormKind::sepa ? sepa_form_lines(transfer_) : form_lines(transfer_);
  const int copies = form_count(transfer_.originator);
  pc::FileStatus st;
  {
    StallNotice notice(m_, screens_, pc::fit_message("", printer.target(), " nimmt keine Daten an: Esc bricht den Druck ab."));
    for (int copy = 0; copy < copies && !st.failed(); ++copy) st = print_form(printer, lines);
    const pc::FileStatus closed = printer.close();
    if (!st.failed()) st = closed;
  }

  screens_.close(kPrintingZone);
  screens_.draw(kTransferZone);
  if (st.failed()) {
    error_message(pc::fit_message("Druck abgebrochen (", printer.target(), "): " + printer.failure_text()));
  } else {
    screens_.message(pc::cp437_from_utf8(pc::fit_message(forms_text(copies) + " an ", printer.target(), " gedruckt.")));
  }
}

}  // namespace app
