// Screen cells as the PC's text display holds them: a code page 437
// character and its attribute byte (background in the high nibble). The
// preview and the QR code on the screen come as such cells, for the program
// to put onto its display page.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace printout {

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

class CellGrid {
 public:
  CellGrid(int cols, int rows, Cell fill = {}) : cols_(cols), rows_(rows), cells_(static_cast<std::size_t>(cols * rows), fill) {}

  int cols() const { return cols_; }
  int rows() const { return rows_; }
  Cell& at(int col, int row) { return cells_[static_cast<std::size_t>(row * cols_ + col)]; }
  const Cell& at(int col, int row) const { return cells_[static_cast<std::size_t>(row * cols_ + col)]; }
  bool contains(int col, int row) const { return col >= 0 && row >= 0 && col < cols_ && row < rows_; }
  // Puts code page 437 text from (col, row) on, cut at the grid's edge.
  void put(int col, int row, std::string_view cp437, uint8_t attr);
  // The characters of one row, code page 437.
  std::string row_text(int row) const;

 private:
  int cols_, rows_;
  std::vector<Cell> cells_;
};

}  // namespace printout
