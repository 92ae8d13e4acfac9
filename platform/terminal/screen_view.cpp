/*
 * Turns the emulated text page into terminal cells and passes changed ones to a Surface. The free
 * functions hold no state: they map bytes to cells, choose the visible part from the size, focus
 * and previous layout, and convert positions both ways. ScreenView keeps what lets a frame be a
 * difference from the last one: the layout, the drawn cursor and a copy of the page bytes.
 * present() settles the layout first, then sends rows through send_changes() and send(), places
 * the cursor, updates the copy and flushes. resize() and invalidate() only make the next present()
 * repaint everything.
 */
#include "platform/terminal/screen_view.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/cp437.h"

namespace term {

namespace {

// Perceived brightness of the PC colours (CGA palette), for the mapping
// without colours: a background brighter than its text shows reversed.
constexpr std::array<int, 16> kLuma = {0, 19, 99, 119, 50, 70, 100, 170, 85, 104, 194, 214, 136, 155, 236, 255};

}  // namespace

// The two numberings differ in that the red and blue bits are swapped; bit 3, brightness, is kept.
// For example 12 gives kAnsi[4] | 8 = 9. Bits above the low four are dropped.
uint8_t terminal_color(uint8_t pc_color) {
  static constexpr std::array<uint8_t, 8> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7};
  return static_cast<uint8_t>(kAnsi[pc_color & 7] | (pc_color & 8));
}

// For example attribute 0x1E is foreground 14 on background 1. Sixteen gives 11 on 4, Eight gives
// 3 on 4 with kBold, and None gives kBold alone, since 236 is brighter than 19.
TermCell map_cell(uint8_t ch, uint8_t attr, bool blink, ColorMode mode) {
  TermCell cell;
  cell.ch = pc::cp437_shown(ch);
  uint8_t fg = attr & 0x0F;
  uint8_t bg = attr >> 4;
  // With blink on, bit 7 is no longer part of the colour: 0x9E becomes a blinking cell on
  // background 1, not a cell on background 9. This must come before the modes below, which compare
  // and map the reduced background.
  if (blink) {
    if (bg & 8) cell.style.flags |= look::kBlink;
    bg &= 7;
  }
  switch (mode) {
    case ColorMode::Sixteen:
      cell.style.fg = terminal_color(fg);
      cell.style.bg = terminal_color(bg);
      break;
    // Brightness of the foreground survives as kBold; a bright background has no such flag and
    // falls to its dark form.
    case ColorMode::Eight:
      cell.style.fg = terminal_color(fg & 7);
      cell.style.bg = terminal_color(bg & 7);
      if (fg & 8) cell.style.flags |= look::kBold;
      break;
    case ColorMode::None:
      if (fg == bg) {
        cell.ch = U' ';  // text in its own background colour cannot be seen
        cell.style.flags &= look::kBlink;
        break;
      }
      // 0x70 is black on light grey: 170 > 0, so it shows reversed.
      if (kLuma[bg] > kLuma[fg]) cell.style.flags |= look::kReverse;
      // Colour 8, the bright black, stays plain; only 9 to 15 become bold.
      if (fg > 8) cell.style.flags |= look::kBold;
      break;
  }
  return cell;
}

// The size of `out` sets how many cells are read. The caller must keep `col` plus that size within
// the row, or the cells run on into the next one.
void map_row(std::span<const uint8_t, pc::kPageBytes> page, int row, int col, bool blink, ColorMode mode,
             std::span<TermCell> out) {
  const uint8_t* cell = page.data() + (row * pc::kCols + col) * 2;
  for (TermCell& c : out) {
    c = map_cell(cell[0], cell[1], blink, mode);
    cell += 2;
  }
}

