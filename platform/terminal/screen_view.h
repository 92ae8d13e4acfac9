// What the terminal shows of the emulated display, without any terminal:
// the mapping of a PC cell (code page 437 character, attribute) to a
// terminal cell, the part of the screen a terminal of some size shows, and
// the view that hands the rows that changed to a Surface.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/display.h"

namespace term {

// What the terminal can show: no colours, 8 colours (bright foregrounds
// as bold), or all sixteen PC colours.
enum class ColorMode { None, Eight, Sixteen };

namespace look {
constexpr uint8_t kBold = 0x01;
constexpr uint8_t kReverse = 0x02;
constexpr uint8_t kBlink = 0x04;
}  // namespace look

// Colours are terminal colour numbers (ANSI order: 0 black, 1 red, 2 green,
// 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white, 8-15 the bright ones);
// without colours fg and bg stay 7 and 0.
struct Style {
  uint8_t fg = 7;
  uint8_t bg = 0;
  uint8_t flags = 0;  // look::k*
  bool operator==(const Style&) const = default;
};

struct TermCell {
  char32_t ch = U' ';
  Style style{};
  bool operator==(const TermCell&) const = default;
};

// PC colour number (0 black, 1 blue, 2 green, 3 cyan, 4 red, ...) to the
// terminal colour number of the same colour.
uint8_t terminal_color(uint8_t pc_color);

// `blink`: the display's blink switch (attribute bit 7 blinks instead of
// brightening the background).
TermCell map_cell(uint8_t ch, uint8_t attr, bool blink, ColorMode mode);

struct Frame {
  int rows = 0;
  int cols = 0;
  std::vector<TermCell> cells;  // rows * cols, row by row
  bool cursor_visible = false;
  int cursor_row = 0;
  int cursor_col = 0;

  Frame() = default;
  Frame(int r, int c) : rows(r), cols(c), cells(static_cast<std::size_t>(r) * c) {}
  TermCell& at(int r, int c) { return cells[static_cast<std::size_t>(r) * cols + c]; }
  const TermCell& at(int r, int c) const { return cells[static_cast<std::size_t>(r) * cols + c]; }
};

// What a terminal shows of the displayed page: a text cursor drawn into it
// taken out of its cell, the cursor where the focus puts it.
Frame frame_of(const pc::Display& display, ColorMode mode);
// `count` cells of one row of a page from column `col` on.
void map_row(std::span<const uint8_t, pc::kPageBytes> page, int row, int col, bool blink, ColorMode mode,
             std::span<TermCell> out);

// Below this size not even a window onto the screen is of use.
constexpr int kMinRows = 10, kMinCols = 40;

// Shown instead of the program while the terminal is smaller than that.
Frame too_small_frame(int rows, int cols);
std::string too_small_message(int rows, int cols);

// Which part of the 80 x 25 screen the terminal shows: all of it, a window
// following the cursor (the terminal is smaller), or nothing (far too small).
struct Layout {
  enum class Kind { Whole, Window, TooSmall };
  Kind kind = Kind::Whole;
  int top = 0, left = 0;                   // screen cell at the terminal's top left
  int rows = pc::kRows, cols = pc::kCols;  // screen rows and columns shown from there
  bool message = false;                    // the terminal's last row below them shows screen row 25
  bool operator==(const Layout&) const = default;
};

// The layout for a terminal of `term_rows` x `term_cols` that keeps `focus`
// in view (its cells; a cursor with a little room around it, sideways
// with room ahead), moving as little as it can from `before`; `message`:
// the message line (row 25) shows a message.
Layout follow(const Layout& before, int term_rows, int term_cols, const std::optional<pc::Focus>& focus,
              bool message);
// The screen cell under a terminal cell (cut to the screen); nothing while too small.
std::optional<pc::CursorPos> screen_cell(const Layout& layout, int row, int col);
// The terminal cell showing a screen cell, if it is shown.
std::optional<pc::CursorPos> terminal_cell(const Layout& layout, int row, int col);
// Whether the message line (row 25) of the displayed page shows a message.
bool shows_message(const pc::Display& display);

// Frame as text, rows joined by '\n', trailing blanks kept (for tests).
std::string frame_text(const Frame& frame);

// How the terminal's cursor looks: as the terminal's user set it, or as a
// bar (typing inserts) or a block (typing overwrites).
enum class CursorStyle : uint8_t { Default, Bar, Block };

// Where a view draws: the output writer or a recording fake.
class Surface {
 public:
  virtual ~Surface() = default;
  // The terminal is to be cleared: what the view puts next is all it shows.
  virtual void clear() = 0;
  // Cells from (row, col) on; the surface sends only what differs from what it shows.
  virtual void put(int row, int col, std::span<const TermCell> cells) = 0;
  virtual void cursor(bool visible, int row, int col, CursorStyle style) = 0;
  virtual void flush() = 0;
  // Rows [top, bottom) move up by n rows (down when n is negative), as a
  // window onto the screen does; the rows that come in are put afterwards.
  virtual void scroll(int /*top*/, int /*bottom*/, int /*n*/) {}
};

// Sends the displayed page to a Surface: only the cells written since the
// last frame (the display's damage record) that changed, through the
// layout the terminal's size asks for. The terminal's cursor stands where
// the display's focus says (the text cursor, else the highlighted item),
// and a text cursor drawn into the page is shown by it alone: its cell is
// sent as it looks without the cursor.
class ScreenView {
 public:
  ScreenView(Surface& surface, ColorMode mode) : surface_(surface), mode_(mode) {}

  // Terminal size in cells. The screen is drawn at the top left; smaller
  // than 80 x 25 the view shows a window onto it, below 40 x 10 a message.
  void resize(int rows, int cols);
  bool too_small() const { return rows_ < kMinRows || cols_ < kMinCols; }
  // The screen cell of a terminal cell as the last frame showed it.
  std::optional<pc::CursorPos> screen_cell(int row, int col) const { return term::screen_cell(layout_, row, col); }
  const Layout& layout() const { return layout_; }
  int rows() const { return rows_; }
  int cols() const { return cols_; }
  ColorMode mode() const { return mode_; }

  void present(const pc::Display& display);
  // The terminal lost what it showed (resume, resize): repaint everything next time.
  void invalidate() { valid_ = false; }

 private:
  // Cells [col, col + count) of a screen row, shown at terminal row `term_row`.
  void send(int term_row, std::span<const uint8_t, pc::kPageBytes> page, int screen_row, int col, int count);
  // The changed cells among [lo, hi) of a screen row.
  void send_changes(int term_row, std::span<const uint8_t, pc::kPageBytes> page, int screen_row, int lo, int hi);
  void mark_hint_cell(pc::Display::Damage& damage) const;

  Surface& surface_;
  ColorMode mode_;
  int rows_ = pc::kRows, cols_ = pc::kCols;
  Layout layout_;
  bool valid_ = false;
  bool blink_ = false, text_ = true;
  int page_ = 0;
  bool message_ = false;
  std::optional<pc::TextCursor> hint_;  // the drawn text cursor as last sent
  std::array<uint8_t, pc::kScreenBytes> sent_{};  // the page as last sent
  std::array<TermCell, pc::kCols> row_{};
};

}  // namespace term
