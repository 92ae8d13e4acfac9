/*
 * Draws a text page into a pixel buffer, repainting the cells that may look different. An update
 * compares the display with the state remembered from the last draw, repaints what differs, lays a
 * program's picture over the text if there is one, and then stores the new state for the next
 * comparison. A full render only clears the drawn flag first, which makes every cell count as
 * changed.
 */
#include "platform/picture/vga_picture.h"

#include <algorithm>
#include <cstring>

namespace pc {

namespace {

// Eight pixel masks for every byte of a glyph row, most significant bit leftmost.
struct RowMasks {
  std::array<std::array<uint32_t, 8>, 256> m;
  constexpr RowMasks() : m() {
    for (int b = 0; b < 256; ++b)
      for (int i = 0; i < 8; ++i) m[b][i] = (b & (0x80 >> i)) ? 0xFFFFFFFFu : 0u;
  }
};
constexpr RowMasks kMasks;

// For these codes the VGA repeats the eighth glyph column in the ninth, so that horizontal lines
// join across cells.
bool line_drawing(uint8_t ch) { return ch >= 0xC0 && ch <= 0xDF; }

}  // namespace

VgaPicture::VgaPicture() : pixels_(static_cast<std::size_t>(kWidth) * kHeight, kPalette[0]) {}

VgaPicture::Cursor VgaPicture::cursor_of(const Display& display) {
  Cursor c;
  const CursorShape shape = display.cursor_shape();
  if (shape.hidden()) return c;
  const CursorPos pos = display.cursor(display.displayed_page());
  if (pos.row >= kRows || pos.col >= kCols) return c;
  int first = shape.start & 0x1F, last = shape.end & 0x1F;
  // Lines given for the 8-line cell of a colour adapter are scaled, as the
  // VGA's BIOS does.
  if (first < 8 && last < 8) {
    first *= 2;
    last = last * 2 + 1;
  }
  if (first > last || first >= kCellHeight) return c;
  c.shown = true;
  c.cell = pos.row * kCols + pos.col;
  c.first = first;
  c.last = last < kCellHeight ? last : kCellHeight - 1;
  return c;
}

bool VgaPicture::blinks(const Display& display) {
  // Without blink mode bit 7 selects a bright background instead, so nothing blinks.
  if (!display.blink()) return false;
  auto page = display.page(display.displayed_page());
  for (int i = 1; i < kScreenBytes; i += 2)
    if (page[i] & 0x80) return true;
  return false;
}

void VgaPicture::draw_cell(const Display& display, int cell, uint8_t ch, uint8_t attr, bool blink_on,
                           const Cursor& cursor) {
  const bool blink_mode = display.blink();
  uint32_t fg = kPalette[attr & 0x0F];
  const uint32_t bg = kPalette[blink_mode ? (attr >> 4) & 0x07 : attr >> 4];
  if (blink_mode && (attr & 0x80) && !blink_on) fg = bg;
  // XOR with the masked difference picks a colour without a branch: a full mask turns bg into fg,
  // a zero mask leaves it.
  const uint32_t diff = fg ^ bg;
  const Glyph& g = display.glyph(ch);
  const bool ninth = line_drawing(ch);
  // Cell 81 is row 1, column 1 and starts at pixel 16 * 720 + 9 = 11529.
  uint32_t* out = pixels_.data() + (cell / kCols) * kCellHeight * kWidth + (cell % kCols) * kCellWidth;
  for (int r = 0; r < kCellHeight; ++r, out += kWidth) {
    uint8_t bits = g[r];
    if (cursor.shown && cursor.cell == cell && r >= cursor.first && r <= cursor.last) bits = 0xFF;
    const auto& m = kMasks.m[bits];
    for (int i = 0; i < 8; ++i) out[i] = bg ^ (diff & m[i]);
    out[8] = ninth && (bits & 1) ? fg : bg;
  }
}

void VgaPicture::render(const Display& display, bool blink_on) {
  drawn_ = false;
  update(display, blink_on);
}

bool VgaPicture::update(const Display& display, bool blink_on) {
  auto page = display.page(display.displayed_page());
  const Cursor cursor = cursor_of(display);
  // These alter the look of cells whose bytes are unchanged, so comparing bytes alone would miss
  // them.
  const bool everything = !drawn_ || display.glyph_generation() != generation_ || display.blink() != blink_mode_ ||
                          (blink_on != blink_on_ && display.blink());
  const bool picture_changed = display.picture_serial() != picture_serial_;
  if (!everything && !picture_changed && cursor == cursor_ &&
      std::memcmp(page.data(), shown_.data(), shown_.size()) == 0)
    return false;
  for (int cell = 0; cell < kCells; ++cell) {
    const uint8_t ch = page[cell * 2], attr = page[cell * 2 + 1];
    // The cursor tests catch the cell it left, the one it entered and a new shape in the same
    // cell.
    const bool changed = everything || ch != shown_[cell * 2] || attr != shown_[cell * 2 + 1] ||
                         ((cursor.shown && cursor.cell == cell) != (cursor_.shown && cursor_.cell == cell)) ||
                         (cursor.cell == cell && !(cursor == cursor_));
    // A new or removed picture also repaints the text rows beneath it; the last row is outside its
    // area.
    if (changed || (picture_changed && cell < (kRows - 1) * kCols)) draw_cell(display, cell, ch, attr, blink_on, cursor);
  }
  // A program's picture over rows 1 to 24, scaled to fit and centred on grey.
  if (const PixelPicture* over = display.picture(); over && over->width > 0 && over->height > 0) {
    constexpr int kArea = (kRows - 1) * kCellHeight;
    // A 640 x 480 picture gets the smaller of 1.125 and 0.8, so 512 x 384 pixels with 104 free at
    // the left.
    const double scale = std::min(static_cast<double>(kWidth) / over->width, static_cast<double>(kArea) / over->height);
    const int w = std::max(1, static_cast<int>(over->width * scale)), h = std::max(1, static_cast<int>(over->height * scale));
    const int left = (kWidth - w) / 2, top = (kArea - h) / 2;
    // Repeated at each redraw, as changed cells in this area were just painted over the picture.
    std::fill(pixels_.begin(), pixels_.begin() + kArea * kWidth, kPalette[8]);
    for (int y = 0; y < h; ++y) {
      const int sy = std::min(over->height - 1, static_cast<int>(y / scale));
      for (int x = 0; x < w; ++x) {
        const int sx = std::min(over->width - 1, static_cast<int>(x / scale));
        pixels_[static_cast<std::size_t>((top + y) * kWidth + left + x)] =
            over->pixels[static_cast<std::size_t>(sy * over->width + sx)];
      }
    }
  }
  picture_serial_ = display.picture_serial();
  std::memcpy(shown_.data(), page.data(), shown_.size());
  generation_ = display.glyph_generation();
  cursor_ = cursor;
  blink_on_ = blink_on;
  blink_mode_ = display.blink();
  drawn_ = true;
  return true;
}

}  // namespace pc
