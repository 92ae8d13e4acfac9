#include "formlib/numeric.h"

#include <algorithm>
#include <array>

#include "formlib/mask.h"

namespace fd {

namespace {

uint64_t magnitude(int64_t v) {
  uint64_t u = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  return u % static_cast<uint64_t>(kNumberModulus);
}

// The 18 digits of |v|, most significant first, and the index of the first
// non-zero one (18 for zero).
struct Digits18 {
  std::array<char, 18> d{};
  int first = 18;
};

Digits18 digits_of(int64_t v) {
  Digits18 r;
  r.d.fill('0');
  int i = 18;
  for (uint64_t u = magnitude(v); u != 0; u /= 10) r.d[--i] = static_cast<char>('0' + u % 10);
  r.first = i;
  return r;
}

}  // namespace

ContentNumber read_number(std::span<const uint8_t> content) {
  ContentNumber r;
  bool negative = false;
  uint64_t value = 0;
  for (uint8_t c : content) {
    if (c == '+') {
      negative = false;
    } else if (c == '-') {
      negative = true;
    } else if (c >= '0' && c <= '9') {
      if (c == '0' && r.significant == 0) continue;
      value = (value * 10 + (c - '0')) % static_cast<uint64_t>(kNumberModulus);
      ++r.significant;
    }
  }
  r.value = negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
  return r;
}

void write_number(int64_t value, std::span<uint8_t> content, bool is_signed) {
  Digits18 dg = digits_of(value);
  std::array<uint8_t, 19> layout;
  layout[0] = ' ';
  int shown_from = std::min(dg.first, 17);  // the last digit is always shown
  std::fill_n(layout.begin() + 1, shown_from, ' ');
  std::copy(dg.d.begin() + shown_from, dg.d.end(), layout.begin() + 1 + shown_from);
  bool negative = value < 0 && dg.first < 18;
  if (negative) layout[shown_from] = '-';  // the cell before the first digit

  std::size_t L = content.size();
  for (std::size_t i = 0; i < L; ++i) {
    // Content position i takes layout position 19 - L + i; wider fields get blanks first.
    std::ptrdiff_t src = static_cast<std::ptrdiff_t>(19) - static_cast<std::ptrdiff_t>(L) + static_cast<std::ptrdiff_t>(i);
    content[i] = src < 0 ? ' ' : layout[static_cast<std::size_t>(src)];
  }
  if (is_signed && L > 0 && content[0] >= '0' && content[0] <= '9') content[0] = negative ? '-' : '+';
}

int group_count(int L, uint8_t numeric_flags) {
  if (!(numeric_flags & num_flag::kGrouped)) return 0;
  int s = (numeric_flags & num_flag::kSigned) ? 1 : 0;
  int n = L - 1 - s;
  return n > 0 ? n / 3 : 0;
}

uint8_t group_separator(uint8_t decimal_separator) { return decimal_separator == '.' ? ',' : '.'; }

int display_integer(int64_t value, int L, uint8_t numeric_flags, uint8_t decimal_separator, std::span<char> out) {
  Digits18 dg = digits_of(value);
  bool negative = value < 0 && dg.first < 18;
  bool grouped = numeric_flags & num_flag::kGrouped;
  bool blank_zero = numeric_flags & num_flag::kBlankWhenZero;
  bool show_sign = !blank_zero && (numeric_flags & num_flag::kShowSign);

  // Edited form: a lead cell, then the 18 digits with separators between groups.
  // Digit i stands at 1 + i, plus one cell for each group separator before it (i / 3).
  std::array<char, 24> e;
  auto at = [grouped](int i) { return 1 + i + (grouped ? i / 3 : 0); };
  const int n = grouped ? 24 : 19;
  e.fill(static_cast<char>(group_separator(decimal_separator)));
  e[0] = ' ';
  // Whole groups of three at a time: this runs for every key typed into a number.
  for (int g = 0; g < 6; ++g) std::copy_n(dg.d.begin() + 3 * g, 3, e.begin() + at(3 * g));
  if (show_sign) {
    e[0] = negative ? '-' : '+';
  } else {
    int shown_from = blank_zero ? dg.first : std::min(dg.first, 17);
    int first_cell = shown_from < 18 ? at(shown_from) : n;
    for (int i = 1; i < first_cell; ++i) e[i] = ' ';
    if (negative) e[first_cell - 1] = '-';
  }

  int width = std::max(L + group_count(L, numeric_flags), 0);
  int count = std::min(width, static_cast<int>(out.size()));
  for (int i = 0; i < count; ++i) {
    int src = n - width + i;
    out[i] = src >= 0 ? e[src] : ' ';
  }
  if (show_sign && (numeric_flags & num_flag::kSigned) && count > 0) out[0] = e[0];
  return width;
}

std::string display_integer(int64_t value, int L, uint8_t numeric_flags, uint8_t decimal_separator) {
  std::string shown(static_cast<std::size_t>(std::max(L + group_count(L, numeric_flags), 0)), ' ');
  display_integer(value, L, numeric_flags, decimal_separator, shown);
  return shown;
}

}  // namespace fd
