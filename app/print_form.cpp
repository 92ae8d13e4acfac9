#include "app/print_form.h"

namespace app {
namespace {

// A print line of 52 characters with `text` placed from column `col` (from 1).
class LineBuilder {
 public:
  LineBuilder& put(std::size_t col, std::string_view text) {
    line_.replace(col - 1, text.size(), text);
    return *this;
  }
  std::string done() { return without_trailing_spaces(std::move(line_)); }

 private:
  std::string line_ = std::string(kPrintWidth, ' ');
};

std::string at_column_1(std::string_view text) { return LineBuilder().put(1, text).done(); }

}  // namespace

std::string amount_text(const Digits<8>& amount) {
  std::string out;
  bool significant = false;
  for (int i = 0; i < 5; ++i) {
    const char d = amount[static_cast<std::size_t>(i)];
    significant = significant || d != '0';
    out += significant ? d : '*';
  }
  out += amount[5];
  out += ',';
  out += amount[6];
  out += amount[7];
  return out;
}

std::string date_text(const Digits<2>& day, const Digits<2>& month, const Digits<2>& year) {
  const std::string_view century = year.value() < 80 ? "20" : "19";
  return std::string(day.view()) + "." + std::string(month.view()) + "." + std::string(century) +
         std::string(year.view());
}

int form_count(const Originator& originator) {
  const Digits<2> copies(originator.copies.view());
  return copies.value() < 1 ? 1 : static_cast<int>(copies.value());
}

std::vector<PrintLine> form_lines(const TransferForm& t, const Originator& o) {
  std::vector<PrintLine> lines;
  const bool with_date = o.print_date == "J", with_amount = o.print_amount == "J";
  if (with_date) lines.push_back({0, LineBuilder().put(28, date_text(t.day, t.month, t.year)).done()});
  lines.push_back({3, at_column_1(t.payee_name.view())});
  lines.push_back({2, LineBuilder().put(1, t.payee_account.view()).put(45, t.bank_code.view()).done()});
  lines.push_back({2, at_column_1(t.bank.view())});
  if (with_amount) lines.push_back({2, LineBuilder().put(43, "*").put(44, amount_text(t.amount)).done()});
  lines.push_back({with_amount ? 2 : 4, at_column_1(t.purpose1.view())});
  lines.push_back({2, at_column_1(t.purpose2.view())});
  lines.push_back({2, at_column_1(o.name.view())});
  lines.push_back({2, at_column_1(o.account.view())});
  return lines;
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
