/*
 * Keeps two grids of cells, what the terminal is taken to show and what it should show, and sends
 * the escape sequences that turn the first into the second. Drawing calls only change the wanted
 * grid and widen a dirty column range per row; flush() walks those ranges and hands the collected
 * bytes to the sink in one call. Motions, pen changes and erases are chosen by byte count, so the
 * tracked cursor and pen must match what was sent. resize() sizes the grids and caches and so
 * comes before drawing. scroll() queues its sequences at once and shifts the shown grid with them.
 */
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
// Lies above the last Unicode code point, so no valid character equals it and a cell marked with
// it differs from its target until it is drawn.
constexpr char32_t kUnknown = 0xFFFFFFFF;

// "\x1b[" digits and ';' "m": a parameter list that combines with others.
bool is_sgr(const std::string& s) {
  // At least one parameter byte is required: "\x1b[m" is refused because its empty list would
  // leave nothing to join with other parameters.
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

std::size_t utf8_length(char32_t ch) { return ch < 0x80 ? 1 : ch < 0x800 ? 2 : ch < 0x10000 ? 3 : 4; }

// A pen as an index: colours -1..15, three attributes.
std::size_t pen_index(int fg, int bg, bool bold, bool rev, bool blink) {
  // Mixed radix without gaps. The largest pen, colours 15 and 15 with all three attributes, gives
  // ((16*17+16)*2+1)*4+3 = 2311, so a table of 2312 entries has a slot for each pen.
  return ((static_cast<std::size_t>(fg + 1) * 17 + static_cast<std::size_t>(bg + 1)) * 2 + bold) * 4 + rev * 2 + blink;
}

}  // namespace

OutputWriter::OutputWriter(const Caps& caps, ColorMode mode, std::function<void(std::string_view)> sink)
    : caps_(caps), mode_(mode), sink_(std::move(sink)) {
  // A missing attribute does not rule out combined sequences, but one spelled differently sends
  // every pen change through other_sgr().
  ecma_sgr_ = (caps_.bold.empty() || caps_.bold == "\x1b[1m") && (caps_.rev.empty() || caps_.rev == "\x1b[7m") &&
              (caps_.blink.empty() || caps_.blink == "\x1b[5m");
  // Colour 1 stands in for the others here. Without colours setaf and setab are not sent, so their
  // spelling does not matter.
  if (ecma_sgr_ && mode_ != ColorMode::None)
    ecma_sgr_ = is_sgr(param(caps_.setaf, 1)) && is_sgr(param(caps_.setab, 1));
  // With automatic margins, no newline glitch and no way to switch the margins off, writing the
  // bottom right cell scrolls the screen, so put_char() leaves that cell alone.
  skip_last_cell_ = caps_.am && !caps_.xenl && caps_.rmam.empty();
  // Only the usual spelling: the character itself (UTF-8 here), then CSI n-1 b.
  repeat_ = caps_.rep == "%p1%c\x1b[%p2%{1}%-%db";
  reset_sgr_.resize(pen_index(15, 15, true, true, true) + 1);
  cup_floor_ = param(caps_.cup, 0, 0).size();  // no address is shorter than the top left one
  // Without Ss the style strings stay empty, and a style change in flush() then adds no bytes.
  // Without Se the default style is Ss with parameter 0.
  if (!caps_.Ss.empty()) {
    style_[static_cast<int>(CursorStyle::Default)] = caps_.Se.empty() ? param(caps_.Ss, 0) : caps_.Se;
    style_[static_cast<int>(CursorStyle::Bar)] = param(caps_.Ss, 5);
    style_[static_cast<int>(CursorStyle::Block)] = param(caps_.Ss, 1);
  }
}