Frame frame_of(const pc::Display& display, ColorMode mode) {
  Frame f(pc::kRows, pc::kCols);
  int page = display.displayed_page();
  if (!display.has_text_buffer()) return f;
  for (int r = 0; r < pc::kRows; ++r)
    map_row(display.page(page), r, 0, display.blink(), mode, std::span(&f.at(r, 0), pc::kCols));
  // The cell is replaced only while the page still holds the character and attribute the cursor
  // was drawn with. If something has been written over it since, the page's own bytes are shown.
  if (auto t = display.text_cursor(); t && t->drawn && t->cell.row < pc::kRows && t->cell.col < pc::kCols &&
                                       display.char_at(page, t->cell.row, t->cell.col) == t->ch &&
                                       display.attr_at(page, t->cell.row, t->cell.col) == t->attr)
    f.at(t->cell.row, t->cell.col) = map_cell(t->plain_ch, t->plain_attr, display.blink(), mode);
  if (auto focus = display.focus(); focus && focus->cursor) {
    f.cursor_visible = true;
    f.cursor_row = focus->cursor->row;
    f.cursor_col = focus->cursor->col;
  }
  return f;
}

std::string too_small_message(int rows, int cols) {
  return "Das Fenster ist zu klein (jetzt " + std::to_string(cols) + " x " + std::to_string(rows) +
         "): bitte auf mindestens 40 x 10 Zeichen vergrößern, ganz zu sehen ist das Programm ab 80 x 25. "
         "Alt+X beendet das Programm.";
}

Frame too_small_frame(int rows, int cols) {
  Frame f(rows > 0 ? rows : 0, cols > 0 ? cols : 0);
  if (f.rows == 0 || f.cols == 0) return f;
  // Word-wrapped from the top left, so that it can be read in any width.
  std::u32string text;
  // Going through the code page leaves one element per cell, so an umlaut counts as one column
  // when wrapping, not as its two UTF-8 bytes.
  for (unsigned char c : pc::cp437_from_utf8(too_small_message(rows, cols))) text += pc::cp437_to_unicode(c);
  int row = 0;
  std::size_t pos = 0;
  while (pos < text.size() && row < f.rows) {
    std::size_t len = std::min<std::size_t>(f.cols, text.size() - pos);
    // The search includes the character just past the row, so words that fill it exactly stay. At
    // 11 columns "Das Fenster" fits whole; at 10 the space found is at 3 and only "Das" is placed.
    // A word longer than the row is cut at its width.
    if (pos + len < text.size()) {
      std::size_t space = text.rfind(U' ', pos + len);
      if (space != std::u32string::npos && space > pos) len = space - pos;
    }
    for (std::size_t i = 0; i < len; ++i) f.at(row, static_cast<int>(i)).ch = text[pos + i];
    pos += len;
    while (pos < text.size() && text[pos] == U' ') ++pos;
    ++row;
  }
  return f;
}

namespace {

// The origin of a span of `span` cells out of `total` that keeps the cells
// [first, last] and `margin` cells either side in view (the start of them
// where they do not fit), moved as little as possible; `jump`: a move
// leaves three quarters of the span ahead of a single cell in the
// direction it went, so that typing along a line moves the window seldom.
int follow_axis(int origin, int span, int total, std::optional<std::pair<int, int>> range, int margin, bool jump) {
  if (span >= total) return 0;
  if (range) {
    const auto [first, last] = *range;
    // The margin stops at the edges, so a cell in the first or last column does not ask for cells
    // beyond the screen.
    int lo = std::max(first - margin, 0), hi = std::min(last + margin, total - 1);
    // Too wide a range gives up its end: cells 10 to 60 with margin 2 and span 40 become 8 to 47,
    // and an origin of 0 moves to 8.
    if (hi - lo + 1 > span) hi = lo + span - 1;
    // With `jump`, span 40 and origin 0, a cell at 38 needs column 40 in view, so the origin
    // becomes 38 - 10 = 28.
    if (lo < origin) origin = jump ? first - span * 3 / 4 : lo;
    else if (hi > origin + span - 1) origin = jump ? first - span / 4 : hi - span + 1;
  }
  // Needed without a range too: an origin of 40 from a span of 40 comes back to 20 when the span
  // grows to 60 of 80. It also catches jumps that overshoot an edge.
  return std::clamp(origin, 0, total - span);
}

}  // namespace

