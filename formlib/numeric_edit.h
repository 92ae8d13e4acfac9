// Editing integer and decimal fields: the cursor positions in the integer
// and the decimal part, the digit shift-in from the right, signs, the
// decimal separator and the flow between the two parts. Pure: it works on
// the field's content inside the mask and says what to show.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "formlib/mask.h"
#include "formlib/numeric.h"

namespace fd {

struct NumericField {
  std::span<uint8_t> integer;   // L positions, a sign position included
  std::span<uint8_t> decimals;  // D digits; empty for an integer field
  uint8_t separator = ',';      // the decimal separator
  uint8_t flags = 0;            // numeric flags
  bool decimal = false;         // a decimal field

  // The field of record `rec` (an integer or decimal field) inside `mask`.
  static NumericField of(const Record& rec, std::span<uint8_t> mask);
  int L() const { return static_cast<int>(integer.size()); }
  int D() const { return static_cast<int>(decimals.size()); }
  bool is_signed() const { return (flags & num_flag::kSigned) != 0; }
};

struct NumericResult {
  bool ended = false;  // the entry ends with "000"
  bool bell = false;
};

class NumericEdit {
 public:
  enum class Part { Integer, Decimal };

  explicit NumericEdit(NumericField field)
      : f_(field), g_(group_count(f_.L(), f_.flags)), width_(f_.L() + g_ + (f_.decimal ? 1 + f_.D() : 0)) {}

  // Before each wait (and so before key(), shown() and cursor_cell()): reads
  // the number (once: the edits keep it since, being the only ones to change
  // the field meanwhile) and keeps the cursor on the first digit position or
  // behind it.
  void prepare();
  // Applies key-table `value` (an editing action, or 0 for the character `ch`).
  NumericResult key(int value, uint8_t ch);

  // After prepare(): the cells of the whole field as shown while editing
  // (`left-aligned` honoured; at most one screen line), and the cursor's
  // offset among them.
  std::span<const uint8_t> shown() const {
    return {reinterpret_cast<const uint8_t*>(cells_.data()), static_cast<std::size_t>(cells_n_)};
  }
  int cursor_cell() const;
  // Cells the field occupies: L + group separators (+ 1 + D).
  int width() const { return width_; }

  Part part() const { return part_; }
  int p() const { return p_; }
  int q() const { return q_; }

 private:
  NumericResult integer_key(int value, uint8_t ch);
  NumericResult decimal_key(int value, uint8_t ch);
  void rewrite();                      // read the integer content and write it again
  void blank(int from, int to);        // integer positions from..to (1-based) become blanks
  int first_digit_position() const;
  void lay_out();  // the shown cells, once for each prepare()

  NumericField f_;
  int g_;      // group separators in the integer part
  int width_;
  ContentNumber num_;  // the integer content as read
  bool num_read_ = false;
  Part part_ = Part::Integer;
  int p_ = 1;  // 1..L+1
  int q_ = 1;  // 1..D+1
  static constexpr int kMaxCells = 80;
  std::array<char, kMaxCells> cells_{};
  int cells_n_ = 0;
  int removed_ = 0;  // leading blanks taken away by `left-aligned`
};

}  // namespace fd
