// The forms as pages for today's printers: where each field of a transfer
// lands, as data, one table per form. The continuous form's page comes from
// the transfer screen's field table (the same lines and columns as the
// stream to LPT1); the SEPA form has a table in millimetres of its own, for
// the single-sheet form and for an A4 sheet that holds one. Nothing else
// knows a form's layout: the PDF, CUPS, the preview and the test print all
// render these pages.
#pragma once

#include <optional>
#include <string>

#include "app/print_form.h"
#include "app/records.h"
#include "formlib/items.h"
#include "print/page.h"

namespace app {

// The continuous form: 25 lines at 6 lines per inch, 80 columns at 10
// characters per inch (the printer's carriage), line 1 and column 1 at its
// top left corner, as the stream to LPT1 has them.
inline constexpr printout::Size kContinuousForm{80 * printout::kTenCpi, kFormLines * printout::kSixLpi};
inline constexpr printout::LineGrid kContinuousGrid{};

// The transfer on the continuous form: every field that prints, at its line
// and column, with the print flags as the stream has them (no date, no
// amount when switched off). Texts are UTF-8, cut of trailing spaces.
printout::Page original_page(const TransferScreen& screen);

// A page on the continuous form's grid as the lines of the stream to LPT1
// (each text at its line and column; marks have no place in a text).
std::vector<PrintLine> page_lines(const printout::Page& page);

// A SEPA transfer as it prints (UTF-8), for the SEPA form's page.
struct SepaFormTexts {
  std::string payee;            // "Name, Vorname/Firma"
  std::string payee_iban;       // electronic form, no spaces
  std::string payee_bic;        // may be empty
  std::string amount;           // "1.234,56": euro and cent
  std::string purpose1, purpose2;
  std::string originator;       // name and place
  std::string originator_iban;  // electronic form
  std::string date;             // "24.12.2026"
};

// The SEPA form of the transfer screen: its texts as the form's boxes take
// them, the IBANs without their groups, no date or amount where the print
// flags say so.
SepaFormTexts sepa_form_texts(const TransferScreen& screen);

enum class SepaSheet { form, a4 };

// The single-sheet form, and where it lies on an A4 sheet: across its
// bottom third, the receipt for the originator above it.
inline constexpr printout::Size kSepaForm{210, 105};
inline constexpr printout::Rect kSepaFormOnA4{0, 297 - 105, 210, 105};

// The SEPA transfer on its sheet. On A4 the upper part is the originator's
// receipt: the transfer's details and, when given, the GiroCode.
printout::Page sepa_page(const SepaFormTexts& transfer, SepaSheet sheet,
                         const std::optional<printout::QrCode>& girocode = std::nullopt);

// F5's screen: the page scaled into rows 1 to 24 (the scale in the last of
// them) and the keys in the message line.
fd::ScreenCopy preview_screen(const printout::Page& page);

}  // namespace app
