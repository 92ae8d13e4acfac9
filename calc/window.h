// The calculator window: its own adapter instance on the library session the
// caller runs (or one it starts itself), the engine behind the buttons, and
// the caller's screen saved at the start and put back at the end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "adapter/screens.h"
#include "calc/engine.h"
#include "formlib/items.h"
#include "formlib/library.h"

namespace calc {

// Zones of the calculator's adapter instance.
inline constexpr adapter::Zone kCalcZone{2}, kHelpZone{3};
inline constexpr std::string_view kStartPosition = "0522";

// How far the function keys move the window; the library pulls a position
// at which the window does not fit back onto the screen.
inline constexpr int kTopRow = 1, kBottomRow = 10;
inline constexpr int kLeftColumn = 1, kRightColumn = 53;

// A button stays drawn pressed this long after its key, in hundredths.
inline constexpr uint64_t kPressedTime = 30;
// A drag ends when the mouse reports no movement for this long, in hundredths.
inline constexpr int kDragLimit = 50;

class Window {
 public:
  // `alone`: the calculator is the whole program, so Alt+F4 (what closing
  // its window sends) ends it as Esc does; over a caller's screen the key is
  // the caller's and does nothing here.
  explicit Window(fd::FormLibrary& library, bool alone = false);
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Runs the calculator until the user closes it. The caller's screen is
  // shown again afterwards; the session ends only if this call started it.
  // Answers the status of that end as a number, 0 when the session goes on.
  int run();

  const Engine& engine() const { return engine_; }
  // The window position as its zone keeps it.
  fd::Position position() const { return screens_.position(kCalcZone); }

 private:
  // What one cycle's input asks for.
  enum class Action { none, help, end, engine, up, down, left, right, drag };
  struct Input {
    Action action = Action::none;
    std::string name;       // engine input and button of that name
    bool keyboard = false;  // keyboard input draws its button pressed
  };

  void start();
  // One input; false when the calculator ends.
  bool cycle();
  Input read_input(const adapter::Ending& e) const;
  // Feeds the engine and shows the fields it changed.
  void engine_input(std::string_view name);
  void show_field(std::string_view object, std::string_view text, bool as_result);

  void press_button(std::string_view name);
  void release_button();
  // Lets a button pressed from the keyboard stay visible for its full time.
  void wait_pressed_time();

  // Takes the calculator off the screen: the caller's screen is back, unseen
  // until the next draw is shown.
  void hide();
  void move_by(int rows, int cols);
  void move_to(const fd::Position& position);
  // Draws the calculator in its zone again with what it shows.
  void redraw();
  void drag();
  void help();
  int finish();

  void open_zone(adapter::Zone zone, std::string_view mask, const fd::Position& position);
  // Waits on the clock until `ticks`; keys typed meanwhile stay in the buffer.
  void delay_until(uint64_t ticks);

  pc::Machine& m_;
  adapter::Screens screens_;
  bool alone_;
  Engine engine_;
  fd::ScreenCopy saved_screen_{};
  fd::Position calc_position_{kStartPosition};
  int next_wait_limit_ = 0;
  bool button_down_ = false;
  fd::Text<10> pressed_button_;
  std::optional<uint64_t> pressed_until_;  // ticks at which the pressed time is over
};

}  // namespace calc
