// The waiting loop of field entry, the key wait and choice lists: polls the
// keyboard, the waiting limit and the mouse, reads keys with the two-step
// read of extended keys, and between polls sleeps on the machine until input
// arrives or the next moment something is due.
#pragma once

#include <cstdint>
#include <functional>

#include "formlib/items.h"

namespace fd {

class FormLibrary;

struct WaitEvent {
  Status status;         // "00" a key; "09" limit expired; "11", "13", "15" mouse
  int key_code = 0;      // 1..511 for a key
  uint8_t ch = 0;        // its character (0 for extended keys)
  bool shift = false;    // a Shift key was held with it
  bool overwrite = false;  // the keyboard's Insert toggle at the last poll
};

struct WaitOptions {
  int wait_limit = 0;  // hundredths of a second without a key; 0: no limit
  // A key wait never changes the insert/overwrite mode: Insert alone is
  // flipped back too (Shift+Insert always is).
  bool keep_insert_mode = false;
  // Called every 25 hundredths while nothing happens, with the new phase
  // (graphic cursor and focused check boxes blink this way).
  std::function<void(bool phase)> blink;
};

constexpr int kBlinkInterval = 25;

// Waits for one key or event. `mouse_position` is the last reported cell on
// input (a move to another cell with a button held is an event) and the
// event's cell on output. The event is stored into `ev` field by field (a
// small struct put together in bytes and handed back in registers stalls
// the caller's loads on every key).
void wait_event(FormLibrary& lib, const WaitOptions& options, Position& mouse_position, WaitEvent& ev);

// Shows the drawing page again when fdhidescreen left it hidden.
void reveal_hidden_screen(FormLibrary& lib);

}  // namespace fd
