/*
 * Stores the text pages as character and attribute byte pairs and records, per row, which columns
 * were written, so that a front end need compare only those. Writers note the damage before they
 * touch the bytes; take_damage hands the record over and empties it.
 */
#include "platform/display.h"

namespace pc {

namespace {
// Until a console font is loaded, every code gets a distinct simple pattern so
// that reading and writing shapes behaves like a real character generator.
std::array<Glyph, 256> builtin_glyphs() {
  std::array<Glyph, 256> g{};
  // XOR with a per-row constant keeps the codes distinct: code 0x41 has 0x41 ^ 0x22 = 0x63 in row
  // 2.
  for (int c = 0; c < 256; ++c)
    for (int r = 0; r < 16; ++r) g[c][r] = (r >= 2 && r <= 13) ? static_cast<uint8_t>(c ^ (r * 0x11)) : 0;
  return g;
}
}  // namespace

Display::Display() : glyphs_(builtin_glyphs()) {
  // Fills the bytes behind the visible 4000 too, and records no damage.
  for (auto& p : pages_)
    for (int i = 0; i < kPageBytes; i += 2) {
      p[i] = ' ';
      p[i + 1] = 0x07;
    }
}

void Display::select_page(int page) {
  if (page < 0 || page >= kPageCount) return;
  displayed_page_ = page;
  active_page_ = page;
}

CursorPos Display::cursor(int page) const {
  if (page < 0 || page >= kPageCount) return {};
  return cursor_[page];
}

void Display::set_cursor(int page, CursorPos pos) {
  if (page < 0 || page >= kPageCount) return;
  cursor_[page] = pos;
}

void Display::write_char_attr(int page, uint8_t ch, uint8_t attr, int count) {
  if (!has_text_buffer() || page < 0 || page >= kPageCount) return;
  // set_cursor stores positions unchecked, so the cell may lie past the screen; the loop then
  // writes nothing. A run continues into the next row but stops at the last cell: from row 24,
  // column 78, a count of 5 writes cells 1998 and 1999.
  int cell = cursor_[page].row * kCols + cursor_[page].col;
  note_damage(page, cell, count);
  for (int i = 0; i < count && cell + i < kCells; ++i) {
    pages_[page][(cell + i) * 2] = ch;
    pages_[page][(cell + i) * 2 + 1] = attr;
  }
}

void Display::read_char_attr(int page, uint8_t& ch, uint8_t& attr) const {
  ch = 0;
  attr = 0;
  if (!has_text_buffer() || page < 0 || page >= kPageCount) return;
  int cell = cursor_[page].row * kCols + cursor_[page].col;
  if (cell >= kCells) return;
  ch = pages_[page][cell * 2];
  attr = pages_[page][cell * 2 + 1];
}

std::span<uint8_t, kPageBytes> Display::page(int p) {
  // Damage is noted at this call, not at the write: bytes changed through a span kept beyond the
  // next take_damage go unrecorded.
  note_damage(p, 0, kCells);
  return pages_.at(p);
}

bool Display::Damage::any() const {
  for (int r = 0; r < kRows; ++r)
    if (row(r)) return true;
  return false;
}

void Display::note_rows(int p, int first, int count) {
  // Splits a run at the row ends. First 150 and count 100 give last 249: row 1 gets [70, 80), row
  // 2 [0, 80) and row 3 [0, 10).
  const int last = std::min(first + count, kCells) - 1;
  Damage& d = damage_[p];
  for (int row = first / kCols; row <= last / kCols; ++row) {
    const int lo = row == first / kCols ? first % kCols : 0;
    const int hi = row == last / kCols ? last % kCols + 1 : kCols;
    d.add(row, lo, hi);
  }
}

Display::Damage Display::take_damage(int p) const {
  Damage d = damage_.at(p);
  damage_[p] = Damage{};
  return d;
}
std::span<const uint8_t, kPageBytes> Display::page(int p) const { return pages_.at(p); }

uint8_t Display::char_at(int page, int row, int col) const { return pages_.at(page)[(row * kCols + col) * 2]; }
uint8_t Display::attr_at(int page, int row, int col) const { return pages_.at(page)[(row * kCols + col) * 2 + 1]; }

std::optional<Focus> Display::focus() const {
  auto at = [](CursorPos c) { return CellArea{c.row, c.col, 1, 1}; };
  if (text_cursor_) return Focus{at(text_cursor_->cell), text_cursor_->cell, text_cursor_->overwrite};
  const CursorPos hw = cursor(displayed_page_);
  // The range check matters because a cursor may be stored outside the screen; such a one falls
  // through to the highlight or the buttons.
  if (has_text_buffer() && !shape_.hidden() && hw.row < kRows && hw.col < kCols) return Focus{at(hw), hw, false};
  if (highlight_) return Focus{*highlight_, CursorPos{highlight_->row, highlight_->col}, false};
  if (buttons_) return Focus{*buttons_, std::nullopt, false};
  return std::nullopt;
}

void Display::set_glyph(uint8_t code, const Glyph& g) {
  glyphs_[code] = g;
  // Counts up even when the shape is unchanged, so a differing number means set, not necessarily
  // different.
  ++glyph_generation_;
}

}  // namespace pc
