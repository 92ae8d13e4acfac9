#include "app/form_pages.h"

#include <array>

#include "app/screen_fields.h"
#include "app/sepa_print.h"
#include "bank/iban.h"
#include "platform/cp437.h"
#include "platform/rounding.h"

namespace app {
namespace {

using printout::Point;
using printout::TextItem;

// Names of the continuous form's fields, for the preview and for
// messages, in the order of the transfer screen's table.
constexpr std::array<std::string_view, 12> kLabels = {
    "Auftraggeber",       "Konto-Nr. des Auftraggebers", "Tag",   "Monat", "Jahr", "Empfänger",
    "Konto-Nr. des Empfängers", "BLZ",                    "Kreditinstitut", "Verwendungszweck 1",
    "Verwendungszweck 2", "Betrag"};

// The SEPA form in millimetres, from the form's top left corner. Source:
// the layout of the single-sheet transfer form in the uniform payment form
// guideline of 2016 (fields in this order, boxes of 1/6 inch, 27 of them for
// names and purpose, 34 for the IBAN, 11 for the BIC, the originator's IBAN
// with "DE" pre-printed), read off the guideline's drawing rather than
// measured on a printed form; the alignment test print and the offsets take
// up what a real form differs by.
struct SepaPlace {
  std::string_view name;
  double x, y;  // the left end of the baseline in the first box
  int boxes;
  std::string SepaFormTexts::*member;
  bool right_aligned = false;
};
constexpr double kBox = printout::kMmPerInch / 6;  // 4.23 mm
constexpr double kBoxFont = 11;                    // points: a capital fills a box's height
constexpr std::array<SepaPlace, 8> kSepaPlaces = {{
    {"Empfänger", 12.0, 22.0, 27, &SepaFormTexts::payee},
    {"IBAN des Empfängers", 12.0, 32.5, 34, &SepaFormTexts::payee_iban},
    {"BIC des Empfängers", 12.0, 43.0, 11, &SepaFormTexts::payee_bic},
    {"Betrag", 143.0, 53.5, 12, &SepaFormTexts::amount, true},
    {"Verwendungszweck", 12.0, 64.0, 27, &SepaFormTexts::purpose1},
    {"noch Verwendungszweck", 12.0, 74.5, 27, &SepaFormTexts::purpose2},
    {"Kontoinhaber", 12.0, 85.0, 27, &SepaFormTexts::originator},
    {"IBAN des Kontoinhabers", 12.0 + 2 * kBox, 95.5, 20, &SepaFormTexts::originator_iban},
}};
constexpr Point kSepaDate{12.0, 102.0};  // "Datum", beside the signature, in plain 10-cpi text

// The receipt above the form on an A4 sheet, on the 10-cpi grid.
constexpr printout::LineGrid kReceiptGrid{{20, 20}};
constexpr Point kReceiptCode{150, 22};
constexpr double kReceiptCodeSize = 40;  // mm: a phone reads it from a hand's length

std::string right_aligned(const std::string& text, int width) {
  const int n = printout::character_count(text);
  return n >= width ? text : std::string(static_cast<std::size_t>(width - n), ' ') + text;
}

}  // namespace

printout::Page original_page(const TransferScreen& s) {
  printout::Page page;
  page.size = kContinuousForm;
  const auto& rows = transfer_fields().rows;
  static_assert(kLabels.size() == 12);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const TransferField& f = rows[i];
    if (f.print.line == 0 || !prints(f.print.when, s.originator)) continue;
    const std::string text = f.text(s);
    page.texts.push_back(kContinuousGrid.text(std::string(i < kLabels.size() ? kLabels[i] : f.name), f.print.line,
                                              static_cast<int>(f.print.column), static_cast<int>(text.size()),
                                              pc::utf8_from_cp437(without_trailing_spaces(text))));
  }
  return page;
}

