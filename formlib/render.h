// Drawing on the text screen: runs of cells in either output mode, boxes,
// shadows, buttons, check boxes, fields, the off-screen drawing page and the
// hardware cursor. Rows and columns here are absolute screen positions
// counted from 1; cells are numbered 1..2000 row by row and a run that passes
// column 80 continues on the next row. Cells outside 1..2000 are never
// written: a mask placed beyond the screen is clipped at its last cell.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "formlib/cell_runs.h"
#include "formlib/mask.h"
#include "formlib/state.h"
#include "platform/machine.h"

namespace fd {

constexpr int kLineCells = 80;

inline int cell_number(int row, int col) { return (row - 1) * pc::kCols + col; }

class Renderer {
 public:
  Renderer(pc::Machine& machine, LibraryState& state)
      : m_(machine), st_(state), display_(machine.display()), page0_(machine.display().page(0).data()) {}

  // The two line buffers every write goes through.
  std::array<uint8_t, kLineCells> chars{};
  std::array<uint8_t, kLineCells> attrs{};

  // Fills the attribute buffer with the current colour.
  void fill_attrs();
  // Sets the current colour. Writes of one colour take it directly, so the
  // attribute buffer is filled only by fill_attrs() (fdsetcolor does).
  void set_colour(uint8_t colour);

  // Writes `count` (at most 80) cells from the line buffers, starting at
  // cell `cell`: directly into page 0, or through the video services on the
  // active page found at start.
  void write_run(int cell, int count);
  // The same from caller buffers (of at least `count` bytes each).
  void write_run(int cell, std::span<const uint8_t> chars, std::span<const uint8_t> attrs);
  // One cell, as write_run writes it (the video services leave the cursor
  // behind it); direct output skips the run's clipping and copying.
  void write_cell(int cell, uint8_t ch, uint8_t attr) {
    if (st_.direct_output && cell >= 1 && cell <= pc::kCells) {
      display_.write_cells(0, cell - 1, 1);
      page0_[(cell - 1) * 2] = ch;
      page0_[(cell - 1) * 2 + 1] = attr;
      return;
    }
    put_run(cell, &ch, &attr, 0, 1);
  }
  uint8_t char_at(int cell) const {
    if (cell < 1 || cell > pc::kCells) return ' ';
    return page0_[(cell - 1) * 2];
  }
  uint8_t attr_at(int cell) const {
    if (cell < 1 || cell > pc::kCells) return 0x07;
    return page0_[(cell - 1) * 2 + 1];
  }
  // Writes text (at most 80 characters shown) at a cell in one attribute.
  void write_text(int row, int col, std::span<const uint8_t> text, uint8_t attr) {
    const int n = static_cast<int>(std::min<std::size_t>(text.size(), kLineCells));
    // Most text lies within one row of the page: direct output of it needs
    // no clipping, and the damage record takes the row as it stands.
    if (st_.direct_output && n > 0 && row >= 1 && row <= pc::kRows && col >= 1 && col + n - 1 <= pc::kCols) {
      display_.write_area(0, row - 1, col - 1, 1, n);
      cell_runs::interleave(page0_ + (cell_number(row, col) - 1) * 2, text.data(), nullptr, attr, n);
      return;
    }
    put_run(cell_number(row, col), text.data(), nullptr, attr, n);
  }

  // A box in the current colour with its frame, fill, 3D edges and shadow.
  void draw_box(int row, int col, int height, int width, const FrameChars& frame, uint8_t flags);
  // A button at its absolute cell, raised or sunken, in the current colour.
  void draw_button(const Record& button, std::span<const uint8_t> mask, int row, int col, bool sunken);
  // Three cells of a check box or radio button in the current colour.
  void draw_check(int row, int col, uint8_t check_kind, bool selected);
  // An integer or decimal field, right-aligned, in the current colour.
  void draw_numeric(const Record& field, std::span<const uint8_t> mask, int row, int col);
  // A field, check box or button at its absolute cell in the current colour
  // (buttons raised).
  void draw_object(const Record& object, std::span<const uint8_t> mask, int row, int col);

  // The off-screen drawing page: page 1 shows a copy while page 0 is drawn.
  void hide_page();
  void show_page();

  // The cursor-off bit of the cursor start line.
  void hide_hw_cursor();
  void show_hw_cursor();

 private:
  void put_cell(int cell, uint8_t ch, uint8_t attr) {
    if (cell < 1 || cell > pc::kCells) return;
    if (!st_.direct_output) return put_cell_through_bios(cell, ch, attr);
    display_.write_cells(0, cell - 1, 1);
    page0_[(cell - 1) * 2] = ch;
    page0_[(cell - 1) * 2 + 1] = attr;
  }
  void put_cell_through_bios(int cell, uint8_t ch, uint8_t attr);
  void put_run_through_bios(int first, int last, const uint8_t* c, const uint8_t* a, uint8_t attr);
  // Writes cells from `ch` with one attribute, or from `ch` and `at` (at may be null).
  void put_run(int cell, const uint8_t* ch, const uint8_t* at, uint8_t attr, int count);
  // `count` cells of one character and attribute (any count; clipped to the page).
  void fill_run(int cell, int count, uint8_t ch, uint8_t attr);
  // The frame and fill of a box wholly on the page, in direct output.
  void frame_on_page(int row, int col, int height, int width, const FrameChars& f, uint8_t flags, uint8_t tl, uint8_t br);
  void shadow_cell(int row, int col, uint8_t attr);
  // `count` cells of a row from `col` on take the shadow's attribute (cut to the screen).
  void shadow_run(int row, int col, int count, uint8_t attr);
  void half_block_cell(int row, int col, uint8_t ch);
  // `count` cells of a row from `col` on, as half_block_cell (cut to the screen).
  void half_block_run(int row, int col, int count, uint8_t ch);

  pc::Machine& m_;
  LibraryState& st_;
  pc::Display& display_;
  // The display buffer's page 0, fixed for the machine's life; every write
  // through it is noted in the display's damage record first.
  uint8_t* page0_;
};

}  // namespace fd
