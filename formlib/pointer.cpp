#include "formlib/pointer.h"

#include <algorithm>
#include <optional>

#include "formlib/library.h"
#include "formlib/render.h"

namespace fd {

namespace {

constexpr int kFineRight = 639, kFineBottom = 799;

bool line_drawing(uint8_t ch) { return ch >= 0xC0 && ch <= 0xDF; }

bool own_pointer(const LibraryState& st) { return st.direct_output && st.adapter != pc::VideoAdapter::None; }

void halve(int& f) { f = std::max(1, f / 2); }
void twice(int& f) { f = std::min(8, f * 2); }

void put(FormLibrary& lib, int row, int col, uint8_t ch) {
  const int cell = cell_number(row, col);
  lib.render().write_cell(cell, ch, lib.render().attr_at(cell));
}

// One step of following the driver; answers whether it moved or changed anything.
// Out of line: the polls that skip it need none of its registers saved.
[[gnu::noinline]] bool follow_driver(LibraryState& st, pc::Mouse& mouse) {
  MouseState& ms = st.mouse;
  const int x0 = ms.x, y0 = ms.y, factor0 = ms.factor;
  if (ms.factor < 1) ms.factor = 1;
  int dx = 0, dy = 0;
  if (st.direct_output) {
    mouse.read_motion(dx, dy);
    ms.y = std::clamp(ms.y + dy * ms.factor, 0, kFineBottom);
    ms.x = std::clamp(ms.x + dx, 0, kFineRight);
  }
  const int X = mouse.x(), Y = mouse.y();
  if (!st.direct_output) {
    ms.x = X;
    ms.y = Y;
    return ms.x != x0 || ms.y != y0 || ms.factor != factor0;
  }
  // The fine position stays inside the driver's row; the vertical factor
  // adapts so that it keeps up with the driver without running ahead.
  const int low = 4 * Y;
  if (ms.y < low) {
    if (dy < 0) halve(ms.factor);
    else twice(ms.factor);
    ms.y = low;
  } else {
    const int s = 32 / ms.factor;
    const int high = low + s - 1 - (low % s);
    if (ms.y > high) {
      if (dy > 0) halve(ms.factor);
      else twice(ms.factor);
      ms.y = high;
    }
  }
  if (ms.x < X) ms.x = X;
  const int right = X + 7 - (X % 8);
  if (ms.x > right) ms.x = right;
  return dx != 0 || dy != 0 || ms.x != x0 || ms.y != y0 || ms.factor != factor0;
}

}  // namespace

void track_mouse(FormLibrary& lib) {
  MouseState& ms = lib.state().mouse;
  pc::Mouse& mouse = lib.machine().mouse();
  // Every poll tracks, and the driver rarely changes between two: a track
  // that changed nothing would change nothing again until it does.
  if (ms.settled_at == mouse.position_changes()) return;
  const bool changed = follow_driver(lib.state(), mouse);
  ms.settled_at = changed ? std::nullopt : std::optional<uint32_t>(mouse.position_changes());
}

PointerPlace pointer_place(int x, int y) {
  PointerPlace p;
  const int pixel_row = std::clamp(y / 2, 4, 396);
  p.row = pixel_row / 16 + 1;
  p.py = pixel_row % 16;
  p.col = (x + 8) / 8;
  p.px = x % 8;
  p.two_columns = !(p.col == pc::kCols || p.px < 3);
  return p;
}

std::array<pc::Glyph, 4> compose_pointer(const std::array<pc::Glyph, 4>& covered, int px, int py) {
  // A block of 32 rows by 16 pixels: the left cells in the high byte.
  std::array<uint16_t, 32> block;
  for (int r = 0; r < 16; ++r) {
    block[r] = static_cast<uint16_t>(covered[0][r] << 8 | covered[1][r]);
    block[r + 16] = static_cast<uint16_t>(covered[2][r] << 8 | covered[3][r]);
  }
  for (std::size_t k = 0; k < kPointerKeep.size(); ++k) {
    const int row = py + static_cast<int>(k);
    if (row >= 32) break;
    // Ones come in from the left of the keep mask; the right cell's pixels stay.
    const uint32_t keep = ((0xFFFF0000u | kPointerKeep[k] << 8 | 0xFFu) >> px) & 0xFFFFu;
    const uint32_t set = (static_cast<uint32_t>(kPointerSet[k]) << 8) >> px;
    block[row] = static_cast<uint16_t>((block[row] & keep) | set);
  }
  std::array<pc::Glyph, 4> out;
  for (int r = 0; r < 16; ++r) {
    out[0][r] = static_cast<uint8_t>(block[r] >> 8);
    out[1][r] = static_cast<uint8_t>(block[r]);
    out[2][r] = static_cast<uint8_t>(block[r + 16] >> 8);
    out[3][r] = static_cast<uint8_t>(block[r + 16]);
  }
  return out;
}

std::array<uint8_t, 4> pointer_codes(const std::array<uint8_t, 4>& covered, bool two_columns) {
  // Codes 0xC0 to 0xDF repeat their eighth pixel column in the ninth, so an
  // arrow across two cells or over a frame line stays whole.
  const bool left = two_columns || line_drawing(covered[0]);
  const bool left_bottom = two_columns || line_drawing(covered[2]);
  return {static_cast<uint8_t>(left ? 0xD2 : 0xF1), static_cast<uint8_t>(line_drawing(covered[1]) ? 0xD4 : 0xF1),
          static_cast<uint8_t>(left_bottom ? 0xD3 : 0xF2), static_cast<uint8_t>(line_drawing(covered[3]) ? 0xD5 : 0xF2)};
}

void show_pointer(FormLibrary& lib) {
  LibraryState& st = lib.state();
  MouseState& ms = st.mouse;
  if (!ms.on || ms.pointer_shown) return;
  track_mouse(lib);
  ms.drawn_x = ms.x;
  ms.drawn_y = ms.y;
  ms.pointer_shown = true;
  ms.redrawn_at = lib.machine().ticks();
  if (!own_pointer(st)) {
    lib.machine().mouse().show_pointer();
    ms.driver_pointer = true;
    return;
  }
  const PointerPlace p = pointer_place(ms.x, ms.y);
  ms.drawn_row = p.row;
  ms.drawn_col = p.col;
  ms.drawn_rows = p.row < pc::kRows ? 2 : 1;
  ms.drawn_cols = p.two_columns ? 2 : 1;
  pc::Display& d = lib.machine().display();
  Renderer& r = lib.render();
  std::array<pc::Glyph, 4> shapes{};
  for (int i = 0; i < 4; ++i) {
    const int row = p.row + i / 2, col = p.col + i % 2;
    const bool on = row <= pc::kRows && col <= pc::kCols;
    ms.covered[i] = on ? r.char_at(cell_number(row, col)) : ' ';
    shapes[i] = d.glyph(ms.covered[i]);
  }
  const std::array<pc::Glyph, 4> drawn = compose_pointer(shapes, p.px, p.py);
  const std::array<uint8_t, 4> codes = pointer_codes(ms.covered, p.two_columns);
  // Bottom row first, then the top row; only the cells the arrow reaches.
  for (int i : {2, 3, 0, 1}) {
    if (i / 2 >= ms.drawn_rows || i % 2 >= ms.drawn_cols) continue;
    d.set_glyph(codes[i], drawn[i]);
    put(lib, p.row + i / 2, p.col + i % 2, codes[i]);
  }
}

void hide_pointer(FormLibrary& lib) {
  MouseState& ms = lib.state().mouse;
  if (!ms.pointer_shown) return;
  ms.pointer_shown = false;
  if (ms.driver_pointer) {
    lib.machine().mouse().hide_pointer();
    ms.driver_pointer = false;
    return;
  }
  for (int i = 0; i < 4; ++i)
    if (i / 2 < ms.drawn_rows && i % 2 < ms.drawn_cols) put(lib, ms.drawn_row + i / 2, ms.drawn_col + i % 2, ms.covered[i]);
}

uint64_t refresh_pointer(FormLibrary& lib) {
  LibraryState& st = lib.state();
  MouseState& ms = st.mouse;
  if (!ms.on) return 0;
  track_mouse(lib);
  if (!st.direct_output) return 0;
  const bool moved = ms.x != ms.drawn_x || ms.y != ms.drawn_y;
  if (!moved && ms.pointer_shown) return 0;
  const uint64_t due = ms.redrawn_at + kPointerRedraw;
  if (lib.machine().ticks() < due) return due;
  hide_pointer(lib);
  show_pointer(lib);
  return 0;
}

}  // namespace fd
