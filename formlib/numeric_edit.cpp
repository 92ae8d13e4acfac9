/*
 * Edits a number in place in the mask bytes, one key at a time. key() goes by part_ to
 * integer_key() or decimal_key(), which change digits, move p_ or q_, and report a refused key as
 * bell and the end of editing as ended. num_ mirrors the integer part, so a change to those bytes
 * must be followed by rewrite() or made by write_number(). The handlers may leave p_ out of range
 * and the cells stale, so prepare() has to run before the next key.
 */
#include "formlib/numeric_edit.h"

#include <algorithm>

#include "formlib/keytable.h"
#include "formlib/numeric.h"

namespace fd {

namespace {
bool is_digit(uint8_t ch) { return ch >= '0' && ch <= '9'; }
// Digits a number may hold, whatever positions a field claims.
constexpr int kMaxDigits = 18;
}  // namespace

// The spans point into the mask, so edits land there directly. The + 1 steps over the separator:
// content at 100 with 6 integer positions and 2 decimals gives 100..105 and 107..108.
NumericField NumericField::of(const Record& rec, std::span<uint8_t> mask) {
  NumericField f;
  f.flags = rec.numeric_flags;
  f.decimal = rec.kind == RecordKind::DecField;
  if (f.decimal) {
    f.integer = mask.subspan(rec.content_at, static_cast<std::size_t>(rec.int_positions));
    f.separator = rec.separator;
    f.decimals = mask.subspan(rec.content_at + rec.int_positions + 1, static_cast<std::size_t>(rec.decimals));
  } else {
    f.integer = mask.subspan(rec.content_at, rec.content_len);
  }
  return f;
}

// Zero counts as one digit. With L = 6, 145 starts at 4 and zero at 6; this bound keeps p_ off the
// blanks and the minus.
int NumericEdit::first_digit_position() const {
  return std::max(f_.L() - std::max(num_.significant, 1) + 1, 1);
}

void NumericEdit::prepare() {
  if (!num_read_) {
    num_ = read_number(f_.integer);
    num_read_ = true;
  }
  if (part_ == Part::Integer) {
    p_ = std::clamp(p_, first_digit_position(), f_.L() + 1);
  } else {
    q_ = std::clamp(q_, 1, f_.D() + 1);
  }
  lay_out();
}

// Closes gaps by reading the content and writing it back: "  1 45" becomes "   145". A minus
// blanked beforehand is gone afterwards.
void NumericEdit::rewrite() { num_ = write_number(read_number(f_.integer).value, f_.integer, f_.is_signed()); }

void NumericEdit::blank(int from, int to) {
  for (int i = std::max(from, 1); i <= std::min(to, f_.L()); ++i) f_.integer[i - 1] = ' ';
}

NumericResult NumericEdit::key(int value, uint8_t ch) {
  return part_ == Part::Integer ? integer_key(value, ch) : decimal_key(value, ch);
}

NumericResult NumericEdit::integer_key(int value, uint8_t ch) {
  NumericResult r;
  const int L = f_.L();
  bool leave = false;   // the integer part is left
  bool to_last = false; // ... by `end`: onto the last decimal
  switch (value) {
    case action::kType:
      if (is_digit(ch)) {
        if (p_ <= L) {
          f_.integer[p_ - 1] = ch;
          rewrite();
          ++p_;
        } else {
          const ContentNumber& num = num_;
          int used = num.significant + (f_.is_signed() ? 1 : 0);
          // The sign takes a place: a signed number with L = 6 refuses its sixth digit. The
          // kMaxDigits bound also keeps the multiplication by ten within int64_t.
          if (used >= L || used >= kMaxDigits) {
            r.bell = true;
          } else {
            int64_t d = ch - '0';
            // The digit joins the magnitude: -14 and 5 give -(140 + 5) = -145, where value * 10 +
            // d would give -135.
            int64_t v = num.value < 0 ? -(-num.value * 10 + d) : num.value * 10 + d;
            num_ = write_number(v, f_.integer, f_.is_signed());
          }
        }
      } else if (ch == '+') {
        num_ = write_number(num_.value < 0 ? -num_.value : num_.value, f_.integer, f_.is_signed());
      } else if (ch == '-') {
        // Sets the minus and does not toggle it; zero stays without one.
        num_ = write_number(f_.is_signed() && num_.value > 0 ? -num_.value : num_.value, f_.integer, f_.is_signed());
      } else if (ch == f_.separator) {
        // Digits from p_ on are dropped: of "   145" with p_ = 5 the 1 remains.
        blank(p_, L);
        rewrite();
        p_ = L + 1;
        leave = true;
      } else {
        r.bell = true;
      }
      break;
    case action::kBackspace:
      // p_ stays because the digits left of the gap move right: "   145" at 6 becomes "    15",
      // with p_ still on the 5. At the first digit this removes a minus standing before it.
      if (p_ > 1) {
        blank(p_ - 1, p_ - 1);
        rewrite();
      }
      break;
    case action::kHome:
      p_ = 1;
      break;
    case action::kEnd:
      if (p_ == L + 1) leave = to_last = true;
      else p_ = L + 1;
      break;
    case action::kDelete:
      if (p_ <= L) {
        blank(p_, p_);
        rewrite();
        // The digits before the gap moved right, so p_ moves too and lands on the digit after the
        // deleted one.
        ++p_;
      }
      break;
    case action::kLeft:
      --p_;
      break;
    case action::kRight:
      if (p_ == L + 1) leave = true;
      else ++p_;
      break;
    case action::kDeleteToStart:
      if (p_ > 1) {
        blank(1, p_ - 1);
        rewrite();
      }
      break;
    case action::kDeleteToEnd:
      if (p_ <= L) {
        blank(p_, L);
        rewrite();
        p_ = L + 1;
      }
      break;
    case action::kAccept:
      r.ended = true;
      return r;
    default:
      break;
  }
  if (leave) {
    if (!f_.decimal) {
      r.ended = true;
    } else {
      part_ = Part::Decimal;
      q_ = to_last ? f_.D() : 1;
    }
  }
  return r;
}

NumericResult NumericEdit::decimal_key(int value, uint8_t ch) {
  NumericResult r;
  const int D = f_.D();
  auto dec = f_.decimals;
  enum class Back { None, Start, End } back = Back::None;
  switch (value) {
    case action::kType:
      if (is_digit(ch)) {
        if (q_ > D) {
          r.bell = true;
        } else {
          dec[q_ - 1] = ch;
          ++q_;
        }
      } else if (ch == f_.separator) {
        std::fill(dec.begin(), dec.end(), '0');
        q_ = 1;
      } else if (ch == '+' || ch == '-') {
        const int64_t v = num_.value;
        if (ch == '+' && v < 0) num_ = write_number(-v, f_.integer, f_.is_signed());
        if (ch == '-' && f_.is_signed() && v > 0) num_ = write_number(-v, f_.integer, f_.is_signed());
      } else {
        r.bell = true;
      }
      break;
    case action::kBackspace:
      if (q_ > 1) {
        // Decimals keep their count, so a deleted one becomes '0', not a blank.
        dec[q_ - 2] = '0';
        --q_;
      } else {
        back = Back::End;
      }
      break;
    case action::kHome:
      if (q_ == 1) back = Back::Start;
      else q_ = 1;
      break;
    case action::kEnd:
      q_ = D + 1;
      break;
    case action::kDelete:
      if (q_ <= D) {
        // Later decimals move up and a zero fills the end: "456" at q_ = 2 becomes "460".
        std::copy(dec.begin() + q_, dec.end(), dec.begin() + q_ - 1);
        dec[D - 1] = '0';
      }
      break;
    case action::kLeft:
      if (q_ == 1) back = Back::End;
      else --q_;
      break;
    case action::kRight:
      q_ = std::min(q_ + 1, D + 1);
      break;
    case action::kDeleteToStart:
      std::fill(dec.begin(), dec.begin() + std::min(q_ - 1, D), '0');
      back = Back::Start;
      break;
    case action::kDeleteToEnd:
      if (q_ <= D) std::fill(dec.begin() + q_ - 1, dec.end(), '0');
      break;
    case action::kAccept:
      r.ended = true;
      return r;
    default:
      break;
  }
  if (back != Back::None) {
    if (back == Back::Start) rewrite();
    part_ = Part::Integer;
    // The 1 is provisional: prepare() raises it to the first digit.
    p_ = back == Back::Start ? 1 : f_.L() + 1;
  }
  return r;
}

void NumericEdit::lay_out() {
  const int width = display_integer(num_.value, f_.L(), f_.flags, f_.separator, cells_);
  int n = std::min(width, kMaxCells);
  removed_ = 0;
  // Leading blanks move to the end, "   145" to "145   ", so n and the separator's column stay the
  // same. removed_ keeps the shift for cursor_cell().
  if (f_.flags & num_flag::kLeftAligned) {
    while (removed_ < n && cells_[static_cast<std::size_t>(removed_)] == ' ') ++removed_;
    std::copy(cells_.begin() + removed_, cells_.begin() + n, cells_.begin());
    std::fill(cells_.begin() + (n - removed_), cells_.begin() + n, ' ');
  }
  if (f_.decimal) {
    if (n < kMaxCells) cells_[static_cast<std::size_t>(n++)] = static_cast<char>(f_.separator);
    for (std::size_t i = 0; i < f_.decimals.size() && n < kMaxCells; ++i)
      cells_[static_cast<std::size_t>(n++)] = static_cast<char>(f_.decimals[i]);
  }
  cells_n_ = n;
}

int NumericEdit::cursor_cell() const {
  const int L = f_.L();
  const int g = g_;
  int cell;  // 1-based among the field's cells
  if (part_ == Part::Decimal) {
    // The min keeps q_ = D + 1 on the last decimal. removed_ is not subtracted, as lay_out() does
    // not shift this part.
    cell = L + g + 1 + std::min(q_, f_.D());
  } else {
    // (L - p_) / 3 counts the separators right of p_: with L = 7 and g = 2, position 4 of
    // "1.234.567" is cell 4 + 2 - 1 = 5.
    cell = p_ <= L ? p_ + g - std::min(g, (L - p_) / 3) : p_ + g;
    cell -= removed_;
  }
  return std::clamp(cell, 1, std::max(width_, 1)) - 1;
}

}  // namespace fd
