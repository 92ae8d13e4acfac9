// F3 in the originator dialog: the offsets of the current print target
// (zone 07) and a test print to lay over a real form: every field filled
// with "X", a cross at its start. Tab keeps the offsets in UEBER.INI. The
// line stream to LPT1 is never moved: there the test print shows where the
// fields land, and the paper is aligned at the printer.
#include "app/data_files.h"
#include "app/form_pages.h"
#include "app/print_form.h"
#include "app/print_targets.h"
#include "app/sepa_files.h"
#include "app/ueber.h"
#include "platform/cp437.h"
#include "platform/message_fit.h"
#include "platform/rounding.h"

namespace app {
namespace {

constexpr std::string_view kAlignmentPosition = "0910";

printout::Offset offsets_of(const AlignmentEdit& edit) { return {edit.x_tenths / 10.0, edit.y_tenths / 10.0}; }

}  // namespace

void Ueber::alignment_dialog() {
  const printout::Result<printout::PrintTarget> target = print_target();
  if (!target) return screens_.error(line_text(target.error()));
  const bool pages = printout::takes_pages(*target);
  const printout::Offset saved = pages ? offset_of(settings_, *target) : printout::Offset{};
  AlignmentEdit edit{static_cast<int>(pc::round_half_away(saved.x * 10)), static_cast<int>(pc::round_half_away(saved.y * 10))};
  const AlignmentFields& fields = alignment_fields();
  open_window(kAlignmentZone, fields.mask, kAlignmentPosition);
  screens_.put("F030", pc::cp437_from_utf8(pc::fit_message("", target_words(*target), "", 42)));
  screens_.put("F040", pages ? "" : pc::cp437_from_utf8("Der Text an LPT1 wird nicht verschoben."));
  put_all(fields, edit);
  screens_.draw();

  auto test_print = [&](const adapter::Ending& e, int&) {
    if (e.key != key::kF4) return false;
    const printout::Offset offset = offsets_of(edit);
    if (auto problem = printout::check_offset(offset)) {
      screens_.error(line_text(*problem));
      return true;
    }
    const printout::Page test = printout::alignment_page(form_page());
    if (pages) {
      print_pages(*target, test, 1, offset, "Testdruck");
    } else {
      pc::Printer& printer = m_.printer();
      if (printer_ready(printer.open())) {
        pc::FileStatus st = print_form(printer, page_lines(test));
        const pc::FileStatus closed = printer.close();
        if (!st.failed()) st = closed;
        if (st.failed()) screens_.error(line_text("Testdruck an " + printer.target() + " abgebrochen: " + printer.failure_text()));
        else screens_.message(pc::cp437_from_utf8(pc::fit_message("Testdruck an ", printer.target(), " gedruckt.")));
      }
    }
    // Printing drew the transfer screen again: the dialogs go back over it.
    screens_.draw(kOriginatorZone);
    screens_.draw(kAlignmentZone);
    return true;
  };
  while (run_dialog(fields, kAlignmentZone, edit, AlignmentEdit(), test_print)) {
    if (!pages) break;
    const printout::Offset offset = offsets_of(edit);
    if (auto problem = printout::check_offset(offset)) {
      screens_.error(line_text(*problem));
      continue;
    }
    settings_.offsets[offset_name(*target)] = {offset.x, offset.y};
    if (!may_save_) screens_.error(pc::cp437_from_utf8(not_saved_text(kSettingsFile, holder_)));
    else if (const FileResult saved = save_settings(m_.directory(), settings_); !saved.ok())
      screens_.error(line_text(save_failure_text(kSettingsFile, saved)));
    break;
  }
  screens_.close(kAlignmentZone);
  screens_.select(kOriginatorZone);
}

}  // namespace app
