// The mouse driver model: pointer position in pixels of a 640 x 200 grid
// (8 pixels a cell), buttons, motion counters in mickeys, pointer show/hide.
#pragma once

#include <cstdint>

namespace pc {

namespace button {
constexpr uint8_t kLeft = 0x01;
constexpr uint8_t kRight = 0x02;
}  // namespace button

class Mouse {
 public:
  bool present() const { return present_; }
  void set_present(bool p) { present_ = p; }

  // Driver reset: 0xFFFF with a mouse, 0 without. Hides the pointer.
  uint16_t reset();
  void set_sensitivity(int horizontal, int vertical, int double_speed_threshold);
  int sensitivity_h() const { return sens_h_; }
  int sensitivity_v() const { return sens_v_; }
  int double_speed() const { return threshold_; }

  uint8_t buttons() const { return buttons_; }
  int x() const { return x_; }  // 0..639
  int y() const { return y_; }  // 0..199
  // Motion since the last call, in mickeys (8 horizontal and 16 vertical per cell); resets the counters.
  void read_motion(int& dx, int& dy);

  void show_pointer() { ++visible_; }
  void hide_pointer() { --visible_; }
  bool pointer_visible() const { return visible_ > 0; }

  // Input side (front ends): the pointer is over cell (row, col) from 0.
  void move_to_cell(int row, int col);
  // The same in the driver's pixels (x 0..639, y 0..199; kept inside).
  void move_to(int x, int y);
  void set_buttons(uint8_t b) { buttons_ = b; }

  // Counts changes of the position and of the motion counters (reading
  // motion included): the same count again means the same driver state.
  uint32_t position_changes() const { return position_changes_; }

 private:
  bool present_ = true;
  int sens_h_ = 50, sens_v_ = 50, threshold_ = 50;
  uint8_t buttons_ = 0;
  int x_ = 0, y_ = 0;
  int motion_x_ = 0, motion_y_ = 0;
  int visible_ = 0;  // the driver's show counter: shown while above 0
  uint32_t position_changes_ = 0;
};

}  // namespace pc
