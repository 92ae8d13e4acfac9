/*
 * Turns a transfer screen into the lines of a printed SEPA form and says what stands in the way of
 * printing it. sepa_print gathers the texts, the place table says where they go, and
 * sepa_form_lines lays them out line by line. sepa_refusal is separate: the layout does not call
 * it, so a caller has to ask it before printing.
 */
#include "app/sepa_print.h"

#include <array>

#include "bank/bic.h"
#include "bank/iban.h"
#include "bank/sepa_charset.h"
#include "platform/cp437.h"

namespace app {

// Works on cents: 123405 gives 1234 and 5, and the 5 is padded to "1234,05". Five cents give
// "0,05".
std::string euro_text(const Digits<11>& amount) {
  const int64_t v = amount.value();
  std::string cents = std::to_string(v % 100);
  if (cents.size() < 2) cents.insert(0, "0");
  return std::to_string(v / 100) + "," + cents;
}

SepaPrint sepa_print(const TransferScreen& s) {
  const SepaTransfer& t = s.sepa;
  SepaPrint p;
  p.payee_name = std::string(t.payee_name.trimmed());
  p.payee_iban = bank::group_iban(t.payee_iban.code.trimmed());
  p.payee_bic = std::string(t.payee_bic.trimmed());
  p.amount = euro_text(t.amount);
  p.purpose1 = std::string(t.purpose1.trimmed());
  p.purpose2 = std::string(t.purpose2.trimmed());
  // Cut to 27 first and trimmed after, so a cut that falls behind a space leaves none at the end.
  // The string is built in the same expression, while the temporary Text<27> still exists.
  p.originator = std::string(Text<27>(s.originator.name.view().substr(0, 27)).trimmed());
  p.originator_iban = bank::group_iban(t.originator_iban.code.trimmed());
  p.date = date_text(s.form.day, s.form.month, s.form.year);
  return p;
}

namespace {

using W = PrintPlace::When;
using P = SepaPrint;

// The form's order from the top: payee, IBAN, BIC, amount, two purpose
// lines, the account holder and the IBAN, the date beside the signature.
constexpr std::array kPlaces = {
    SepaPrintPlace{"payee_name", &P::payee_name, 3, 1, 27},
    SepaPrintPlace{"payee_iban", &P::payee_iban, 5, 1, 42},
    SepaPrintPlace{"payee_bic", &P::payee_bic, 7, 1, 11},
    SepaPrintPlace{"amount", &P::amount, 9, 41, 12, W::with_amount, true},
    SepaPrintPlace{"purpose1", &P::purpose1, 11, 1, 27},
    SepaPrintPlace{"purpose2", &P::purpose2, 13, 1, 27},
    SepaPrintPlace{"originator", &P::originator, 15, 1, 27},
    SepaPrintPlace{"originator_iban", &P::originator_iban, 17, 1, 42},
    SepaPrintPlace{"date", &P::date, 20, 1, 10, W::with_date},
};

}  // namespace

std::span<const SepaPrintPlace> sepa_print_places() { return kPlaces; }

std::vector<PrintLine> sepa_form_lines(const TransferScreen& s) {
  const bool with_date = s.originator.print_date == "J", with_amount = s.originator.print_amount == "J";
  const SepaPrint p = sepa_print(s);
  std::vector<PrintLine> lines;
  int last = 1;
  for (int line = 1; line <= kFormLines; ++line) {
    std::string text;
    bool used = false;
    for (const SepaPrintPlace& place : kPlaces) {
      if (place.line != line) continue;
      if ((place.when == W::with_date && !with_date) || (place.when == W::with_amount && !with_amount)) continue;
      std::string item = (p.*place.item).substr(0, place.width);
      // The cut above keeps the item within the width, so the subtraction cannot go below zero.
      // "1234,56" has 7 characters and gets 5 spaces to fill its 12 boxes.
      if (place.right) item.insert(0, place.width - item.size(), ' ');
      const std::size_t at = place.column - 1;
      if (text.size() < at + item.size()) text.resize(at + item.size(), ' ');
      text.replace(at, item.size(), item);
      used = true;
    }
    if (!used) continue;
    lines.push_back({line - last, without_trailing_spaces(text)});
    last = line;
  }
  return lines;
}

// The leap year rule needs the full year, so the century is put in front of the two digits. The
// month is checked before it serves as an index into the table.
bool is_calendar_date(const Digits<2>& day, const Digits<2>& month, const Digits<2>& year) {
  const int d = static_cast<int>(day.value()), m = static_cast<int>(month.value());
  const int y = std::stoi(century(year)) * 100 + static_cast<int>(year.value());
  if (m < 1 || m > 12 || d < 1) return false;
  constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return d <= kDays[static_cast<std::size_t>(m - 1)] + (m == 2 && leap ? 1 : 0);
}

// The first problem found is returned and the later ones are not looked at. Amount and date are
// checked even when their print flags are off.
std::optional<std::string> sepa_refusal(const TransferScreen& s) {
  const SepaTransfer& t = s.sepa;
  auto cp = [](std::string_view utf8) { return pc::cp437_from_utf8(utf8); };
  auto characters = [&](std::string_view label, std::string_view text) -> std::optional<std::string> {
    const std::size_t at = bank::find_non_sepa_character(text);
    if (at == std::string_view::npos) return std::nullopt;
    return cp(label) + bank::non_sepa_message(text, at);
  };
  auto iban = [&](std::string_view label, const Iban& i) -> std::optional<std::string> {
    if (i.empty()) return cp(label) + cp("IBAN fehlt");
    const bank::IbanCheck c = bank::check_iban(i.code.trimmed());
    if (c.ok()) return std::nullopt;
    return cp(label) + bank::iban_message(c);
  };
  if (t.payee_name.trimmed().empty()) return cp("Empfänger: Name fehlt");
  if (auto m = characters("Empfänger: ", t.payee_name.view())) return m;
  if (auto m = iban("Empfänger: ", t.payee_iban)) return m;
  if (const bank::BicCheck c = bank::check_bic(t.payee_bic.trimmed()); !c.ok())
    return cp("Empfänger: ") + bank::bic_message(c);
  if (t.amount.value() == 0) return cp("Betrag fehlt: 0,00 EUR wird nicht gedruckt");
  if (auto m = characters("Zweck: ", t.purpose1.view())) return m;
  if (auto m = characters("Zweck 2: ", t.purpose2.view())) return m;
  // Only the 27 characters that print are checked, so a character further back in the longer name
  // does not stop the form.
  if (auto m = characters("Auftraggeber: ", s.originator.name.view().substr(0, 27))) return m;
  if (auto m = iban("Auftraggeber: ", t.originator_iban)) return m;
  if (!is_calendar_date(s.form.day, s.form.month, s.form.year))
    return cp("Datum ") + s.form.day.str() + "." + s.form.month.str() + "." + century(s.form.year) +
           s.form.year.str() + cp(" gibt es nicht");
  return std::nullopt;
}

}  // namespace app
