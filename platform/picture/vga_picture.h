// The displayed page as a VGA shows it in text mode: 720 x 400 pixels, cells
// of 9 x 16 with the glyphs of the character generator, the sixteen colours,
// blinking and the hardware cursor; a program's picture (a print preview)
// over rows 1 to 24. The window front end and screenshots
// draw the same picture.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/display.h"

namespace pc {

class VgaPicture {
 public:
  static constexpr int kCellWidth = 9, kCellHeight = 16;
  static constexpr int kWidth = kCols * kCellWidth;    // 720
  static constexpr int kHeight = kRows * kCellHeight;  // 400

  VgaPicture();

  // Pixels 0xAARRGGBB, row after row.
  const std::vector<uint32_t>& pixels() const { return pixels_; }

  // Draws what changed since the last call (everything the first time);
  // answers whether any pixel may have changed. `blink_on`: the phase in
  // which blinking characters are seen.
  bool update(const Display& display, bool blink_on = true);
  // Draws every cell.
  void render(const Display& display, bool blink_on = true);

  // Whether the page shows anything that blinks (so a front end wakes for it).
  static bool blinks(const Display& display);

  static constexpr std::array<uint32_t, 16> kPalette = {
      0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA,
      0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF,
  };

 private:
  struct Cursor {
    bool shown = false;
    int cell = 0, first = 0, last = 0;  // pixel rows inside the cell
    bool operator==(const Cursor&) const = default;
  };
  static Cursor cursor_of(const Display& display);
  void draw_cell(const Display& display, int cell, uint8_t ch, uint8_t attr, bool blink_on, const Cursor& cursor);

  std::vector<uint32_t> pixels_;
  // What the pixels show: the cells, the shapes' generation, cursor, blink.
  std::array<uint8_t, kScreenBytes> shown_{};
  uint64_t generation_ = ~uint64_t{0};
  uint64_t picture_serial_ = 0;  // of the display's picture drawn over the text
  Cursor cursor_{};
  bool blink_on_ = true, blink_mode_ = true;
  bool drawn_ = false;
};

}  // namespace pc
