#include "formlib/entry_cursor.h"

#include <algorithm>

#include "formlib/library.h"

namespace fd {

namespace {
constexpr int kScreenCells = pc::kRows * pc::kCols;

// Foreground and background exchanged; the intensity and blink bits stay.
uint8_t inverted(uint8_t attr) {
  return static_cast<uint8_t>((attr & 0x88) | ((attr & 0x07) << 4) | ((attr & 0x70) >> 4));
}

void paint_cell(FormLibrary& lib, int cell, uint8_t attr) {
  uint8_t ch = lib.render().char_at(cell);
  const uint8_t chars[1] = {ch};
  const uint8_t attrs[1] = {attr};
  lib.render().write_run(cell, chars, attrs);
}
}  // namespace

int CursorPlace::cell() const {
  int off = std::min(offset, std::max(width, 1) - 1);
  return (row - 1) * pc::kCols + col + std::max(off, 0);
}

void show_text_cursor(FormLibrary& lib, const CursorPlace& place) {
  int cell = place.cell();
  if (cell < 1 || cell > kScreenCells) return;
  LibraryState& st = lib.state();
  if (!st.direct_output) {
    pc::Display& d = lib.machine().display();
    d.set_cursor(st.active_page, {static_cast<uint8_t>((cell - 1) / pc::kCols),
                                  static_cast<uint8_t>((cell - 1) % pc::kCols)});
    lib.render().show_hw_cursor();
    return;
  }
  paint_cell(lib, cell, inverted(st.colour));
  lib.machine().display().set_drawn_cursor(
      pc::CursorPos{static_cast<uint8_t>((cell - 1) / pc::kCols), static_cast<uint8_t>((cell - 1) % pc::kCols)});
}

void remove_text_cursor(FormLibrary& lib, const CursorPlace& place) {
  int cell = place.cell();
  if (cell < 1 || cell > kScreenCells) return;
  LibraryState& st = lib.state();
  if (!st.direct_output) {
    lib.render().hide_hw_cursor();
    return;
  }
  paint_cell(lib, cell, st.colour);
  lib.machine().display().set_drawn_cursor(std::nullopt);
}

}  // namespace fd
