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
    : lib_(library), m_(library.machine()), adapter_(library), alone_(alone) {}

int Window::run() {
  start();
  while (cycle()) {
  }
  return finish();
}

void Window::start() {
  adapter_.tmstart();
  // F1 is the calculator's own help; the external help program is never called.
  adapter_.help.library.fill(' ');
  engine_ = Engine();
  lib_.fdgetscreen(adapter_.status, saved_screen_);
  open_zone(kCalcZone, kCalcMask, fd::Position(kStartPosition));
  show_field(kDisplayField, engine_.display(), false);
}

bool Window::cycle() {
  adapter_.value_text.fill(' ');
  adapter_.wait_limit = next_wait_limit_;
  adapter_.tmgetkey();
  adapter_.wait_limit.set("0000");
  next_wait_limit_.set("0000");
  release_button();
  calc_position_ = adapter_.zone(2).position;
  if (adapter_.event_qualifier.value() == qualifier::kTimeOut) return true;  // the pressed time ran out

  const Input in = read_input();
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

Window::Input Window::read_input() const {
  Input in;
  const int key = static_cast<int>(adapter_.key_number.value());
  if (key == kMouse) {
    const std::string_view hit = adapter_.hit_name.trimmed();
    // A drag that reaches the handle moves the window too (so does one that
    // goes on after a pause, the pointer still on the handle).
    if (hit == kMoveHandle && adapter_.event_qualifier.value() == qualifier::kDrag) in.action = Action::drag;
    // Only a press counts as a click; drag reports over a button are passed by.
    const int64_t event = adapter_.event_qualifier.value();
    if (event != qualifier::kNone && event != qualifier::kDoubleClick) return in;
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
  if (adapter_.edit_code.value() == fd::action::kAccept) {
    c = '=';  // Enter
  } else if (adapter_.edit_code.value() == fd::action::kType) {
    c = static_cast<char>(pc::cp437_upper(adapter_.value_text.byte(0)));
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
  adapter_.object_name.set(object);
  adapter_.value_text.set(text);
  if (as_result) {
    adapter_.colour = kResultColour;
    adapter_.tmcolouron();
  }
  adapter_.tmshowvalue();
  if (as_result) adapter_.tmcolouroff();
}

// The pressed look is drawn into the calculator's mask as the last key wait
// fetched it; the screen is frozen so that it shows until the next draw.
void Window::press_button(std::string_view name) {
  fd::Status status;
  fd::ObjectName object(name);
  lib_.fdbutdown(status, calc_position_, adapter_.mask_buffer, object);
  lib_.fdhidescreen(status);
  next_wait_limit_.set_value(static_cast<int64_t>(kPressedTime));
  pressed_until_ = m_.ticks() + kPressedTime;
  pressed_button_.set(name);
  button_down_ = true;
}

void Window::release_button() {
  if (!button_down_) return;
  button_down_ = false;
  fd::Status status;
  lib_.fdhidescreen(status);
  // The scan may stand in another mask (the help), so the search starts over.
  lib_.fdfindstart(status);
  fd::ObjectName name;
  fd::ObjectType type;
  for (;;) {
    lib_.fdfindnext(status, calc_position_, adapter_.mask_buffer, name, type);
    if (!status.ok()) return;
    if (name.trimmed() == pressed_button_.trimmed()) break;
  }
  lib_.fdshowfield(status, adapter_.mask_buffer);
}

void Window::wait_pressed_time() {
  if (!pressed_until_ || m_.ticks() >= *pressed_until_) return;
  // Right after another key the screen is still frozen on that key's look;
  // the button now pressed must be the one seen.
  fd::Status status;
  lib_.fdshowscreen(status);
  delay_until(*pressed_until_);
}

void Window::hide() {
  fd::Status status;
  lib_.fdhidescreen(status);
  delay_until(m_.ticks() + 5);
  lib_.fdputscreen(status, saved_screen_);
}

void Window::move_by(int rows, int cols) {
  hide();
  const int row = std::clamp(calc_position_.row() + rows, kTopRow, kBottomRow);
  const int col = std::clamp(calc_position_.col() + cols, kLeftColumn, kRightColumn);
  move_to(fd::Position(row, col));
  fd::Status status;
  lib_.fdclearkey(status);
}

void Window::move_to(const fd::Position& position) {
  adapter_.zone(2).position = position;
  redraw();
  calc_position_ = adapter_.zone(2).position;
}

// The mask draws its fields in its own colours; a result shown keeps its look.
void Window::redraw() {
  adapter_.tmshowform();
  if (engine_.display_is_result()) show_field(kDisplayField, engine_.display(), true);
}

void Window::drag() {
  for (;;) {
    adapter_.value_text.fill(' ');
    adapter_.wait_limit.set(kDragLimit);
    adapter_.tmgetkey();
    adapter_.wait_limit.set("0000");
    if (adapter_.event_qualifier.value() != qualifier::kDrag) return;
    hide();
    move_to(adapter_.mouse_position);
  }
}

void Window::help() {
  wait_pressed_time();
  open_zone(kHelpZone, kHelpMask, calc_position_);
  adapter_.value_text.fill(' ');
  adapter_.tmgetkey();
  hide();
  select_zone(kCalcZone);
  redraw();
}

int Window::finish() {
  fd::Status status;
  lib_.fdputscreen(status, saved_screen_);
  // Shown now rather than at the caller's next key wait.
  lib_.fdshowscreen(status);
  if (adapter_.session_owned == "J") {
    lib_.fdend(status);
    return static_cast<int>(fd::Digits<2>(status.view()).value());
  }
  return 0;
}

void Window::select_zone(std::string_view zone) { adapter_.zone_number.set(zone); }

void Window::open_zone(std::string_view zone, std::string_view mask, const fd::Position& position) {
  select_zone(zone);
  adapter_.position_in = position;
  adapter_.mask_name_in.set(mask);
  adapter_.tmopenzone(*mask_catalogue().find(mask));
  adapter_.tmshowform();
}

void Window::delay_until(uint64_t ticks) {
  m_.sleep_until(ticks);
}

}  // namespace calc