// Drops the old contents: the target becomes blank, so the caller has to put() everything again.
// The caches are emptied too, because their sizes, and the index used by cup(), depend on the new
// dimensions.
void OutputWriter::resize(int rows, int cols) {
  rows_ = std::max(rows, 0);
  cols_ = std::max(cols, 0);
  std::size_t n = static_cast<std::size_t>(rows_) * cols_;
  shown_.assign(n, Look{kUnknown, 0, 0, 0});
  target_.assign(n, Look{U' ', kAny, kDefaultBg, 0});
  dirty_lo_.assign(static_cast<std::size_t>(rows_), 0);
  // A dirty range is half open and equal ends mean a clean row; here each row starts dirty over
  // its full width.
  dirty_hi_.assign(static_cast<std::size_t>(rows_), static_cast<uint16_t>(cols_));
  // Relative motions are indexed by their distance, so index max(rows, cols) itself must exist,
  // hence the extra entry.
  const std::size_t counts = static_cast<std::size_t>(std::max(rows_, cols_)) + 1;
  cup_.reset(caps_.cup, n);
  hpa_.reset(caps_.hpa, static_cast<std::size_t>(cols_));
  vpa_.reset(caps_.vpa, static_cast<std::size_t>(rows_));
  cuf_.reset(caps_.cuf, counts);
  cub_.reset(caps_.cub, counts);
  cuu_.reset(caps_.cuu, counts);
  ech_.reset(caps_.ech, counts);
  clear_pending_ = true;
  cur_known_ = false;
}

// For when the terminal's state can no longer be relied on. The target grid is kept, so the next
// flush() clears the screen and redraws it without new put() calls. The cursor state -1 equals
// neither hidden (0) nor shown (1), which makes flush() send it again.
void OutputWriter::forget() {
  pen_known_ = false;
  cur_known_ = false;
  cursor_shown_ = -1;
  style_shown_ = static_cast<int>(CursorStyle::Default);  // put back when the terminal was left
  clear_pending_ = true;
}

// Keeps one range per row, so marking 2..5 and then 10..12 leaves 2..12; draw_row() compares the
// cells in between and skips those already right. An empty range is replaced and not widened, or
// its stale ends would be included.
void OutputWriter::mark(int row, int lo, int hi) {
  const std::size_t r = static_cast<std::size_t>(row);
  if (dirty_lo_[r] == dirty_hi_[r]) {
    dirty_lo_[r] = static_cast<uint16_t>(lo);
    dirty_hi_[r] = static_cast<uint16_t>(hi);
  } else {
    dirty_lo_[r] = std::min(dirty_lo_[r], static_cast<uint16_t>(lo));
    dirty_hi_[r] = std::max(dirty_hi_[r], static_cast<uint16_t>(hi));
  }
}

// No rows are marked because flush() marks all of them when it carries out the pending clear. A
// put() between this call and the flush survives, since the erase comes before the drawing.
void OutputWriter::clear() {
  std::fill(target_.begin(), target_.end(), Look{U' ', kAny, kDefaultBg, 0});
  clear_pending_ = true;
}

void OutputWriter::put(int row, int col, std::span<const TermCell> cells) {
  if (row < 0 || row >= rows_) return;
  // Clips to the row: five cells put at column -2 become columns 0 to 2, taken from cells[2] to
  // cells[4].
  const int lo = std::max(col, 0), hi = std::min(col + static_cast<int>(cells.size()), cols_);
  if (lo >= hi) return;
  for (int c = lo; c < hi; ++c) target(row, c) = look_of(cells[static_cast<std::size_t>(c - col)]);
  mark(row, lo, hi);
}

void OutputWriter::cursor(bool visible, int row, int col, CursorStyle style) {
  // A position outside the screen counts as a hidden cursor, so flush() never moves to an invalid
  // address.
  want_visible_ = visible && row >= 0 && row < rows_ && col >= 0 && col < cols_;
  want_row_ = row;
  want_col_ = col;
  want_style_ = style;
}

// Reduces a cell to what can be seen, so that equal looks need no output. Reverse video becomes an
// exchange of the colours and is not kept as an attribute.
OutputWriter::Look OutputWriter::look_of(const TermCell& cell) const {
  int fg = kDefaultFg, bg = kDefaultBg;
  if (mode_ != ColorMode::None) fg = cell.style.fg & 15, bg = cell.style.bg & 15;
  if (cell.style.flags & look::kReverse) std::swap(fg, bg);
  Look l{cell.ch, static_cast<uint8_t>(fg), static_cast<uint8_t>(bg),
         static_cast<uint8_t>(cell.style.flags & (look::kBold | look::kBlink))};
  // Foreground and bold do not show on a blank. Dropping them makes blanks that differ only in
  // these compare equal.
  if (l.ch == U' ') l.fg = kAny, l.attrs &= ~look::kBold;
  return l;
}

