// The mouse on an EGA/VGA text screen: the fine position that follows the
// driver's 8-pixel grid smoothly, and the arrow pointer drawn into redefined
// character shapes. Without EGA/VGA or without direct output the driver's
// own pointer stands in.
#pragma once

#include <array>
#include <cstdint>

#include "platform/display.h"

namespace fd {

class FormLibrary;

// Reads the driver and updates the buttons and the fine position.
void track_mouse(FormLibrary& lib);
void show_pointer(FormLibrary& lib);
void hide_pointer(FormLibrary& lib);
// Redraws the pointer where the mouse went, at most every kPointerRedraw
// hundredths; answers when a redraw is due next (0: nothing is due).
uint64_t refresh_pointer(FormLibrary& lib);

constexpr int kPointerRedraw = 2;

// The arrow, tip at pixel row 1, column 1: pixels kept and pixels set.
constexpr std::array<uint8_t, 12> kPointerKeep = {0x3F, 0x1F, 0x0F, 0x07, 0x03, 0x01,
                                                  0x01, 0x03, 0x03, 0xE1, 0xE1, 0xF1};
constexpr std::array<uint8_t, 12> kPointerSet = {0x00, 0x40, 0x60, 0x70, 0x78, 0x7C,
                                                 0x70, 0x58, 0x18, 0x0C, 0x0C, 0x00};

// Where the arrow goes for a fine position: the top-left cell (from 1), the
// pixel offsets inside it and whether it spans two columns.
struct PointerPlace {
  int row = 1, col = 1;
  int py = 0, px = 0;
  bool two_columns = false;
};
PointerPlace pointer_place(int x, int y);

// The four shapes under the pointer (top left, top right, bottom left,
// bottom right) with the arrow laid over them at pixel offsets (px, py).
std::array<pc::Glyph, 4> compose_pointer(const std::array<pc::Glyph, 4>& covered, int px, int py);

// The codes that take the pointer's pieces, in the same order, for the
// characters they cover.
std::array<uint8_t, 4> pointer_codes(const std::array<uint8_t, 4>& covered, bool two_columns);

}  // namespace fd
