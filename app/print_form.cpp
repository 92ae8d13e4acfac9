#include "app/print_form.h"

#include "app/screen_fields.h"

namespace app {
namespace {

// A print line of 52 characters with `text` placed from column `col` (from 1).
class LineBuilder {
 public:
  // Overwrites the spaces in place, so the columns of other fields do not move. The text must end
  // by column 52, or the line grows longer.
  LineBuilder& put(std::size_t col, std::string_view text) {
    line_.replace(col - 1, text.size(), text);
    return *this;
  }
  std::string done() { return without_trailing_spaces(std::move(line_)); }

 private:
  std::string line_ = std::string(kPrintWidth, ' ');
};

}  // namespace

// "00012345" gives "***123,45", and an amount of zero gives "*****0,00".
std::string amount_text(const Digits<8>& amount) {
  std::string out;
  bool significant = false;
  for (int i = 0; i < 5; ++i) {
    const char d = amount[static_cast<std::size_t>(i)];
    // Stays set after the first digit other than zero, so later zeros print as digits.
    significant = significant || d != '0';
    out += significant ? d : '*';
  }
  out += amount[5];
  out += ',';
  out += amount[6];
  out += amount[7];
  return out;
}

std::string century(const Digits<2>& year) { return year.value() < 80 ? "20" : "19"; }

std::string date_text(const Digits<2>& day, const Digits<2>& month, const Digits<2>& year) {
  return day.str() + "." + month.str() + "." + century(year) + year.str();
}

int form_count(const Originator& originator) {
  // The copies are kept as text, so they are read as digits first; "00" gives one form.
  const Digits<2> copies(originator.copies.view());
  return copies.value() < 1 ? 1 : static_cast<int>(copies.value());
}

bool prints(PrintPlace::When when, const Originator& o) {
  using When = PrintPlace::When;
  return when == When::always || (when == When::with_date && o.print_date == "J") ||
         (when == When::with_amount && o.print_amount == "J");
}

std::vector<PrintLine> form_lines(const TransferScreen& s) {
  std::vector<PrintLine> lines;
  int last = 1;  // the line the paper stands at
  // Going by form line, not by the order of the field table, yields the lines in the order the
  // paper needs.
  for (int line = 1; line <= kFormLines; ++line) {
    LineBuilder text;
    bool used = false;
    for (const TransferField& f : transfer_fields().rows) {
      if (f.print.line != line || !prints(f.print.when, s.originator)) continue;
      text.put(f.print.column, f.text(s));
      used = true;
    }
    if (!used) continue;
    lines.push_back({line - last, text.done()});
    last = line;
  }
  return lines;
}

std::vector<PrintLine> form_lines(const TransferForm& transfer, const Originator& originator) {
  TransferScreen screen;
  screen.originator = originator;
  screen.form = transfer;
  return form_lines(screen);
}

pc::FileStatus print_form(pc::Printer& printer, const std::vector<PrintLine>& lines) {
  int counter = 1;
  for (const PrintLine& l : lines) {
    const pc::FileStatus st = printer.write_line(l.text, l.advance);
    if (st.failed()) return st;
    counter += l.advance;
  }
  return printer.write_line_before_advance("", kFormLines + 1 - counter);
}

}  // namespace app
