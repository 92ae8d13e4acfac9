#include "formlib/numeric.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "formlib/mask.h"

namespace fd {

namespace {

uint64_t magnitude(int64_t v) {
  uint64_t u = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  return u % static_cast<uint64_t>(kNumberModulus);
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
      // Below 10^18 before, below 2^64 after: only the 19th digit needs the cut.
      value = value * 10 + (c - '0');
      if (value >= static_cast<uint64_t>(kNumberModulus)) value %= static_cast<uint64_t>(kNumberModulus);
      ++r.significant;
    }
  }
  r.value = negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
  return r;
}

ContentNumber write_number(int64_t value, std::span<uint8_t> content, bool is_signed) {
  // Right to left: the digits (at least one), "-" before them, blanks; a
  // field narrower than the number keeps its last digits.
  const uint64_t magnitude_written = magnitude(value);
  uint64_t u = magnitude_written;
  const bool negative = value < 0 && u != 0;
  std::ptrdiff_t i = static_cast<std::ptrdiff_t>(content.size());
  int digits = 0;
  do {
    if (i == 0) break;
    content[static_cast<std::size_t>(--i)] = static_cast<uint8_t>('0' + u % 10);
    u /= 10;
    ++digits;
  } while (u != 0);
  // With a cell to spare in front, the number reads back as written.
  const bool whole = u == 0 && i > 0;
  if (negative && i > 0) content[static_cast<std::size_t>(--i)] = '-';
  for (std::ptrdiff_t k = 0; k < i; ++k) content[static_cast<std::size_t>(k)] = ' ';
  const std::size_t L = content.size();
  if (is_signed && L > 0 && content[0] >= '0' && content[0] <= '9') content[0] = negative ? '-' : '+';
  if (!whole) return read_number(content);
  ContentNumber r;
  r.value = negative ? -static_cast<int64_t>(magnitude_written) : static_cast<int64_t>(magnitude_written);
  r.significant = magnitude_written == 0 ? 0 : digits;
  return r;
}

int group_count(int L, uint8_t numeric_flags) {
  if (!(numeric_flags & num_flag::kGrouped)) return 0;
  int s = (numeric_flags & num_flag::kSigned) ? 1 : 0;
  int n = L - 1 - s;
  return n > 0 ? n / 3 : 0;
}

uint8_t group_separator(uint8_t decimal_separator) { return decimal_separator == '.' ? ',' : '.'; }

int display_integer(int64_t value, int L, uint8_t numeric_flags, uint8_t decimal_separator, std::span<char> out) {
  uint64_t u = magnitude(value);
  const bool negative = value < 0 && u != 0;
  const bool grouped = numeric_flags & num_flag::kGrouped;
  const bool blank_zero = numeric_flags & num_flag::kBlankWhenZero;
  const bool show_sign = !blank_zero && (numeric_flags & num_flag::kShowSign);
  const char group_sep = static_cast<char>(group_separator(decimal_separator));

  // The edited form: a lead cell, then the 18 digits with a separator
  // between groups of three; digit i stands at 1 + i (+ i / 3 grouped).
  // Leading zeros are blanked (the last digit stays unless zero is blank)
  // and "-" stands before the first digit, unless the sign is always shown.
  // The shown cells are its last `width`, blanks in front when it is
  // shorter. It is built from the right and only as far as the cells shown
  // reach: this runs for every key typed into a number.
  const int n = grouped ? 24 : 19;
  const int width = std::max(L + group_count(L, numeric_flags), 0);
  const int count = std::min(width, static_cast<int>(out.size()));
  const int offset = n - width;  // out[k] shows e[offset + k]
  const int blanks = std::min(count, std::max(-offset, 0));
  for (int k = 0; k < blanks; ++k) out[static_cast<std::size_t>(k)] = ' ';
  const char sign = negative ? '-' : '+';
  const int lo = std::max(offset + blanks, 1);  // the lowest cell of e shown but the lead
  if (count <= blanks) return width;

  // e[lo..n) and the lead e[0] are built. Where the shown cells are the
  // form's last ones (every field on a screen), e[j] goes straight to
  // out[j - offset]; otherwise the form is built apart and the shown cells
  // copied.
  std::array<char, 24> e;
  const bool direct = offset >= 0 && count == width;
  char* const dst = direct ? out.data() : e.data();
  const int shift = direct ? offset : 0;
  const int min_digits = show_sign ? 18 : blank_zero ? 0 : 1;
  int j = n - 1;
  int in_group = 0, emitted = 0;
  for (; j >= lo; --j) {
    if (u == 0 && emitted >= min_digits) break;
    if (grouped && in_group == 3) {
      dst[j - shift] = group_sep;
      in_group = 0;
      continue;
    }
    dst[j - shift] = static_cast<char>('0' + u % 10);
    u /= 10;
    ++in_group;
    ++emitted;
  }
  // Below the first digit (e[j + 1] when the digits ran out): blanks, "-"
  // next to it, the lead cell.
  const bool minus_in_lead = negative && !show_sign && j == 0;
  for (int k = j; k >= lo; --k) dst[k - shift] = ' ';
  if (negative && !show_sign && j >= lo) dst[j - shift] = '-';
  const char lead = show_sign ? sign : minus_in_lead ? '-' : ' ';
  if (!direct) {
    e[0] = lead;
    // out[k] shows e[offset + k]; from `blanks` on that is the lead or a cell from lo.
    std::memcpy(out.data() + blanks, e.data() + offset + blanks, static_cast<std::size_t>(count - blanks));
  } else if (offset == 0) {
    out[0] = lead;
  }
  if (show_sign && (numeric_flags & num_flag::kSigned)) out[0] = sign;
  return width;
}

std::string display_integer(int64_t value, int L, uint8_t numeric_flags, uint8_t decimal_separator) {
  std::string shown(static_cast<std::size_t>(std::max(L + group_count(L, numeric_flags), 0)), ' ');
  display_integer(value, L, numeric_flags, decimal_separator, shown);
  return shown;
}

}  // namespace fd