// The counterpart of look_of() for a pen: what a character looks like when written with it. Both
// must normalise blanks and reverse video alike, or a cell just drawn would not compare equal to
// its target.
OutputWriter::Look OutputWriter::look_with(char32_t ch, const Pen& pen) const {
  int fg = pen.fg < 0 ? kDefaultFg : pen.fg, bg = pen.bg < 0 ? kDefaultBg : pen.bg;
  if (pen.rev) std::swap(fg, bg);
  Look l{ch, static_cast<uint8_t>(fg), static_cast<uint8_t>(bg),
         static_cast<uint8_t>((pen.bold ? look::kBold : 0) | (pen.blink ? look::kBlink : 0))};
  if (l.ch == U' ') l.fg = kAny, l.attrs &= ~look::kBold;
  return l;
}

const std::string& OutputWriter::colour_param(bool background, int colour) {
  std::string& p = colour_params_[background][colour & 15];
  if (p.empty()) {
    p = param(background ? caps_.setab : caps_.setaf, colour & 15);
    // Keeps only the parameters, so "\x1b[31m" (5 bytes) becomes "31" and can be joined with
    // others by semicolons.
    if (ecma_sgr_ && is_sgr(p)) p = p.substr(2, p.size() - 3);
  }
  return p;
}

// Starts with parameter 0 and so reaches the pen from any state, known or not. The text depends on
// the target pen alone, which is why it can be cached.
const std::string& OutputWriter::ecma_reset(const Pen& to) {
  std::string& s = reset_sgr_[pen_index(to.fg, to.bg, to.bold, to.rev, to.blink)];
  if (s.empty()) {
    s = "\x1b[0";
    if (to.bold) s += ";1";
    if (to.rev) s += ";7";
    if (to.blink) s += ";5";
    if (to.fg >= 0) s += ';' + colour_param(false, to.fg);
    if (to.bg >= 0) s += ';' + colour_param(true, to.bg);
    s += 'm';
  }
  return s;
}

// The parameters that change the pen from pen_ to `to`: their length, and
// with `out` the sequence itself.
std::size_t OutputWriter::ecma_step(const Pen& to, std::string* out) {
  // Static because parts[] holds pointers to these strings.
  static const std::string k1 = "1", k22 = "22", k7 = "7", k27 = "27", k5 = "5", k25 = "25", k39 = "39", k49 = "49";
  const Pen& p = pen_;
  const std::string* parts[5];
  int n = 0;
  if (p.bold != to.bold) parts[n++] = to.bold ? &k1 : &k22;
  if (p.rev != to.rev) parts[n++] = to.rev ? &k7 : &k27;
  if (p.blink != to.blink) parts[n++] = to.blink ? &k5 : &k25;
  if (p.fg != to.fg) parts[n++] = to.fg >= 0 ? &colour_param(false, to.fg) : &k39;
  if (p.bg != to.bg) parts[n++] = to.bg >= 0 ? &colour_param(true, to.bg) : &k49;
  // ESC, '[' and 'm' make 3, plus a semicolon between parameters. Bold on and foreground "31" give
  // 3+1+1+2 = 7, the size of "\x1b[1;31m".
  std::size_t length = 3 + (n > 0 ? static_cast<std::size_t>(n - 1) : 0);
  for (int i = 0; i < n; ++i) length += parts[i]->size();
  if (out) {
    *out += "\x1b[";
    for (int i = 0; i < n; ++i) {
      if (i) *out += ';';
      *out += *parts[i];
    }
    *out += 'm';
  }
  return length;
}

