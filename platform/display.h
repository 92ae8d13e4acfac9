// The PC text display: video mode, three display pages, cursor, blink switch
// and the EGA/VGA character generator.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace pc {

constexpr int kRows = 25;
constexpr int kCols = 80;
constexpr int kCells = kRows * kCols;     // 2000
constexpr int kScreenBytes = kCells * 2;  // 4000: character then attribute per cell
constexpr int kPageBytes = 4096;
constexpr int kPageCount = 3;

enum class VideoAdapter { None, Ega, Vga };

// Cursor position, both counted from 0 as the BIOS does.
struct CursorPos {
  uint8_t row = 0;
  uint8_t col = 0;
  bool operator==(const CursorPos&) const = default;
};

// Scan lines of the cursor; bit 0x20 of `start` switches the cursor off.
struct CursorShape {
  uint8_t start = 6;
  uint8_t end = 7;
  static constexpr uint8_t kOffBit = 0x20;
  bool hidden() const { return (start & kOffBit) != 0; }
  bool operator==(const CursorShape&) const = default;
};

using Glyph = std::array<uint8_t, 16>;  // 16 rows of 8 pixels, MSB leftmost

class Display {
 public:
  Display();

  // Mode 3 colour text (default), 2 text, 7 monochrome text; anything else has no text buffer.
  uint8_t video_mode() const { return mode_; }
  void set_video_mode(uint8_t mode) { mode_ = mode; }
  bool has_text_buffer() const { return mode_ == 2 || mode_ == 3 || mode_ == 7; }

  int active_page() const { return active_page_; }
  int displayed_page() const { return displayed_page_; }
  // Selects the displayed page; the BIOS makes it the active page too.
  void select_page(int page);

  CursorPos cursor(int page) const;
  void set_cursor(int page, CursorPos pos);
  CursorShape cursor_shape() const { return shape_; }
  void set_cursor_shape(CursorShape shape) { shape_ = shape; }

  // The cell the library shows its own (inverted) text cursor in, if any:
  // a front end that shows only part of the screen keeps it in view.
  std::optional<CursorPos> drawn_cursor() const { return drawn_cursor_; }
  void set_drawn_cursor(std::optional<CursorPos> cell) { drawn_cursor_ = cell; }

  // true: attribute bit 7 blinks; false: bit 7 is a bright background.
  bool blink() const { return blink_; }
  void set_blink(bool on) { blink_ = on; }

  // BIOS "write character and attribute at cursor": `count` cells from the
  // cursor on, the cursor does not move. Ignored without a text buffer.
  void write_char_attr(int page, uint8_t ch, uint8_t attr, int count = 1);
  // BIOS "read character and attribute at cursor".
  void read_char_attr(int page, uint8_t& ch, uint8_t& attr) const;

  // Direct access to the display buffer.
  std::span<uint8_t, kPageBytes> page(int p);
  std::span<const uint8_t, kPageBytes> page(int p) const;

  // Cell helpers on a page (row, col from 0).
  uint8_t char_at(int page, int row, int col) const;
  uint8_t attr_at(int page, int row, int col) const;

  // Character generator.
  VideoAdapter adapter() const { return adapter_; }
  void set_adapter(VideoAdapter a) { adapter_ = a; }
  const Glyph& glyph(uint8_t code) const { return glyphs_[code]; }
  void set_glyph(uint8_t code, const Glyph& g);
  void select_block0() { block0_selected_ = true; }
  bool block0_selected() const { return block0_selected_; }
  // Installs the initial shapes (from a console font or the built-in pattern).
  void load_glyphs(const std::array<Glyph, 256>& glyphs) { glyphs_ = glyphs; ++glyph_generation_; }
  uint64_t glyph_generation() const { return glyph_generation_; }

 private:
  uint8_t mode_ = 3;
  int active_page_ = 0;
  int displayed_page_ = 0;
  std::array<CursorPos, kPageCount> cursor_{};
  CursorShape shape_{};
  std::optional<CursorPos> drawn_cursor_;
  bool blink_ = true;
  std::array<std::array<uint8_t, kPageBytes>, kPageCount> pages_{};
  VideoAdapter adapter_ = VideoAdapter::Vga;
  std::array<Glyph, 256> glyphs_{};
  bool block0_selected_ = false;
  uint64_t glyph_generation_ = 0;
};

}  // namespace pc
