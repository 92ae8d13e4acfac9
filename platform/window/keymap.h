// SDL's keys as a PC keyboard delivers them: the physical key's scan code,
// the character from the keyboard layout, and the Shift, Ctrl and Alt bits.
#pragma once

#include <SDL.h>

#include <optional>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

namespace win {

// The PC scan code of a physical key (0 for keys the PC lacks).
uint8_t pc_scan(SDL_Scancode sc);

// The shift bits of SDL's modifier state; the right Alt is AltGr, which
// types characters and is no Alt.
uint8_t shift_bits(uint16_t mod);

// A key press that makes a PC key by itself (function and cursor keys,
// Enter, Tab, Esc, Backspace, Ctrl and Alt combinations); nullopt when the
// key types a character, which arrives as text.
std::optional<pc::Key> key_for(SDL_Scancode sc, SDL_Keycode layout_key, uint16_t mod);

// Typed text (UTF-8) from the key `sc`: one PC key per character of code
// page 437; `refused` counts the characters the code page lacks.
std::vector<pc::Key> keys_for_text(std::string_view utf8, SDL_Scancode sc, uint16_t mod, int& refused);

}  // namespace win
