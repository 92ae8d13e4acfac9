#include "calc/window.h"

#include <algorithm>

#include "calc/masks.h"

namespace calc {
namespace {

constexpr std::string_view kCalcMask = "fdrech";
constexpr std::string_view kHelpMask = "fdchelp";

constexpr std::string_view kDisplayField = "ausgabe";
constexpr std::string_view kOperatorField = "rechenkennzeichen";
constexpr std::string_view kMemoryField = "memorykennzeichen";
constexpr std::string_view kMoveHandle = "move";
constexpr std::string_view kHelpButton = "hilfe";
constexpr std::string_view kEndButton = "ende";

constexpr uint8_t kResultColour = 0x70;

using namespace adapter::key;
namespace qualifier = adapter::qualifier;

// Characters the engine takes from a typed key or a button of that name.
bool engine_character(char c) {
  return (c >= '0' && c <= '9') || c == ',' || c == '+' || c == '-' || c == '*' || c == '/' || c == '=' ||
         c == '%' || c == kRootSign || c == 'C';
}

bool memory_button(std::string_view name) { return name == "MC" || name == "MR" || name == "M-" || name == "M+"; }

}  // namespace

Window::Window(fd::FormLibrary& library, bool alone)
    : m_(library.machine()), screens_(library), alone_(alone) {}

int Window::run() {
  start();
  while (cycle()) {
  }
  return finish();
}

void Window::start() {
  screens_.start();
  // F1 is the calculator's own help; the external help program is never called.
  screens_.without_help();
  engine_ = Engine();
  screens_.save_screen(saved_screen_);
  open_zone(kCalcZone, kCalcMask, fd::Position(kStartPosition));
  show_field(kDisplayField, engine_.display(), false);
}

bool Window::cycle() {
  const adapter::Ending e = screens_.wait_key(next_wait_limit_);
  next_wait_limit_ = 0;
  release_button();
  calc_position_ = screens_.position(kCalcZone);
  if (e.qualifier == qualifier::kTimeOut) return true;  // the pressed time ran out

  const Input in = read_input(e);
  if (in.keyboard && !in.name.empty()) press_button(in.name);
  switch (in.action) {
    case Action::none:
      break;
    case Action::help:
      help();
      break;
    case Action::end:
      if (in.keyboard) wait_pressed_time();
      return false;
    case Action::engine:
      engine_input(in.name);
      break;
    case Action::up:
      move_by(-1, 0);
      break;
    case Action::down:
      move_by(1, 0);
      break;
    case Action::left:
      move_by(0, -1);
      break;
    case Action::right:
      move_by(0, 1);
      break;
    case Action::drag:
      drag();
      break;
  }
  return true;
}

Window::Input Window::read_input(const adapter::Ending& e) const {
  Input in;
  const int key = e.key;
  if (key == kMouse) {
    const std::string_view hit = e.hit.trimmed();
    // A drag that reaches the handle moves the window too (so does one that
    // goes on after a pause, the pointer still on the handle).
    if (hit == kMoveHandle && e.qualifier == qualifier::kDrag) in.action = Action::drag;
    // Only a press counts as a click; drag reports over a button are passed by.
    if (e.qualifier != qualifier::kNone && e.qualifier != qualifier::kDoubleClick) return in;
    if (hit == kMoveHandle) {
      in.action = Action::drag;
    } else if (hit == kEndButton) {
      in.action = Action::end;
    } else if (hit == kHelpButton) {
      in.action = Action::help;
      in.name = kHelpButton;
    } else if (memory_button(hit) || (hit.size() == 1 && engine_character(hit[0]))) {
      in.action = Action::engine;
      in.name = std::string(hit);
    }
    return in;
  }
  in.keyboard = true;
  switch (key) {
    case kAltF4:
      if (!alone_) return in;
      [[fallthrough]];
    case kEsc:
      in.action = Action::end;
      in.name = kEndButton;
      return in;
    case kF1:
      in.action = Action::help;
      in.name = kHelpButton;
      return in;
    case kF5:
    case kF6:
    case kF7:
    case kF8: {
      static constexpr std::string_view kMemory[] = {"MC", "MR", "M-", "M+"};
      in.action = Action::engine;
      in.name = kMemory[key - kF5];
      return in;
    }
    case kF3:
      in.action = Action::up;
      return in;
    case kF4:
      in.action = Action::down;
      return in;
    case kF9:
      in.action = Action::left;
      return in;
    case kF10:
      in.action = Action::right;
      return in;
    case kNone:
      break;
    default:
      return in;
  }
  char c = 0;
  if (e.enter()) {
    c = '=';
  } else if (e.edit == fd::action::kType) {
    c = static_cast<char>(pc::cp437_upper(e.value.byte(0)));
    if (c == 'W') c = kRootSign;
    if (c == 'P') c = '%';
  }
  if (engine_character(c)) {
    in.action = Action::engine;
    in.name.assign(1, c);
  }
  return in;
}

void Window::engine_input(std::string_view name) {
  engine_.press(name);
  const Changes changed = engine_.changes();
  if (changed.display) show_field(kDisplayField, engine_.display(), engine_.display_is_result());
  if (changed.operator_indicator) show_field(kOperatorField, engine_.operator_indicator(), false);
  if (changed.memory_indicator) show_field(kMemoryField, engine_.memory_indicator(), false);
}

void Window::show_field(std::string_view object, std::string_view text, bool as_result) {
  if (as_result) screens_.show(object, text, kResultColour);
  else screens_.show(object, text);
}

// The pressed look is drawn into the calculator's mask as the last key wait
// fetched it; the screen is frozen so that it shows until the next draw.
void Window::press_button(std::string_view name) {
  screens_.press_button(name);
  screens_.hide_screen();
  next_wait_limit_ = static_cast<int>(kPressedTime);
  pressed_until_ = m_.ticks() + kPressedTime;
  pressed_button_.set(name);
  button_down_ = true;
}

void Window::release_button() {
  if (!button_down_) return;
  button_down_ = false;
  screens_.hide_screen();
  screens_.redraw_object(pressed_button_.trimmed());
}

void Window::wait_pressed_time() {
  if (!pressed_until_ || m_.ticks() >= *pressed_until_) return;
  // Right after another key the screen is still frozen on that key's look;
  // the button now pressed must be the one seen.
  screens_.show_screen();
  delay_until(*pressed_until_);
}

void Window::hide() {
  screens_.hide_screen();
  delay_until(m_.ticks() + 5);
  screens_.restore_screen(saved_screen_);
}

void Window::move_by(int rows, int cols) {
  hide();
  const int row = std::clamp(calc_position_.row() + rows, kTopRow, kBottomRow);
  const int col = std::clamp(calc_position_.col() + cols, kLeftColumn, kRightColumn);
  move_to(fd::Position(row, col));
  screens_.discard_typed_keys();
}

void Window::move_to(const fd::Position& position) {
  screens_.move(kCalcZone, position);
  redraw();
  calc_position_ = screens_.position(kCalcZone);
}

// The mask draws its fields in its own colours; a result shown keeps its look.
void Window::redraw() {
  screens_.draw();
  if (engine_.display_is_result()) show_field(kDisplayField, engine_.display(), true);
}

void Window::drag() {
  for (;;) {
    const adapter::Ending e = screens_.wait_key(kDragLimit);
    if (e.qualifier != qualifier::kDrag) return;
    hide();
    move_to(e.mouse);
  }
}

void Window::help() {
  wait_pressed_time();
  open_zone(kHelpZone, kHelpMask, calc_position_);
  screens_.wait_key();
  hide();
  screens_.select(kCalcZone);
  redraw();
}

int Window::finish() {
  screens_.restore_screen(saved_screen_);
  // Shown now rather than at the caller's next key wait.
  screens_.show_screen();
  return screens_.started_session() ? screens_.end_library() : 0;
}

void Window::open_zone(adapter::Zone zone, std::string_view mask, const fd::Position& position) {
  screens_.open(zone, mask_catalogue(), mask, position);
  screens_.draw();
}

void Window::delay_until(uint64_t ticks) {
  m_.sleep_until(ticks);
}

}  // namespace calc