Layout follow(const Layout& before, int term_rows, int term_cols, const std::optional<pc::Focus>& focus,
              bool message) {
  Layout l;
  if (term_rows < kMinRows || term_cols < kMinCols) {
    l.kind = Layout::Kind::TooSmall;
    l.rows = l.cols = 0;
    return l;
  }
  // Both directions must fit. A terminal of 30 x 70 still gets a window, with all 25 rows and a
  // shifting left edge.
  if (term_rows >= pc::kRows && term_cols >= pc::kCols) return l;
  l.kind = Layout::Kind::Window;
  l.cols = std::min(term_cols, pc::kCols);
  std::optional<std::pair<int, int>> rows, cols;
  bool single = false;
  if (focus) {
    const pc::CellArea& a = focus->area;
    // An area of zero rows or columns counts as one cell, so that the range does not end before it
    // starts.
    rows = std::pair{int{a.row}, a.row + std::max(int{a.rows}, 1) - 1};
    cols = std::pair{int{a.col}, a.col + std::max(int{a.cols}, 1) - 1};
    single = a.rows <= 1 && a.cols <= 1;
  }
  // The message line keeps the terminal's last row, unless the focus is on it.
  l.message = message && term_rows < pc::kRows && !(rows && rows->second >= pc::kRows - 1);
  l.rows = std::min(term_rows, pc::kRows) - (l.message ? 1 : 0);
  // With the message line pinned below, the window scrolls over the other 24 rows only, so row 25
  // cannot appear twice.
  int shown_rows = l.message ? pc::kRows - 1 : pc::kRows;
  // Only a previous window has an origin worth keeping; after the other kinds the search starts
  // from the top left.
  int prev_top = before.kind == Layout::Kind::Window ? before.top : 0;
  int prev_left = before.kind == Layout::Kind::Window ? before.left : 0;
  l.top = follow_axis(prev_top, l.rows, shown_rows, rows, 1, false);
  l.left = follow_axis(prev_left, l.cols, pc::kCols, cols, 2, single);
  return l;
}

std::optional<pc::CursorPos> screen_cell(const Layout& l, int row, int col) {
  if (l.kind == Layout::Kind::TooSmall) return std::nullopt;
  int r = row, c = col;
  if (l.kind == Layout::Kind::Window) {
    // The pinned message row is drawn from screen column 0, so `left` is not added there.
    if (l.message && row >= l.rows) r = pc::kRows - 1;
    else r = row + l.top, c = col + l.left;
  }
  // Positions past the drawn area land on the nearest edge cell: (28, 90) on a large terminal
  // becomes (24, 79).
  r = std::clamp(r, 0, pc::kRows - 1);
  c = std::clamp(c, 0, pc::kCols - 1);
  return pc::CursorPos{static_cast<uint8_t>(r), static_cast<uint8_t>(c)};
}

std::optional<pc::CursorPos> terminal_cell(const Layout& l, int row, int col) {
  auto at = [](int r, int c) { return pc::CursorPos{static_cast<uint8_t>(r), static_cast<uint8_t>(c)}; };
  switch (l.kind) {
    case Layout::Kind::TooSmall: return std::nullopt;
    case Layout::Kind::Whole: return at(row, col);
    case Layout::Kind::Window: break;
  }
  // Must come before the window test, which would reject this row: with a message, the window ends
  // above it.
  if (l.message && row == pc::kRows - 1) {
    if (col >= l.cols) return std::nullopt;
    return at(l.rows, col);
  }
  if (row < l.top || row >= l.top + l.rows || col < l.left || col >= l.left + l.cols) return std::nullopt;
  return at(row - l.top, col - l.left);
}

