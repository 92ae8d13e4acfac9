#include "platform/terminal/output_writer.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/cp437.h"

namespace term {

namespace {

// Colours of a Look besides the sixteen: the terminal's own ones, and
// "cannot be seen" for a blank's foreground.
constexpr uint8_t kDefaultFg = 16, kDefaultBg = 17, kAny = 18;
constexpr char32_t kUnknown = 0xFFFFFFFF;

// "\x1b[" digits and ';' "m": a parameter list that combines with others.
bool is_sgr(const std::string& s) {
  if (s.size() < 4 || s[0] != '\x1b' || s[1] != '[' || s.back() != 'm') return false;
  for (std::size_t i = 2; i + 1 < s.size(); ++i)
    if (!(s[i] >= '0' && s[i] <= '9') && s[i] != ';') return false;
  return true;
}

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

void keep_shorter(std::string& best, std::string candidate) {
  if (candidate.size() < best.size()) best = std::move(candidate);
}

}  // namespace

OutputWriter::OutputWriter(const Caps& caps, ColorMode mode, std::function<void(std::string_view)> sink)
    : caps_(caps), mode_(mode), sink_(std::move(sink)) {
  ecma_sgr_ = (caps_.bold.empty() || caps_.bold == "\x1b[1m") && (caps_.rev.empty() || caps_.rev == "\x1b[7m") &&
              (caps_.blink.empty() || caps_.blink == "\x1b[5m");
  if (ecma_sgr_ && mode_ != ColorMode::None)
    ecma_sgr_ = is_sgr(param(caps_.setaf, 1)) && is_sgr(param(caps_.setab, 1));
  skip_last_cell_ = caps_.am && !caps_.xenl && caps_.rmam.empty();
  // Only the usual spelling: the character itself (UTF-8 here), then CSI n-1 b.
  repeat_ = caps_.rep == "%p1%c\x1b[%p2%{1}%-%db";
}

void OutputWriter::resize(int rows, int cols) {
  rows_ = std::max(rows, 0);
  cols_ = std::max(cols, 0);
  std::size_t n = static_cast<std::size_t>(rows_) * cols_;
  shown_.assign(n, Look{kUnknown, 0, 0, 0});
  target_.assign(n, Look{U' ', kAny, kDefaultBg, 0});
  dirty_.assign(static_cast<std::size_t>(rows_), 1);
  clear_pending_ = true;
  cur_known_ = false;
}

void OutputWriter::forget() {
  pen_known_ = false;
  cur_known_ = false;
  cursor_shown_ = -1;
  clear_pending_ = true;
}

void OutputWriter::clear() {
  std::fill(target_.begin(), target_.end(), Look{U' ', kAny, kDefaultBg, 0});
  clear_pending_ = true;
}

void OutputWriter::put(int row, int col, std::span<const TermCell> cells) {
  if (row < 0 || row >= rows_) return;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    int c = col + static_cast<int>(i);
    if (c >= 0 && c < cols_) target(row, c) = look_of(cells[i]);
  }
  dirty_[static_cast<std::size_t>(row)] = 1;
}

void OutputWriter::cursor(bool visible, int row, int col) {
  want_visible_ = visible && row >= 0 && row < rows_ && col >= 0 && col < cols_;
  want_row_ = row;
  want_col_ = col;
}

OutputWriter::Look OutputWriter::look_of(const TermCell& cell) const {
  int fg = kDefaultFg, bg = kDefaultBg;
  if (mode_ != ColorMode::None) fg = cell.style.fg & 15, bg = cell.style.bg & 15;
  if (cell.style.flags & look::kReverse) std::swap(fg, bg);
  Look l{cell.ch, static_cast<uint8_t>(fg), static_cast<uint8_t>(bg),
         static_cast<uint8_t>(cell.style.flags & (look::kBold | look::kBlink))};
  if (l.ch == U' ') l.fg = kAny, l.attrs &= ~look::kBold;
  return l;
}

OutputWriter::Look OutputWriter::look_with(char32_t ch, const Pen& pen) const {
  TermCell cell;
  cell.ch = ch;
  int fg = pen.fg < 0 ? kDefaultFg : pen.fg, bg = pen.bg < 0 ? kDefaultBg : pen.bg;
  if (pen.rev) std::swap(fg, bg);
  Look l{ch, static_cast<uint8_t>(fg), static_cast<uint8_t>(bg),
         static_cast<uint8_t>((pen.bold ? look::kBold : 0) | (pen.blink ? look::kBlink : 0))};
  if (l.ch == U' ') l.fg = kAny, l.attrs &= ~look::kBold;
  return l;
}