// Must choose exactly as append_sgr() does, since put_char() and erase_or_write() decide by this
// length and then send through the other.
std::size_t OutputWriter::sgr_length(const Pen& to) {
  if (pen_known_ && to == pen_) return 0;
  if (!ecma_sgr_) return other_sgr(to).size();
  const std::size_t reset = ecma_reset(to).size();
  if (!pen_known_) return reset;
  return std::min(ecma_step(to, nullptr), reset);
}

void OutputWriter::append_sgr(const Pen& to) {
  if (pen_known_ && to == pen_) return;
  if (!ecma_sgr_) {
    out_ += other_sgr(to);
    return;
  }
  const std::string& reset = ecma_reset(to);
  if (pen_known_ && ecma_step(to, nullptr) < reset.size()) ecma_step(to, &out_);
  else out_ += reset;
}

std::string OutputWriter::other_sgr(const Pen& to) const {
  // Whatever the terminal's spelling: switching anything off is a reset.
  const Pen& p = pen_;
  // sgr0 also drops what should stay, so after a reset each wanted attribute and colour is sent
  // again: going from bold red to plain red sends sgr0 and then setaf.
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

// Expands a one-parameter capability once per value. An argument beyond the table goes to
// scratch_, so that reference holds only until the next such expansion.
const std::string& OutputWriter::one(Expanded& e, int a) {
  if (a < 0 || static_cast<std::size_t>(a) >= e.text.size()) return scratch_ = param(*e.cap, a);
  const std::size_t i = static_cast<std::size_t>(a);
  if (!e.made[i]) {
    e.text[i] = param(*e.cap, a);
    e.made[i] = 1;
  }
  return e.text[i];
}

const std::string& OutputWriter::cup(int row, int col) {
  const std::size_t i = static_cast<std::size_t>(row) * cols_ + col;
  // The column must be checked as well as the row: column cols_ would otherwise share the index of
  // column 0 in the next row.
  if (row < 0 || col < 0 || row >= rows_ || col >= cols_) return scratch_ = param(caps_.cup, row, col);
  if (!cup_.made[i]) {
    cup_.text[i] = param(caps_.cup, row, col);
    cup_.made[i] = 1;
  }
  return cup_.text[i];
}

// Adds the shortest motion from column `from` to `col` to m. When the terminal offers none, it
// returns false and leaves m as it was.
bool OutputWriter::along(Motion& m, int row, int from, int col) {
  if (from == col) return true;
  Motion best;
  bool found = false;
  auto consider = [&](const Motion& c) {
    if (!found || c.length < best.length) best = c, found = true;
  };
  auto with = [](const std::string& s, int times = 1) {
    Motion c;
    c.add(s, times);
    return c;
  };
  if (col < from) {
    const int n = from - col;
    if (!caps_.cub1.empty() && n <= 4) consider(with(caps_.cub1, n));
    if (!caps_.cub.empty()) consider(with(one(cub_, n)));
  } else {
    const int n = col - from;
    if (!caps_.cuf.empty()) consider(with(one(cuf_, n)));
    if (!caps_.cuf1.empty() && n <= 2) consider(with(caps_.cuf1, n));
    if (row == cur_row_ && n <= 4) {
      // Writing the cells in between again, when the attributes at hand are theirs.
      Motion c;
      // Rewriting is allowed only if each cell passed is known and looks exactly as the current
      // pen would draw it. Stepping over "ab" this way costs 2 bytes, against 4 for "\x1b[2C".
      bool same = pen_known_;
      for (int x = from; x < col && same; ++x) {
        const Look& l = shown(row, x);
        same = l.ch != kUnknown && l == look_with(l.ch, pen_);
        c.length += utf8_length(l.ch);
      }
      c.piece[c.count++] = {nullptr, 1, from, col};
      if (same) consider(c);
    }
  }
  if (!caps_.hpa.empty()) consider(with(one(hpa_, col)));
  if (!caps_.cr.empty()) {
    if (col == 0) {
      consider(with(caps_.cr));
    } else if (!caps_.cuf.empty()) {
      // From column 0 the distance equals the column. Going from 110 to 5, "\r\x1b[5C" takes 5
      // bytes where "\x1b[105D" takes 6.
      Motion c = with(caps_.cr);
      c.add(one(cuf_, col));
      consider(c);
    }
  }
  if (!found) return false;
  for (int i = 0; i < best.count; ++i) m.piece[m.count++] = best.piece[i];
  m.length += best.length;
  return true;
}

// Only works out the motion and sends nothing, so erase_or_write() can ask for its cost before
// deciding. An empty motion means the cursor is already there.
OutputWriter::Motion OutputWriter::plan(int row, int col) {
  Motion m;
  if (cur_known_ && row == cur_row_ && col == cur_col_) return m;
  bool found = false;
  if (cur_known_ && row == cur_row_) {
    found = along(m, row, cur_col_, col);
  } else if (cur_known_) {
    // Up or down in the column first (a line feed only moves down: output
    // processing is off), then along the new row.
    const int n = row - cur_row_;
    if (n > 0 && caps_.cud1 == "\n" && n <= 4) m.add(caps_.cud1, n);
    else if (n < 0 && !caps_.cuu1.empty() && -n <= 4) m.add(caps_.cuu1, -n);
    else if (n < 0 && !caps_.cuu.empty()) m.add(one(cuu_, -n));
    if (!caps_.vpa.empty()) {
      const std::string& vpa = one(vpa_, row);
      // The absolute row replaces the steps when it is shorter, or when no vertical step was
      // available at all.
      if (m.count == 0 || vpa.size() < m.length) m = Motion{}, m.add(vpa);
    }
    found = m.count > 0 && along(m, row, cur_col_, col);
  }
  // A motion shorter than any address needs no address expanded.
  if (found && m.length < cup_floor_) return m;
  Motion address;
  address.add(cup(row, col));
  // Without a known cursor or a relative way, the full address is the answer; it also wins a tie.
  return found && m.length < address.length ? m : address;
}

void OutputWriter::append(const Motion& m, int row) {
  for (int i = 0; i < m.count; ++i) {
    const Motion::Piece& p = m.piece[i];
    if (p.s) {
      for (int k = 0; k < p.times; ++k) out_ += *p.s;
    } else {
      // A piece without a string stands for cells to write again, read from the shown grid.
      for (int c = p.from; c < p.to; ++c) pc::append_utf8(out_, shown(row, c).ch);
    }
  }
}

void OutputWriter::go(int row, int col) {
  append(plan(row, col), row);
  cur_row_ = row;
  cur_col_ = col;
  cur_known_ = true;
}

void OutputWriter::set_pen(const Pen& pen) {
  append_sgr(pen);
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
    // Without colours a look still tells reverse video by its exchanged defaults. A blank has lost
    // its foreground, so its background has to tell.
    bool reversed = blank ? t.bg == kDefaultFg : t.fg == kDefaultBg;
    candidates[n++] = Pen{-1, -1, blank ? pen_known_ && pen_.bold : bold, reversed, blink};
  } else if (!blank) {
    candidates[n++] = Pen{t.fg, t.bg, bold, false, blink};
    // 15 on 4 can also be sent as 4 on 15 with reverse video, which costs nothing if the pen is
    // already set that way.
    if (can_reverse && (mode_ == ColorMode::Sixteen || !bold)) candidates[n++] = Pen{t.bg, t.fg, bold, true, blink};
  } else {
    // Any foreground will do under a blank, so the pen's own is kept to avoid a change; 7 is used
    // when there is none.
    int fg = pen_known_ && pen_.fg >= 0 ? pen_.fg : 7;
    bool keep_bold = pen_known_ && pen_.bold;
    candidates[n++] = Pen{fg, t.bg, keep_bold, false, blink};
    if (can_reverse && pen_known_ && pen_.bg >= 0 && (mode_ == ColorMode::Sixteen || !keep_bold))
      candidates[n++] = Pen{t.bg, pen_.bg, keep_bold, true, blink};
  }
  const Pen* best = &candidates[0];
  std::size_t best_cost = sgr_length(*best);
  for (int i = 1; i < n && best_cost > 0; ++i) {
    std::size_t cost = sgr_length(candidates[i]);
    if (cost < best_cost) best = &candidates[i], best_cost = cost;
  }
  // The motion must come before the pen change: plan() may have chosen to rewrite cells in the pen
  // still in force.
  go(row, col);
  set_pen(*best);
  pc::append_utf8(out_, t.ch);
  // Records the look the chosen pen gives, which for a reversed candidate is the same as for the
  // direct one.
  shown(row, col) = look_with(t.ch, pen_);
  if (col + 1 >= cols_) cur_known_ = false;  // at the margin: where the cursor is depends on the terminal
  else cur_col_ = col + 1;
}

