// Numeric field contents: reading the text as a number, writing a number as
// text, and the display patterns (grouping, sign, zero suppression).
// Numbers are exact 18-digit decimals.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace fd {

constexpr int64_t kNumberModulus = 1'000'000'000'000'000'000;  // 10^18

struct ContentNumber {
  int64_t value = 0;    // signed
  int significant = 0;  // digits after any leading zeros
};

// Reads L content characters: "+" and "-" set the sign (the last one wins),
// digits after the first significant one accumulate, everything else is
// ignored. Only the last 18 significant digits are kept.
ContentNumber read_number(std::span<const uint8_t> content);

// Writes `value` right-aligned into the content (its length is L), as the
// last L characters of blank + 18 digits with leading zeros blanked and "-"
// before the first digit. A signed field whose first character is a digit
// gets the sign there instead. Answers what read_number gives for the
// content written.
ContentNumber write_number(int64_t value, std::span<uint8_t> content, bool is_signed);

// Group separators shown within an integer part of L positions.
int group_count(int L, uint8_t numeric_flags);
// "." unless the decimal separator is ".", then ",".
uint8_t group_separator(uint8_t decimal_separator);

// The L + group_count cells shown for an integer part holding `value`,
// right-aligned.
std::string display_integer(int64_t value, int L, uint8_t numeric_flags, uint8_t decimal_separator);
// The same into `out`: its first min(cells, out.size()) characters; answers
// the number of cells.
int display_integer(int64_t value, int L, uint8_t numeric_flags, uint8_t decimal_separator, std::span<char> out);

}  // namespace fd