const std::string& OutputWriter::colour_param(bool background, int colour) const {
  std::string& p = colour_params_[background][colour & 15];
  if (p.empty()) {
    p = param(background ? caps_.setab : caps_.setaf, colour & 15);
    if (ecma_sgr_ && is_sgr(p)) p = p.substr(2, p.size() - 3);
  }
  return p;
}

std::string OutputWriter::sgr(const Pen& to) const {
  if (pen_known_ && to == pen_) return {};
  if (ecma_sgr_) {
    auto join = [](std::initializer_list<const std::string*> parts) {
      std::string s = "\x1b[";
      bool first = true;
      for (const std::string* p : parts) {
        if (!p || p->empty()) continue;
        if (!first) s += ';';
        s += *p;
        first = false;
      }
      return s + "m";
    };
    static const std::string k0 = "0", k1 = "1", k22 = "22", k7 = "7", k27 = "27", k5 = "5", k25 = "25",
                             k39 = "39", k49 = "49";
    const std::string* fg = to.fg >= 0 ? &colour_param(false, to.fg) : nullptr;
    const std::string* bg = to.bg >= 0 ? &colour_param(true, to.bg) : nullptr;
    std::string reset = join({&k0, to.bold ? &k1 : nullptr, to.rev ? &k7 : nullptr, to.blink ? &k5 : nullptr, fg, bg});
    if (!pen_known_) return reset;
    const Pen& p = pen_;
    std::string step = join({p.bold != to.bold ? (to.bold ? &k1 : &k22) : nullptr,
                             p.rev != to.rev ? (to.rev ? &k7 : &k27) : nullptr,
                             p.blink != to.blink ? (to.blink ? &k5 : &k25) : nullptr,
                             p.fg != to.fg ? (fg ? fg : &k39) : nullptr, p.bg != to.bg ? (bg ? bg : &k49) : nullptr});
    return step.size() < reset.size() ? step : reset;
  }
  // Whatever the terminal's spelling: switching anything off is a reset.
  const Pen& p = pen_;
  bool reset = !pen_known_ || (p.bold && !to.bold) || (p.rev && !to.rev) || (p.blink && !to.blink) ||
               (p.fg >= 0 && to.fg < 0) || (p.bg >= 0 && to.bg < 0);
  std::string s;
  if (reset) s = caps_.sgr0;
  if (to.bold && (reset || !p.bold)) s += caps_.bold;
  if (to.rev && (reset || !p.rev)) s += caps_.rev;
  if (to.blink && (reset || !p.blink)) s += caps_.blink;
  if (to.fg >= 0 && (reset || p.fg != to.fg)) s += param(caps_.setaf, to.fg);
  if (to.bg >= 0 && (reset || p.bg != to.bg)) s += param(caps_.setab, to.bg);
  return s;
}

std::string OutputWriter::move(int row, int col) const {
  if (cur_known_ && row == cur_row_ && col == cur_col_) return {};
  std::string best = param(caps_.cup, row, col);
  if (!cur_known_) return best;
  // Along the row from `from` to `col`.
  auto along = [&](int from) {
    std::string b = best;
    if (from == col) return std::string();
    if (col < from) {
      int n = from - col;
      if (!caps_.cub1.empty() && n <= 4) keep_shorter(b, repeat(caps_.cub1, n));
      if (!caps_.cub.empty()) keep_shorter(b, param(caps_.cub, n));
    } else {
      int n = col - from;
      if (!caps_.cuf.empty()) keep_shorter(b, param(caps_.cuf, n));
      if (!caps_.cuf1.empty() && n <= 2) keep_shorter(b, repeat(caps_.cuf1, n));
      if (row == cur_row_ && n <= 4) {
        // Writing the cells in between again, when the attributes at hand are theirs.
        std::string text;
        bool same = true;
        for (int c = from; c < col && same; ++c) {
          const Look& l = shown_[static_cast<std::size_t>(row) * cols_ + c];
          same = l.ch != kUnknown && pen_known_ && l == look_with(l.ch, pen_);
          pc::append_utf8(text, l.ch);
        }
        if (same) keep_shorter(b, text);
      }
    }
    if (!caps_.hpa.empty()) keep_shorter(b, param(caps_.hpa, col));
    if (!caps_.cr.empty()) {
      if (col == 0) keep_shorter(b, caps_.cr);
      else if (!caps_.cuf.empty()) keep_shorter(b, caps_.cr + param(caps_.cuf, col));
    }
    return b;
  };
  if (row == cur_row_) return along(cur_col_);
  // Up or down in the column first (a line feed only moves down: output
  // processing is off), then along the new row.
  std::string vertical;
  int n = row - cur_row_;
  if (n > 0 && caps_.cud1 == "\n" && n <= 4) vertical = repeat(caps_.cud1, n);
  else if (n < 0 && !caps_.cuu1.empty() && -n <= 4) vertical = repeat(caps_.cuu1, -n);
  else if (n < 0 && !caps_.cuu.empty()) vertical = param(caps_.cuu, -n);
  if (!caps_.vpa.empty()) {
    std::string vpa = param(caps_.vpa, row);
    if (vertical.empty() || vpa.size() < vertical.size()) vertical = vpa;
  }
  if (!vertical.empty()) keep_shorter(best, vertical + along(cur_col_));
  return best;
}

