// Shows the code page 437 table and, for the last key and mouse event,
// what the PC keyboard and mouse driver delivered. Alt+X ends it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/machine.h"

namespace keycheck {

int run(pc::Machine& machine);

// "char=41 scan=1E shift=02 (Shift links)"
std::string key_line(const pc::Key& key, uint8_t shift_state);
// "mouse=0510 buttons=1 (links)"; row and column from 0.
std::string mouse_line(int row, int col, uint8_t buttons);

}  // namespace keycheck
