// Printing onto today's printers: the transfer as a page, to a PDF file or
// a CUPS queue, moved by the target's offset; the preview of that page on
// F5. The line stream to LPT1 (ueber_printing.cpp) stays as it was.
#include "app/form_pages.h"
#include "app/girocode_screen.h"
#include "app/print_form.h"
#include "app/print_targets.h"
#include "app/ueber.h"
#include <algorithm>
#include <memory>

#include "platform/cp437.h"
#include "platform/picture/vga_picture.h"
#include "platform/message_fit.h"
#include "print/preview.h"
#include "print/render.h"

namespace app {
namespace {

constexpr std::string_view kPrintWindowPosition = "0620";
constexpr int kScreenRows = 25, kScreenCols = 80;


}  // namespace

fd::ScreenCopy preview_screen(const printout::Page& page) {
  // The page above the message line, the keys in it.
  const printout::CellGrid grid = printout::preview(page, kScreenCols, kScreenRows - 1);
  fd::ScreenCopy picture{};
  for (int r = 0; r < kScreenRows - 1; ++r)
    for (int c = 0; c < kScreenCols; ++c) {
      const std::size_t at = static_cast<std::size_t>(2 * (r * kScreenCols + c));
      picture[at] = grid.at(c, r).ch;
      picture[at + 1] = grid.at(c, r).attr;
    }
  static const std::string keys = pc::cp437_from_utf8(" Vorschau   ESC : Zurück   F4 : Drucken");
  for (int c = 0; c < kScreenCols; ++c) {
    const std::size_t at = static_cast<std::size_t>(2 * ((kScreenRows - 1) * kScreenCols + c));
    picture[at] = c < static_cast<int>(keys.size()) ? static_cast<uint8_t>(keys[static_cast<std::size_t>(c)]) : ' ';
    picture[at + 1] = 0x1F;
  }
  return picture;
}

void Ueber::read_print_settings() {
  // settings_ holds UEBER.INI already; read again only for what it could not take.
  std::string problem;
  read_settings(m_.directory(), &problem);
  // A line target named only in UEBER.INI becomes LPT1's; the LPT1 setting itself goes first.
  const std::optional<std::string> lpt1 = m_.getenv("LPT1");
  if ((!lpt1 || lpt1->empty()) && !settings_.print_target.empty()) {
    const auto target = printout::parse_target(settings_.print_target);
    if (target && !printout::takes_pages(*target))
      m_.set_printer_sink(pc::make_printer_sink(settings_.print_target, m_.directory()));
  }
  if (!problem.empty()) screens_.message(line_text(problem));
}

printout::Result<printout::PrintTarget> Ueber::print_target() const {
  return printout::parse_target(target_setting(std::nullopt, m_.getenv("LPT1"), settings_));
}

printout::Page Ueber::form_page() const {
  if (form_ != FormKind::sepa) return original_page(transfer_);
  const SepaFormTexts texts = sepa_form_texts(transfer_);
  const SepaSheet sheet = settings_.sepa_on_a4 ? SepaSheet::a4 : SepaSheet::form;
  // The GiroCode on the receipt where the settings ask for it and the transfer makes one.
  std::optional<printout::QrCode> code;
  if (sheet == SepaSheet::a4 && settings_.girocode_on_receipt)
    if (printout::Result<printout::QrCode> qr = transfer_girocode(texts, transfer_.sepa.amount.value())) code = *qr;
  return sepa_page(texts, sheet, code);
}

void Ueber::sepa_girocode() { show_girocode(sepa_form_texts(transfer_), transfer_.sepa.amount.value()); }

void Ueber::print_pages(const printout::PrintTarget& target, const printout::Page& page, int copies,
                        printout::Offset offset, const std::string& what) {
  if (auto problem = printout::check_offset(offset)) return screens_.error(line_text(*problem));
  open_window(kPrintingZone, "druckmaske", kPrintWindowPosition);
  screens_.draw();
  screens_.show_screen();
  m_.show();
  printout::RenderSettings render;
  render.title = "Überweisung";
  const printout::Outcome done = printout::print_page(target, m_.directory(), page, copies, offset, render);
  screens_.close(kPrintingZone);
  screens_.draw(kTransferZone);
  if (!done) return screens_.error(line_text(done.error()));
  screens_.message(pc::cp437_from_utf8(pc::fit_message(what + " an ", target_words(target), " gedruckt.")));
}

void Ueber::preview() {
  fd::ScreenCopy saved;
  screens_.save_screen(saved);
  const printout::Page page = form_page();
  screens_.restore_screen(preview_screen(page));
  // Where the screen is drawn in pixels (the window), the page as a picture over the text.
  pc::Display& display = m_.display();
  if (display.adapter() != pc::VideoAdapter::None) {
    const double pixels_per_mm = std::min(pc::VgaPicture::kWidth / page.size.width,
                                          (kScreenRows - 1) * pc::VgaPicture::kCellHeight / page.size.height);
    printout::Result<printout::Picture> picture = printout::page_picture(page, pixels_per_mm, true);
    if (picture)
      display.set_picture(std::make_shared<const pc::PixelPicture>(
          pc::PixelPicture{picture->width, picture->height, std::move(picture->pixels)}));
  }
  for (;;) {
    const adapter::Ending e = screens_.wait_key();
    if (ends_program(e)) shut_down();
    if (e.key == key::kEsc || e.key == key::kF4) {
      display.set_picture(nullptr);
      screens_.restore_screen(saved);
      if (e.key == key::kF4) print();
      return;
    }
  }
}

void Ueber::show_girocode(const SepaFormTexts& transfer, int64_t cents) {
  const printout::Result<printout::QrCode> code = transfer_girocode(transfer, cents);
  if (!code) return screens_.error(line_text(code.error()));
  const std::optional<fd::ScreenCopy> screen =
      girocode_screen(*code, pc::cp437_from_utf8(transfer.payee + "  EUR " + transfer.amount));
  if (!screen)
    return screens_.error(line_text("Der GiroCode ist zu groß für den Bildschirm; kürzer wird er mit weniger Text."));
  fd::ScreenCopy saved;
  screens_.save_screen(saved);
  screens_.restore_screen(*screen);
  for (;;) {
    const adapter::Ending e = screens_.wait_key();
    if (ends_program(e)) shut_down();
    if (e.key == key::kEsc) break;
  }
  screens_.restore_screen(saved);
}

}  // namespace app