void OutputWriter::go(int row, int col) {
  out_ += move(row, col);
  cur_row_ = row;
  cur_col_ = col;
  cur_known_ = true;
}

void OutputWriter::set_pen(const Pen& pen) {
  out_ += sgr(pen);
  pen_ = pen;
  pen_known_ = true;
}

void OutputWriter::put_char(int row, int col, const Look& t) {
  if (skip_last_cell_ && row == rows_ - 1 && col == cols_ - 1) return;  // it would scroll the screen
  // The attribute states that show this look: its own, and for colours the
  // same with reverse video (the shorter spelling of an exchanged pair).
  std::array<Pen, 2> candidates;
  int n = 0;
  bool blank = t.fg == kAny;
  bool blink = t.attrs & look::kBlink, bold = t.attrs & look::kBold;
  bool can_reverse = !caps_.rev.empty() && mode_ != ColorMode::None;
  if (mode_ == ColorMode::None) {
    bool reversed = blank ? t.bg == kDefaultFg : t.fg == kDefaultBg;
    candidates[n++] = Pen{-1, -1, blank ? pen_known_ && pen_.bold : bold, reversed, blink};
  } else if (!blank) {
    candidates[n++] = Pen{t.fg, t.bg, bold, false, blink};
    if (can_reverse && (mode_ == ColorMode::Sixteen || !bold)) candidates[n++] = Pen{t.bg, t.fg, bold, true, blink};
  } else {
    int fg = pen_known_ && pen_.fg >= 0 ? pen_.fg : 7;
    bool keep_bold = pen_known_ && pen_.bold;
    candidates[n++] = Pen{fg, t.bg, keep_bold, false, blink};
    if (can_reverse && pen_known_ && pen_.bg >= 0 && (mode_ == ColorMode::Sixteen || !keep_bold))
      candidates[n++] = Pen{t.bg, pen_.bg, keep_bold, true, blink};
  }
  const Pen* best = &candidates[0];
  std::size_t best_cost = sgr(*best).size();
  for (int i = 1; i < n; ++i) {
    std::size_t cost = sgr(candidates[i]).size();
    if (cost < best_cost) best = &candidates[i], best_cost = cost;
  }
  go(row, col);
  set_pen(*best);
  pc::append_utf8(out_, t.ch);
  shown(row, col) = look_with(t.ch, pen_);
  if (col + 1 >= cols_) cur_known_ = false;  // at the margin: where the cursor is depends on the terminal
  else cur_col_ = col + 1;
}

void OutputWriter::erase_or_write(int row, int& col) {
  const Look t = target(row, col);
  bool erasable = t.fg == kAny && !(t.attrs & look::kBlink) &&
                  (t.bg == kDefaultBg || (caps_.bce && mode_ != ColorMode::None && t.bg < 16));
  if (erasable) {
    int end = col, changed = 0;
    while (end < cols_ && target(row, end) == t) {
      if (shown(row, end) != t) ++changed;
      ++end;
    }
    Pen pen{-1, t.bg == kDefaultBg ? -1 : t.bg, false, false, false};
    if (pen.bg >= 0) pen.fg = pen_known_ && pen_.fg >= 0 ? pen_.fg : 7;
    std::string erase;
    if (end == cols_ && !caps_.el.empty()) erase = caps_.el;
    else if (changed >= 6 && !caps_.ech.empty()) erase = param(caps_.ech, end - col);
    // Worth it when shorter than the blanks themselves (and, for ECH, the move past them).
    std::size_t cost = move(row, col).size() + sgr(pen).size() + erase.size() + (end == cols_ ? 0 : 4);
    if (!erase.empty() && cost < static_cast<std::size_t>(changed)) {
      go(row, col);
      set_pen(pen);
      out_ += erase;
      for (int c = col; c < end; ++c) shown(row, c) = t;
      col = end;
      return;
    }
  }
  if (repeat_ && t.ch < 0x80) {
    // A run of one look is the character once and a repeat. Only for ASCII:
    // terminals that repeat at all do not all repeat a multibyte character
    // (tmux drops the repeat), and the capability itself sends one byte.
    int end = col + 1;
    while (end < cols_ && target(row, end) == t) ++end;
    if (skip_last_cell_ && row == rows_ - 1 && end == cols_) --end;
    while (end > col + 1 && shown(row, end - 1) == t) --end;  // what already shows needs no repeat
    std::string glyph;
    pc::append_utf8(glyph, t.ch);
    std::string rep = "\x1b[" + std::to_string(end - col - 1) + "b";
    if (end - col >= 3 && rep.size() < static_cast<std::size_t>(end - col - 1) * glyph.size()) {
      put_char(row, col, t);
      out_ += rep;
      for (int c = col + 1; c < end; ++c) shown(row, c) = shown(row, col);
      if (end >= cols_) cur_known_ = false;
      else cur_col_ = end;
      col = end;
      return;
    }
  }
  put_char(row, col, t);
  ++col;
}