bool shows_message(const pc::Display& display) {
  // A message has words; the frames and shadows that masks draw down there have none.
  auto page = display.page(display.displayed_page());
  // Only the character bytes are read, so words hidden by their colours count as well.
  for (int c = 0; c < pc::kCols; ++c) {
    uint8_t ch = page[((pc::kRows - 1) * pc::kCols + c) * 2];
    bool letter = (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
                  (ch >= 0x80 && ch <= 0xA5) || ch == 0xE1;  // the code page's accented letters and ß
    if (letter) return true;
  }
  return false;
}

std::string frame_text(const Frame& frame) {
  std::string out;
  for (int r = 0; r < frame.rows; ++r) {
    if (r) out += '\n';
    for (int c = 0; c < frame.cols; ++c) pc::append_utf8(out, frame.at(r, c).ch);
  }
  return out;
}

// Even if the layout's kind stays the same, a new size needs a repaint: the clear removes old
// cells, and the too-small message names the size.
void ScreenView::resize(int rows, int cols) {
  if (rows == rows_ && cols == cols_) return;
  rows_ = rows;
  cols_ = cols;
  valid_ = false;
}

// The layout, blink, text and cursor members must be stored before any row goes out, because
// send() reads them. sent_ is updated only after the rows, since send_changes() compares against
// it.
void ScreenView::present(const pc::Display& display) {
  const int page_no = display.displayed_page();
  const auto page = display.page(page_no);
  pc::Display::Damage damage = display.take_damage(page_no);
  const bool text = display.has_text_buffer(), blink = display.blink();
  const std::optional<pc::Focus> focus = display.focus();
  // The message line is looked at again only when it was written.
  if (!valid_ || page_no != page_ || text != text_ || damage.row(pc::kRows - 1))
    message_ = text && shows_message(display);
  Layout layout = follow(layout_, rows_, cols_, focus, message_);

  // Has to be worked out before the members are overwritten below. Any of these changes alters how
  // cells look or where they stand without their bytes being damaged.
  bool all = !valid_ || layout != layout_ || blink != blink_ || text != text_ || page_no != page_;
  if (!valid_ || layout.kind != layout_.kind) {
    surface_.clear();  // what lay outside the new layout must go
  } else if (layout.kind == Layout::Kind::Window && layout.top != layout_.top && layout.left == layout_.left &&
             layout.rows == layout_.rows && layout.message == layout_.message) {
    // Going from top 3 to 5 scrolls up by 2. This only saves output: the layout changed, so `all`
    // is set and every window row is put regardless, which is why a Surface may ignore it.
    surface_.scroll(0, layout.rows, layout.top - layout_.top);  // the window moved up or down
  }
  layout_ = layout;
  valid_ = true;
  blink_ = blink;
  text_ = text;
  page_ = page_no;
  // The cells of the drawn text cursor, where it was and where it is, look
  // other than their bytes say: they are looked at again.
  mark_hint_cell(damage);
  hint_ = display.text_cursor();
  if (hint_ && !hint_->drawn) hint_.reset();
  mark_hint_cell(damage);

  std::optional<pc::CursorPos> cursor;  // the terminal cell of the terminal's cursor
  switch (layout.kind) {
    case Layout::Kind::TooSmall: {
      if (all) {
        Frame f = too_small_frame(rows_, cols_);
        for (int r = 0; r < f.rows; ++r) surface_.put(r, 0, std::span(&f.at(r, 0), static_cast<std::size_t>(f.cols)));
      }
      break;
    }
    case Layout::Kind::Whole:
      for (int r = 0; r < pc::kRows; ++r) {
        if (all) send(r, page, r, 0, pc::kCols);
        else if (damage.row(r)) send_changes(r, page, r, damage.lo[r], damage.hi[r]);
      }
      if (focus && focus->cursor) cursor = focus->cursor;
      break;
    case Layout::Kind::Window: {
      // Cuts the damage to the visible columns: 30 to 50 in a window of 20 columns from 20 leaves
      // 30 to 40.
      auto rows = [&](int term_row, int screen_row, int left, int cols) {
        if (all) return send(term_row, page, screen_row, left, cols);
        const int lo = std::max<int>(damage.lo[screen_row], left);
        const int hi = std::min<int>(damage.hi[screen_row], left + cols);
        if (lo < hi) send_changes(term_row, page, screen_row, lo, hi);
      };
      for (int r = 0; r < layout.rows; ++r) rows(r, layout.top + r, layout.left, layout.cols);
      if (layout.message) rows(layout.rows, pc::kRows - 1, 0, layout.cols);
      if (focus && focus->cursor) cursor = terminal_cell(layout, focus->cursor->row, focus->cursor->col);
      break;
    }
  }
  CursorStyle style = CursorStyle::Default;
  if (display.text_cursor()) style = focus->overwrite ? CursorStyle::Block : CursorStyle::Bar;
  surface_.cursor(cursor.has_value(), cursor ? cursor->row : 0, cursor ? cursor->col : 0, style);
  // Bytes outside the window are recorded as well though they were not put. That works because a
  // moved window sets `all`, which sends without comparing.
  if (all) {
    std::memcpy(sent_.data(), page.data(), sent_.size());
  } else {
    for (int r = 0; r < pc::kRows; ++r)
      if (damage.row(r)) {
        const std::size_t at = (static_cast<std::size_t>(r) * pc::kCols + damage.lo[r]) * 2;
        std::memcpy(sent_.data() + at, page.data() + at, static_cast<std::size_t>(damage.hi[r] - damage.lo[r]) * 2);
      }
  }
  surface_.flush();
}

// Adds to the caller's damage only. present() calls it before and after replacing hint_, so both
// the cell the cursor left and the one it entered are covered.
void ScreenView::mark_hint_cell(pc::Display::Damage& damage) const {
  if (!hint_) return;
  const int r = hint_->cell.row, c = hint_->cell.col;
  if (r >= pc::kRows || c >= pc::kCols) return;
  damage.add(r, c, c + 1);
}

void ScreenView::send_changes(int term_row, std::span<const uint8_t, pc::kPageBytes> page, int screen_row, int lo,
                              int hi) {
  // Only what differs from what was sent, and the drawn cursor's cell; the
  // surface drops what turns out to look the same.
  const std::size_t base = static_cast<std::size_t>(screen_row) * pc::kCols * 2;
  const uint16_t* now = reinterpret_cast<const uint16_t*>(page.data() + base);
  const uint16_t* was = reinterpret_cast<const uint16_t*>(sent_.data() + base);
  const int hint_col = hint_ && hint_->cell.row == screen_row ? hint_->cell.col : -1;
  // One run spans the first to the last difference, unchanged cells between included: changes at 5
  // and 9 send five cells from 5.
  int first = -1, last = -1;
  for (int c = lo; c < hi; ++c)
    if (now[c] != was[c] || c == hint_col) {
      if (first < 0) first = c;
      last = c;
    }
  if (first < 0) return;
  send(term_row, page, screen_row, first, last - first + 1);
}

// `count` may not exceed the width of row_, which is reused by each call; the cells handed to
// put() hold only until the next one.
void ScreenView::send(int term_row, std::span<const uint8_t, pc::kPageBytes> page, int screen_row, int col,
                      int count) {
  const Layout& l = layout_;
  const int left = l.kind == Layout::Kind::Window && !(l.message && term_row == l.rows) ? l.left : 0;
  std::span<TermCell> cells(row_.data(), static_cast<std::size_t>(count));
  if (text_) map_row(page, screen_row, col, blink_, mode_, cells);
  else std::fill(cells.begin(), cells.end(), TermCell{});
  if (text_ && hint_ && hint_->cell.row == screen_row && hint_->cell.col >= col && hint_->cell.col < col + count) {
    const std::size_t at = (static_cast<std::size_t>(screen_row) * pc::kCols + hint_->cell.col) * 2;
    if (page[at] == hint_->ch && page[at + 1] == hint_->attr)
      cells[hint_->cell.col - col] = map_cell(hint_->plain_ch, hint_->plain_attr, blink_, mode_);
  }
  if (l.kind == Layout::Kind::Window) {
    // Markers in the colours of the cell they cover, exchanged, so that they
    // stand out from whatever is around them.
    auto mark = [&](int term_col, char32_t ch) {
      // A partial run may not contain the marker's cell; the marker sent earlier then stays.
      // Whenever that cell is sent again, the marker is laid over it anew.
      const int c = term_col + left - col;
      if (c < 0 || c >= count) return;
      TermCell& cell = cells[static_cast<std::size_t>(c)];
      cell.ch = ch;
      // Without colours fg and bg keep their defaults, so exchanging them means flipping the
      // reverse flag.
      if (mode_ == ColorMode::None) cell.style.flags ^= look::kReverse;
      else std::swap(cell.style.fg, cell.style.bg);
    };
    int shown_rows = l.message ? pc::kRows - 1 : pc::kRows;
    // A window has at least 9 rows, so the first, middle and last rows differ and no two markers
    // meet in one cell.
    if (term_row == 0 && l.top > 0) mark(l.cols - 1, U'▲');
    if (term_row == l.rows - 1 && l.top + l.rows < shown_rows) mark(l.cols - 1, U'▼');
    if (term_row == l.rows / 2 && l.left > 0) mark(0, U'◄');
    if (term_row == l.rows / 2 && l.left + l.cols < pc::kCols) mark(l.cols - 1, U'►');
  }
  surface_.put(term_row, col - left, cells);
}

}  // namespace term