std::vector<PrintLine> page_lines(const printout::Page& page) {
  const printout::LineGrid& g = kContinuousGrid;
  std::vector<std::string> lines(kFormLines);
  for (const TextItem& t : page.texts) {
    const long line = pc::round_half_away((t.at.y - g.origin.y - g.baseline) / g.line), col = pc::round_half_away((t.at.x - g.origin.x) / g.pitch);
    if (line < 0 || line >= kFormLines || col < 0) continue;
    std::string& l = lines[static_cast<std::size_t>(line)];
    const std::string text = pc::cp437_from_utf8(printout::fitted_text(t));
    if (l.size() < static_cast<std::size_t>(col) + text.size()) l.resize(static_cast<std::size_t>(col) + text.size(), ' ');
    l.replace(static_cast<std::size_t>(col), text.size(), text);
  }
  std::vector<PrintLine> out;
  int last = 1;
  for (int n = 1; n <= kFormLines; ++n) {
    std::string text = without_trailing_spaces(lines[static_cast<std::size_t>(n - 1)]);
    if (text.empty()) continue;
    out.push_back({n - last, std::move(text)});
    last = n;
  }
  return out;
}

SepaFormTexts sepa_form_texts(const TransferScreen& s) {
  const SepaPrint p = sepa_print(s);
  auto utf8 = [](const std::string& cp437) { return pc::utf8_from_cp437(cp437); };
  SepaFormTexts t{utf8(p.payee_name), bank::normalise_iban(p.payee_iban), p.payee_bic, utf8(p.amount),
                  utf8(p.purpose1), utf8(p.purpose2), utf8(p.originator), bank::normalise_iban(p.originator_iban),
                  p.date};
  if (!prints(PrintPlace::When::with_amount, s.originator)) t.amount.clear();
  if (!prints(PrintPlace::When::with_date, s.originator)) t.date.clear();
  return t;
}

printout::Page sepa_page(const SepaFormTexts& t, SepaSheet sheet, const std::optional<printout::QrCode>& girocode) {
  printout::Page page;
  const Point origin = sheet == SepaSheet::a4 ? Point{kSepaFormOnA4.x, kSepaFormOnA4.y} : Point{};
  if (sheet == SepaSheet::a4) {
    page.size = printout::kA4;
    page.form = kSepaFormOnA4;
  } else {
    page.size = kSepaForm;
  }
  for (const SepaPlace& p : kSepaPlaces) {
    std::string text = t.*p.member;
    // The originator's domestic IBAN goes after the pre-printed "DE".
    if (p.member == &SepaFormTexts::originator_iban && text.starts_with("DE")) text.erase(0, 2);
    if (p.right_aligned) text = right_aligned(text, p.boxes);
    page.texts.push_back({std::string(p.name), {origin.x + p.x, origin.y + p.y}, p.boxes, kBox, kBoxFont, text});
  }
  page.texts.push_back({"Datum", {origin.x + kSepaDate.x, origin.y + kSepaDate.y}, 10, printout::kTenCpi, 0, t.date});

  if (sheet == SepaSheet::a4) {
    const printout::LineGrid& g = kReceiptGrid;
    const std::string iban = t.payee_iban, bic = t.payee_bic.empty() ? "" : "  BIC " + t.payee_bic;
    page.texts.push_back(g.text("Beleg", 1, 1, 40, "Beleg für den Kontoinhaber"));
    page.texts.push_back(g.text("Beleg: Empfänger", 3, 1, 50, t.payee));
    page.texts.push_back(g.text("Beleg: IBAN", 4, 1, 50, "IBAN " + iban + bic));
    page.texts.push_back(g.text("Beleg: Betrag", 5, 1, 50, "Betrag EUR " + t.amount));
    page.texts.push_back(g.text("Beleg: Verwendungszweck", 6, 1, 50, t.purpose1));
    page.texts.push_back(g.text("Beleg: noch Verwendungszweck", 7, 1, 50, t.purpose2));
    page.texts.push_back(g.text("Beleg: Datum", 9, 1, 50, "Datum " + t.date));
    if (girocode) page.codes.push_back({kReceiptCode, kReceiptCodeSize, *girocode});
  }
  return page;
}

}  // namespace app
