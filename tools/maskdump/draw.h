// maskdump --draw: the library draws a mask on an emulated PC and waits for a key.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/machine.h"

namespace maskdump {

struct DrawResult {
  std::string status;    // of fdshowform: "00", or "04" when the window did not fit
  std::string position;  // where the mask was drawn (corrected after "04")
};

// Starts the library, draws `mask` at `position` (RRCC; a window that does not
// fit is drawn where the library corrects it to), waits for a key or a mouse
// button press and ends the library again.
DrawResult draw_and_wait(pc::Machine& machine, std::span<const uint8_t> mask, std::string position);

}  // namespace maskdump
