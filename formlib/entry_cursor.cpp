/*
 * Shows and removes the text cursor of an entry field. Without direct output the hardware cursor
 * does the work; with it, the cell is either redrawn in exchanged colours or, in graphics, given a
 * spare character code whose glyph is the covered character plus cursor pixels. Showing in
 * graphics stores the covered character and its cell in the library state, and removal relies on
 * them. The display is also told of the cursor each time.
 */
#include "formlib/entry_cursor.h"

#include <algorithm>

#include "formlib/library.h"

namespace fd {

namespace {
constexpr int kScreenCells = pc::kRows * pc::kCols;
constexpr uint8_t kBehindCode = 0xD6;  // repeats its eighth pixel column: a line at the cell's right edge

// Foreground and background exchanged; the intensity and blink bits stay.
uint8_t inverted(uint8_t attr) {
  // For example, 0x1E becomes 0x69: 6 and 1 change places and the intensity bit 0x08 stays.
  return static_cast<uint8_t>((attr & 0x88) | ((attr & 0x07) << 4) | ((attr & 0x70) >> 4));
}

void put_cell(FormLibrary& lib, int cell, uint8_t ch, uint8_t attr) { lib.render().write_cell(cell, ch, attr); }

void show_graphic_cursor(FormLibrary& lib, const CursorPlace& place, int cell) {
  LibraryState& st = lib.state();
  Renderer& r = lib.render();
  // Saved before the cell is overwritten, and also in the dark blink phase, so that removal can
  // write the character back either way.
  st.entry.cursor_char = r.char_at(cell);
  st.entry.cursor_cell = cell;
  st.entry.cursor_drawn = true;
  if (!st.entry.blink_on) return;
  pc::Display& d = lib.machine().display();
  pc::Glyph g = d.glyph(st.entry.cursor_char);
  const bool behind = place.behind();
  const bool frame = !behind && place.text_field && lib.machine().keyboard().insert_toggle();
  // One bit per pixel column: 0x01 is a line at the right edge, 0x81 the two sides of a frame,
  // 0xC0 a bar two pixels wide at the left.
  const uint8_t pattern = behind ? 0x01 : frame ? 0x81 : 0xC0;
  for (uint8_t& row : g) row |= pattern;
  if (frame) g.front() = g.back() = 0xFF;
  const uint8_t code = behind ? kBehindCode : kCursorCode;
  d.set_glyph(code, g);
  put_cell(lib, cell, code, r.attr_at(cell));
  // Relies on show_text_cursor having set the hint just before; only the code changes, and
  // plain_ch keeps the covered character.
  pc::TextCursor hint = *d.text_cursor();
  hint.ch = code;
  d.set_text_cursor(hint);
}
}  // namespace

int CursorPlace::cell() const {
  // An offset past the end stays on the last cell: with width 5, offset 5 counts as 4. The result
  // is a cell number counted from 1.
  int off = std::min(offset, std::max(width, 1) - 1);
  return (row - 1) * pc::kCols + col + std::max(off, 0);
}

void show_text_cursor(FormLibrary& lib, const CursorPlace& place) {
  int cell = place.cell();
  if (cell < 1 || cell > kScreenCells) return;
  LibraryState& st = lib.state();
  pc::Display& d = lib.machine().display();
  Renderer& r = lib.render();
  // Told to the front end, which may show the cursor its own way (a
  // terminal's cursor on the cell, the cell drawn without the inversion).
  pc::TextCursor hint;
  hint.cell = {static_cast<uint8_t>((cell - 1) / pc::kCols), static_cast<uint8_t>((cell - 1) % pc::kCols)};
  hint.overwrite = !place.behind() && place.text_field && lib.machine().keyboard().insert_toggle();
  hint.drawn = st.direct_output;
  hint.ch = hint.plain_ch = r.char_at(cell);
  hint.plain_attr = st.graphics_in_use ? r.attr_at(cell) : st.colour;
  hint.attr = st.graphics_in_use ? hint.plain_attr : inverted(st.colour);
  d.set_text_cursor(hint);
  if (!st.direct_output) {
    d.set_cursor(st.active_page, hint.cell);
    r.show_hw_cursor();
    return;
  }
  if (st.graphics_in_use) return show_graphic_cursor(lib, place, cell);
  put_cell(lib, cell, hint.ch, hint.attr);
}

void remove_text_cursor(FormLibrary& lib, const CursorPlace& place) {
  int cell = place.cell();
  if (cell < 1 || cell > kScreenCells) return;
  LibraryState& st = lib.state();
  lib.machine().display().set_text_cursor(std::nullopt);
  if (!st.direct_output) {
    lib.render().hide_hw_cursor();
    return;
  }
  if (st.graphics_in_use) {
    if (!st.entry.cursor_drawn) return;
    st.entry.cursor_drawn = false;
    // The stored cell is used, not the one from place, which may have moved on since the cursor
    // was drawn.
    const int at = st.entry.cursor_cell;
    put_cell(lib, at, st.entry.cursor_char, lib.render().attr_at(at));
    return;
  }
  // Only the attribute was changed here, so the character can be read back from the screen.
  put_cell(lib, cell, lib.render().char_at(cell), st.colour);
}

}  // namespace fd
