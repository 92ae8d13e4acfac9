// The PC text display: video mode, three display pages, cursor, blink switch
// and the EGA/VGA character generator.
#pragma once

#include <algorithm>
#include <array>
#include <vector>
#include <memory>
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

// A rectangle of cells; row and column from 0.
struct CellArea {
  uint8_t row = 0, col = 0;
  uint8_t rows = 1, cols = 1;
  bool operator==(const CellArea&) const = default;
};

struct TextCursor {
  CursorPos cell;
  bool overwrite = false;
  bool drawn = false;                      // into the page, not the hardware cursor
  uint8_t ch = ' ', attr = 0;              // drawn: the cell with the cursor
  uint8_t plain_ch = ' ', plain_attr = 0;  // drawn: the cell without it
  bool operator==(const TextCursor&) const = default;
};

// Where the user's attention is: the cells to keep in view, and the cell a
// terminal's cursor stands on (none: the cursor is hidden).
struct Focus {
  CellArea area;
  std::optional<CursorPos> cursor;
  bool overwrite = false;
  bool operator==(const Focus&) const = default;
};

// A picture a program puts over the text of rows 1 to 24 (a print
// preview): pixels 0xAARRGGBB, row after row. Front ends that draw pixels
// show it there; the others show the text under it.
struct PixelPicture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
};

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

  // Hints the library and the programs give a front end about where the
  // user's attention is; the PC itself shows nothing of them. A terminal
  // puts its own cursor there, and a view of part of the screen follows.
  //
  // The text cursor of a field being edited: its cell and whether typing
  // overwrites there; drawn into the page (the inverted cell or a redefined
  // character), also how the cell looks with it and without it.
  std::optional<TextCursor> text_cursor() const { return text_cursor_; }
  void set_text_cursor(std::optional<TextCursor> cursor) { text_cursor_ = cursor; }
  // The item a choice stands on where nothing is edited (a list's entry).
  std::optional<CellArea> highlight() const { return highlight_; }
  void set_highlight(std::optional<CellArea> area) { highlight_ = area; }
  // The buttons of the form drawn last.
  std::optional<CellArea> buttons() const { return buttons_; }
  void set_buttons(std::optional<CellArea> area) { buttons_ = area; }
  // Of those, the one that counts: the text cursor, else the visible
  // hardware cursor, else the highlighted item, else the buttons.
  std::optional<Focus> focus() const;

  // true: attribute bit 7 blinks; false: bit 7 is a bright background.
  bool blink() const { return blink_; }
  void set_blink(bool on) { blink_ = on; }

  // BIOS "write character and attribute at cursor": `count` cells from the
  // cursor on, the cursor does not move. Ignored without a text buffer.
  void write_char_attr(int page, uint8_t ch, uint8_t attr, int count = 1);
  // BIOS "read character and attribute at cursor".
  void read_char_attr(int page, uint8_t& ch, uint8_t& attr) const;

  // Direct access to the display buffer. Writable access counts as a
  // write of the whole page (see damage()); the form library's drawing
  // marks what it writes instead (write_cells).
  std::span<uint8_t, kPageBytes> page(int p);
  std::span<const uint8_t, kPageBytes> page(int p) const;
  // Cells `first` (from 0) to `first + count - 1` of a page are about to be
  // written: the damage record notes them, the buffer is returned.
  uint8_t* write_cells(int p, int first, int count) {
    note_damage(p, first, count);
    return pages_[p].data();
  }
  // The same for the rows `row`.. and columns `col`.. (from 0) of an area
  // that lies on the page: a box is noted without a division per row.
  uint8_t* write_area(int p, int row, int col, int rows, int cols) {
    for (int r = row; r < row + rows; ++r) damage_[p].add(r, col, col + cols);
    return pages_[p].data();
  }

  // What was written since a front end last took it: per row of a page the
  // columns [lo, hi) (lo >= hi: nothing). A front end takes it before it
  // looks at the page and compares only those cells with what it shows.
  struct Damage {
    // Empty rows are (kCols, 0), so that taking in columns is a min and a max.
    std::array<uint8_t, kRows> lo = filled(kCols), hi{};
    bool row(int r) const { return lo[r] < hi[r]; }
    void add(int r, int from, int to) {
      lo[r] = std::min(lo[r], static_cast<uint8_t>(from));
      hi[r] = std::max(hi[r], static_cast<uint8_t>(to));
    }
    bool any() const;

   private:
    static constexpr std::array<uint8_t, kRows> filled(uint8_t v) {
      std::array<uint8_t, kRows> a{};
      a.fill(v);
      return a;
    }
  };
  // Hands the damage of page `p` over and starts a new record. Bookkeeping
  // of the front end's view, not state of the PC: allowed on a const display.
  Damage take_damage(int p) const;

  // Cell helpers on a page (row, col from 0).
  uint8_t char_at(int page, int row, int col) const;
  uint8_t attr_at(int page, int row, int col) const;

  // Character generator.
  // The picture over the text, or none; the serial changes with every set.
  void set_picture(std::shared_ptr<const PixelPicture> picture) {
    picture_ = std::move(picture);
    ++picture_serial_;
  }
  const PixelPicture* picture() const { return picture_.get(); }
  uint64_t picture_serial() const { return picture_serial_; }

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
  std::optional<TextCursor> text_cursor_;
  std::optional<CellArea> highlight_, buttons_;
  bool blink_ = true;
  std::array<std::array<uint8_t, kPageBytes>, kPageCount> pages_{};
  VideoAdapter adapter_ = VideoAdapter::Vga;
  std::shared_ptr<const PixelPicture> picture_;
  uint64_t picture_serial_ = 0;
  std::array<Glyph, 256> glyphs_{};
  bool block0_selected_ = false;
  uint64_t glyph_generation_ = 0;
  mutable std::array<Damage, kPageCount> damage_{};

  // Every write of the library's drawing comes through here: a run within
  // one row, the usual case, is a division, a min and a max.
  void note_damage(int p, int first, int count) {
    if (count <= 0 || first < 0 || first >= kCells) return;
    const int row = first / kCols, col = first - row * kCols;
    if (col + count <= kCols) return damage_[p].add(row, col, col + count);
    note_rows(p, first, count);
  }
  void note_rows(int p, int first, int count);
};

}  // namespace pc