void OutputWriter::draw_row(int row) {
  for (int c = 0; c < cols_;) {
    if (shown(row, c) == target(row, c)) {
      ++c;
      continue;
    }
    erase_or_write(row, c);
  }
}

void OutputWriter::scroll(int top, int bottom, int n) {
  top = std::max(top, 0);
  bottom = std::min(bottom, rows_);
  const int height = bottom - top, k = n < 0 ? -n : n;
  // Worth it while some rows stay; an unknown screen is drawn whole anyway.
  if (clear_pending_ || n == 0 || height - k < 2 || caps_.csr.empty() || caps_.ind.empty() || caps_.ri.empty())
    return;
  out_ += param(caps_.csr, top, bottom - 1);
  if (n > 0) out_ += param(caps_.cup, bottom - 1, 0) + repeat(caps_.ind, k);
  else out_ += param(caps_.cup, top, 0) + repeat(caps_.ri, k);
  out_ += param(caps_.csr, 0, rows_ - 1);
  cur_known_ = false;  // setting the region homes the cursor on some terminals, not on others
  const auto row_at = [&](int r) { return shown_.begin() + static_cast<std::ptrdiff_t>(r) * cols_; };
  if (n > 0) std::copy(row_at(top + k), row_at(bottom), row_at(top));
  else std::copy_backward(row_at(top), row_at(bottom - k), row_at(bottom));
  const int fresh = n > 0 ? bottom - k : top;  // the rows that came in show nothing known
  std::fill(row_at(fresh), row_at(fresh + k), Look{kUnknown, 0, 0, 0});
  for (int r = fresh; r < fresh + k; ++r) dirty_[static_cast<std::size_t>(r)] = 1;
}

void OutputWriter::flush() {
  if (clear_pending_ && rows_ > 0 && cols_ > 0) {
    out_ += caps_.sgr0;
    pen_ = Pen{};
    pen_known_ = true;
    // Where the terminal erases in the current background, the screen is
    // cleared in the colour most cells have.
    uint8_t fill = kDefaultBg;
    if (caps_.bce && mode_ != ColorMode::None) {
      std::array<int, 18> count{};
      for (const Look& l : target_) ++count[l.bg < 18 ? l.bg : kDefaultBg];
      fill = static_cast<uint8_t>(std::max_element(count.begin(), count.end()) - count.begin());
      if (fill < 16) set_pen(Pen{-1, fill, false, false, false});
      else fill = kDefaultBg;
    }
    out_ += caps_.clear;
    std::fill(shown_.begin(), shown_.end(), Look{U' ', kAny, fill, 0});
    std::fill(dirty_.begin(), dirty_.end(), 1);
    cur_row_ = cur_col_ = 0;
    cur_known_ = true;
    clear_pending_ = false;
  }
  if (!want_visible_ && cursor_shown_ != 0 && !caps_.civis.empty()) {
    out_ += caps_.civis;
    cursor_shown_ = 0;
  }
  for (int r = 0; r < rows_; ++r)
    if (dirty_[static_cast<std::size_t>(r)]) {
      draw_row(r);
      dirty_[static_cast<std::size_t>(r)] = 0;
    }
  if (want_visible_) {
    go(want_row_, want_col_);
    if (cursor_shown_ != 1) {
      out_ += caps_.cnorm;
      cursor_shown_ = 1;
    }
  }
  if (bell_) {
    out_ += caps_.bel.empty() ? std::string("\a") : caps_.bel;
    bell_ = false;
  }
  if (!out_.empty()) {
    sink_(out_);
    out_.clear();
  }
}

}  // namespace term
