/*
 * Converts payees and originators to and from fixed-width file lines. Writing joins the fields and
 * cuts trailing spaces; reading pads the line to its full length again and slices it by the field
 * widths. Both directions must name the fields in the same order, since only the position tells
 * them apart.
 */
#include "app/records.h"

#include <algorithm>

namespace app {
namespace {

// Replaces one byte by one byte, so the columns of the following fields stay where they are.
char clean(char c) {
  switch (static_cast<unsigned char>(c)) {
    case 0x00:
    case 0x0A:
    case 0x0D:
    case 0x1A: return ' ';
    default: return c;
  }
}

// Writes the fields of a record one after the other.
class LineWriter {
 public:
  template <std::size_t N>
  LineWriter& operator<<(const Text<N>& t) {
    for (char c : t.view()) line_ += clean(c);
    return *this;
  }
  std::string done() { return without_trailing_spaces(std::move(line_)); }

 private:
  std::string line_;
};

// Reads the fields of a record from a line padded with spaces to `length`.
class LineReader {
 public:
  // Cutting and padding to the record length keeps each slice inside the string. The length must
  // equal the sum of the field widths, such as 2+10+52+10+8+52 = 134 for a payee.
  LineReader(std::string_view line, std::size_t length) : padded_(line.substr(0, length)) {
    padded_.resize(length, ' ');
    std::transform(padded_.begin(), padded_.end(), padded_.begin(), clean);
  }
  template <std::size_t N>
  LineReader& operator>>(Text<N>& t) {
    t.set(std::string_view(padded_).substr(at_, N));
    at_ += N;
    return *this;
  }

 private:
  std::string padded_;
  std::size_t at_ = 0;
};

}  // namespace

std::string without_trailing_spaces(std::string line) {
  // A line of spaces only has no such position and becomes empty.
  const std::size_t end = line.find_last_not_of(' ');
  line.resize(end == std::string::npos ? 0 : end + 1);
  return line;
}

std::string payee_line(const BankConnection& e) {
  return (LineWriter() << e.number << e.designation << e.name << e.account << e.bank_code << e.bank).done();
}

std::string originator_line(const Originator& o) {
  return (LineWriter() << o.name << o.account << o.print_date << o.print_amount << o.copies).done();
}

BankConnection payee_from_line(std::string_view line) {
  BankConnection e;
  LineReader(line, kPayeeLineLength) >> e.number >> e.designation >> e.name >> e.account >> e.bank_code >> e.bank;
  return e;
}

Originator originator_from_line(std::string_view line) {
  Originator o;
  // Each field is overwritten, so a short line gives blank flags and copies, not the defaults of
  // Originator.
  LineReader(line, kOriginatorLineLength) >> o.name >> o.account >> o.print_date >> o.print_amount >> o.copies;
  return o;
}

// "07" gives 7, while "00", "51" and " 7" give 0. Zero can mean invalid because entries count from
// 1.
int entry_number(const BankConnection& e) {
  const char a = e.number[0], b = e.number[1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return 0;
  const int n = (a - '0') * 10 + (b - '0');
  return n >= 1 && n <= kPayees ? n : 0;
}

}  // namespace app
