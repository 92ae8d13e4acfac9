/*
 * Turns pointer positions from the front end into clamped driver pixels and adds up the movement
 * in mickeys until the program reads or resets the counters.
 */
#include "platform/mouse.h"

#include <algorithm>

namespace pc {

uint16_t Mouse::reset() {
  if (!present_) return 0;
  visible_ = 0;
  sens_h_ = sens_v_ = 50;
  threshold_ = 64;
  motion_x_ = motion_y_ = 0;
  ++position_changes_;
  return 0xFFFF;
}

void Mouse::set_sensitivity(int horizontal, int vertical, int double_speed_threshold) {
  sens_h_ = horizontal;
  sens_v_ = vertical;
  threshold_ = double_speed_threshold;
}

void Mouse::read_motion(int& dx, int& dy) {
  dx = motion_x_;
  dy = motion_y_;
  if (dx == 0 && dy == 0) return;
  motion_x_ = motion_y_ = 0;
  ++position_changes_;
}

void Mouse::move_to_cell(int row, int col) {
  if (row < 0) row = 0;
  if (row > 24) row = 24;
  if (col < 0) col = 0;
  if (col > 79) col = 79;
  move_to(col * 8, row * 8);
}

void Mouse::move_to(int x, int y) {
  x = std::clamp(x, 0, 639);
  y = std::clamp(y, 0, 199);
  if (x == x_ && y == y_) return;
  ++position_changes_;
  // Measured between clamped positions, so pushing on at an edge adds nothing; one cell right and
  // down, (0, 0) to (8, 8), adds 8 and 16.
  motion_x_ += x - x_;        // 8 mickeys a column
  motion_y_ += (y - y_) * 2;  // 16 mickeys a row
  x_ = x;
  y_ = y;
}

}  // namespace pc
