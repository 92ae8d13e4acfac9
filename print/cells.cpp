/*
 * Writes clipped text into the grid's cells and reads rows back.
 */
#include "print/cells.h"

namespace printout {

void CellGrid::put(int col, int row, std::string_view cp437, uint8_t attr) {
  for (unsigned char c : cp437) {
    // Clipped characters still advance: "ABC" from column -2 leaves C at 0.
    if (contains(col, row)) at(col, row) = {c, attr};
    ++col;
  }
}

std::string CellGrid::row_text(int row) const {
  std::string s;
  for (int c = 0; c < cols_; ++c) s += static_cast<char>(at(c, row).ch);
  return s;
}

}  // namespace printout