// Draws at least the cell at col and moves col past everything it dealt with, trying an erase
// first, then a repeat, then the single character.
void OutputWriter::erase_or_write(int row, int& col) {
  const Look t = target(row, col);
  // An erase leaves plain blanks, in the default background or, with bce, in the pen's. Blinking
  // blanks and other backgrounds have to be written.
  bool erasable = t.fg == kAny && !(t.attrs & look::kBlink) &&
                  (t.bg == kDefaultBg || (caps_.bce && mode_ != ColorMode::None && t.bg < 16));
  if (erasable) {
    int end = col, changed = 0;
    while (end < cols_ && target(row, end) == t) {
      // Only cells that differ count towards the gain, because drawing them singly would skip the
      // others.
      if (shown(row, end) != t) ++changed;
      ++end;
    }
    Pen pen{-1, t.bg == kDefaultBg ? -1 : t.bg, false, false, false};
    if (pen.bg >= 0) pen.fg = pen_known_ && pen_.fg >= 0 ? pen_.fg : 7;
    const std::string* erase = nullptr;
    // Erasing to the end of the line needs no move afterwards; ECH is charged 4 bytes for one.
    // With cursor and pen in place, nine blanks pass for "\x1b[9X" since 4+4 < 9, and eight do
    // not.
    if (end == cols_ && !caps_.el.empty()) erase = &caps_.el;
    else if (changed >= 6 && !caps_.ech.empty()) erase = &one(ech_, end - col);
    // Worth it when shorter than the blanks themselves (and, for ECH, the move past them).
    if (erase && !erase->empty() &&
        plan(row, col).length + sgr_length(pen) + erase->size() + (end == cols_ ? 0 : 4) <
            static_cast<std::size_t>(changed)) {
      go(row, col);
      set_pen(pen);
      // Neither erase moves the cursor, so the position recorded by go() stays valid.
      out_ += *erase;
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
    const int times = end - col - 1;
    // The repeat must be shorter than the characters it replaces. Five repeats cost 4 bytes and
    // pass, four also cost 4 and do not, so the shortest run handled here is six cells.
    const std::size_t rep_length = 3 + (times >= 100 ? 3 : times >= 10 ? 2 : 1);  // CSI n b
    if (end - col >= 3 && rep_length < static_cast<std::size_t>(times)) {
      // Nothing may be sent between the character and the repeat, which applies to the character
      // just written.
      put_char(row, col, t);
      out_ += "\x1b[";
      out_ += std::to_string(times);
      out_ += 'b';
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
  const std::size_t r = static_cast<std::size_t>(row);
  const int hi = dirty_hi_[r];
  // erase_or_write() advances c, possibly beyond hi, since a run may reach past the dirty range.
  for (int c = dirty_lo_[r]; c < hi;) {
    if (shown(row, c) == target(row, c)) {
      ++c;
      continue;
    }
    erase_or_write(row, c);
  }
}

// Moves rows top up to but not including bottom, upwards for positive n. Only the shown grid
// follows, and only the incoming rows are marked, so the caller must put() the region's new
// contents afterwards.
void OutputWriter::scroll(int top, int bottom, int n) {
  top = std::max(top, 0);
  bottom = std::min(bottom, rows_);
  const int height = bottom - top, k = n < 0 ? -n : n;
  // Worth it while some rows stay; an unknown screen is drawn whole anyway.
  if (clear_pending_ || n == 0 || height - k < 2 || caps_.csr.empty() || caps_.ind.empty() || caps_.ri.empty())
    return;
  // csr takes the last row inclusively, hence bottom - 1. A line feed at the region's bottom
  // scrolls it up and a reverse index at its top scrolls it down, so the cursor goes to that edge
  // first.
  out_ += param(caps_.csr, top, bottom - 1);
  out_ += n > 0 ? cup(bottom - 1, 0) + repeat(caps_.ind, k) : cup(top, 0) + repeat(caps_.ri, k);
  out_ += param(caps_.csr, 0, rows_ - 1);
  cur_known_ = false;  // setting the region homes the cursor on some terminals, not on others
  const auto row_at = [&](int r) { return shown_.begin() + static_cast<std::ptrdiff_t>(r) * cols_; };
  // The ranges overlap, so the copy direction follows the movement. With rows 0 to 23 and n = 3,
  // rows 3 to 23 land on 0 to 20 and rows 21 to 23 become unknown.
  if (n > 0) std::copy(row_at(top + k), row_at(bottom), row_at(top));
  else std::copy_backward(row_at(top), row_at(bottom - k), row_at(bottom));
  const int fresh = n > 0 ? bottom - k : top;  // the rows that came in show nothing known
  std::fill(row_at(fresh), row_at(fresh + k), Look{kUnknown, 0, 0, 0});
  for (int r = fresh; r < fresh + k; ++r) mark(r, 0, cols_);
}

void OutputWriter::flush() {
  if (clear_pending_ && rows_ > 0 && cols_ > 0) {
    // The reset comes before the clear so that the erase does not use a leftover background, and
    // it gives the later pen choices a known start.
    out_ += caps_.sgr0;
    pen_ = Pen{};
    pen_known_ = true;
    // Where the terminal erases in the current background, the screen is
    // cleared in the colour most cells have.
    uint8_t fill = kDefaultBg;
    if (caps_.bce && mode_ != ColorMode::None) {
      // Slots 0 to 15 are colours and 17 is the default background. On a tie the lowest index
      // wins.
      std::array<int, 18> count{};
      for (const Look& l : target_) ++count[l.bg < 18 ? l.bg : kDefaultBg];
      fill = static_cast<uint8_t>(std::max_element(count.begin(), count.end()) - count.begin());
      if (fill < 16) set_pen(Pen{-1, fill, false, false, false});
      else fill = kDefaultBg;
    }
    out_ += caps_.clear;
    // Blanks in the fill colour now equal their targets, so although all rows are marked, only the
    // remaining cells are drawn.
    std::fill(shown_.begin(), shown_.end(), Look{U' ', kAny, fill, 0});
    for (int r = 0; r < rows_; ++r) mark(r, 0, cols_);
    cur_row_ = cur_col_ = 0;
    cur_known_ = true;
    clear_pending_ = false;
  }
  // Hidden before the drawing starts, so the cursor is not seen moving through the changed cells.
  if (!want_visible_ && cursor_shown_ != 0 && !caps_.civis.empty()) {
    out_ += caps_.civis;
    cursor_shown_ = 0;
  }
  for (int r = 0; r < rows_; ++r) {
    const std::size_t i = static_cast<std::size_t>(r);
    if (dirty_lo_[i] == dirty_hi_[i]) continue;
    draw_row(r);
    dirty_lo_[i] = dirty_hi_[i] = 0;
  }
  if (want_visible_) {
    // Comes after the rows, since drawing them leaves the cursor wherever the last change ended.
    go(want_row_, want_col_);
    if (cursor_shown_ != 1) {
      out_ += caps_.cnorm;
      cursor_shown_ = 1;
    }
    const int style = static_cast<int>(want_style_);
    if (style != style_shown_) {
      out_ += style_[style];
      style_shown_ = style;
    }
  }
  if (bell_) {
    out_ += caps_.bel.empty() ? std::string("\a") : caps_.bel;
    bell_ = false;
  }
  if (!out_.empty()) {
    // The sink is called at most once per flush and not for empty output. The buffer is cleared
    // right after, so the sink must not keep the view.
    sink_(out_);
    out_.clear();
  }
}

}  // namespace term
