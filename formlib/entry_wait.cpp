#include "formlib/entry_wait.h"

#include <algorithm>
#include <optional>

#include "formlib/keytable.h"
#include "formlib/library.h"
#include "formlib/pointer.h"

namespace fd {

namespace {
constexpr int kPixelsPerCell = 8;
}  // namespace

void reveal_hidden_screen(FormLibrary& lib) {
  if (!lib.state().hidden) return;
  lib.render().show_page();
  lib.state().hidden = false;
}

void wait_event(FormLibrary& lib, const WaitOptions& options, Position& mouse_position, WaitEvent& ev) {
  pc::Machine& machine = lib.machine();
  LibraryState& st = lib.state();
  pc::Keyboard& keyboard = machine.keyboard();
  pc::Mouse& mouse = machine.mouse();
  const bool use_mouse = st.mouse.on && mouse.present();
  const uint64_t limit = options.wait_limit > 0 ? static_cast<uint64_t>(options.wait_limit) : 0;

  // The limit is measured on the monotonic clock, so a wait across midnight
  // lasts as long as any other. Without a limit or a blink nothing is timed.
  const uint64_t start = limit || options.blink ? machine.ticks() : 0;
  uint64_t blink_at = start + kBlinkInterval;
  bool pending = false;  // the first step of an extended key was read

  if (options.blink) st.entry.blink_on = true;  // the cursor shows at once after every key
  if (use_mouse) show_pointer(lib);
  // Field by field: a whole temporary copied over stalls on every key.
  ev.status.set(Status::kDone);
  ev.key_code = 0;
  ev.ch = 0;
  ev.shift = ev.overwrite = false;
  uint64_t pointer_due = 0;
  for (;;) {
    bool key = pending;
    bool event = false;
    if (st.graphics_in_use) lib.check_font();
    if (!pending) {
      key = keyboard.has_key();
      if (limit && machine.ticks() - start > limit) {
        ev.status.set(Status::kTimeOut);
        event = true;
      }
      if (use_mouse) {
        const uint8_t held = mouse.buttons();
        const bool before = st.mouse.buttons != 0;
        // The cell is only needed for an event: most polls see no button at all.
        if (held || before) {
          const Position cell(mouse.y() / kPixelsPerCell + 1, mouse.x() / kPixelsPerCell + 1);
          const std::string_view code = !held                                      ? Status::kMouseReleased
                                        : !before                                  ? Status::kMousePressed
                                        : cell.value() != mouse_position.value() ? Status::kMouseDragged
                                                                                   : std::string_view{};
          if (!code.empty()) {
            ev.status.set(code);
            if (!held || !before) st.mouse.buttons = held;  // a move keeps them
            mouse_position = cell;
            event = true;
          }
        }
      }
    }
    if (use_mouse) pointer_due = refresh_pointer(lib);
    const uint8_t shift_state = keyboard.shift_state();
    ev.overwrite = (shift_state & pc::shift::kInsert) != 0;
    st.entry.left_shift = (shift_state & pc::shift::kLeftShift) != 0;
    st.entry.right_shift = (shift_state & pc::shift::kRightShift) != 0;
    ev.shift = st.entry.left_shift || st.entry.right_shift;
    if (event) break;  // a waiting key stays in the buffer

    if (key) {
      if (!pending) {
        const pc::Key head = *keyboard.peek();
        if (is_extended(head.ch, head.scan)) {
          // The scan code comes with the next read; the key stays at the head
          // of the buffer meanwhile, so its Shift bits are still seen.
          pending = true;
          continue;
        }
        keyboard.read();
        ev.key_code = head.ch;
        ev.ch = head.ch;
        break;
      }
      const pc::Key k = keyboard.read();
      ev.key_code = kExtended + k.scan;
      ev.ch = 0;
      if (k.scan == pc::scan::kInsert && (ev.shift || options.keep_insert_mode))
        keyboard.set_shift_state(keyboard.shift_state() ^ pc::shift::kInsert);
      break;
    }

    std::optional<uint64_t> deadline;
    if (limit) deadline = start + limit + 1;
    if (options.blink) {
      if (machine.ticks() >= blink_at) {
        st.entry.blink_on = !st.entry.blink_on;
        // The pointer may cover the blinking cell: it is laid over it again.
        if (use_mouse) hide_pointer(lib);
        options.blink(st.entry.blink_on);
        if (use_mouse) show_pointer(lib);
        blink_at = machine.ticks() + kBlinkInterval;
      }
      deadline = deadline ? std::min(*deadline, blink_at) : blink_at;
    }
    if (pointer_due) deadline = deadline ? std::min(*deadline, pointer_due) : pointer_due;
    machine.wait(deadline);
  }
  if (use_mouse) hide_pointer(lib);
}

}  // namespace fd
