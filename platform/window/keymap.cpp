/*
 * Translates SDL key presses and typed text into the character, scan code and shift state that a
 * PC keyboard would deliver. A press goes through key_for, which answers for cursor and function
 * keys, a few fixed keys and combinations with Ctrl or Alt; an empty result for a plain character
 * leaves it to keys_for_text, which takes the UTF-8 text instead. Both take scan codes from
 * pc_scan, which goes by the key's place, while characters follow the user's layout. Nothing is
 * kept between calls.
 */
#include "platform/window/keymap.h"

#include "platform/cp437.h"

namespace win {

namespace {

using pc::SpecialKey;

// `keypad` tells the caller whether the result came from the numeric keypad, whose keys share
// their SpecialKey values with the separate cursor keys. It means something only when a value is
// returned: an unmatched key can leave it true.
std::optional<SpecialKey> special_of(SDL_Scancode sc, bool numlock, bool& keypad) {
  keypad = false;
  switch (sc) {
    case SDL_SCANCODE_HOME: return SpecialKey::Home;
    case SDL_SCANCODE_UP: return SpecialKey::Up;
    case SDL_SCANCODE_PAGEUP: return SpecialKey::PgUp;
    case SDL_SCANCODE_LEFT: return SpecialKey::Left;
    case SDL_SCANCODE_RIGHT: return SpecialKey::Right;
    case SDL_SCANCODE_END: return SpecialKey::End;
    case SDL_SCANCODE_DOWN: return SpecialKey::Down;
    case SDL_SCANCODE_PAGEDOWN: return SpecialKey::PgDn;
    case SDL_SCANCODE_INSERT: return SpecialKey::Insert;
    case SDL_SCANCODE_DELETE: return SpecialKey::Delete;
    default: break;
  }
  // Relies on F1 to F12 being consecutive in SpecialKey as they are in SDL: F3 is F1 + 2 in both.
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
    return static_cast<SpecialKey>(static_cast<int>(SpecialKey::F1) + (sc - SDL_SCANCODE_F1));
  if (numlock) return std::nullopt;  // the keypad types digits
  keypad = true;
  switch (sc) {
    case SDL_SCANCODE_KP_7: return SpecialKey::Home;
    case SDL_SCANCODE_KP_8: return SpecialKey::Up;
    case SDL_SCANCODE_KP_9: return SpecialKey::PgUp;
    case SDL_SCANCODE_KP_4: return SpecialKey::Left;
    case SDL_SCANCODE_KP_5: return SpecialKey::Begin;
    case SDL_SCANCODE_KP_6: return SpecialKey::Right;
    case SDL_SCANCODE_KP_1: return SpecialKey::End;
    case SDL_SCANCODE_KP_2: return SpecialKey::Down;
    case SDL_SCANCODE_KP_3: return SpecialKey::PgDn;
    case SDL_SCANCODE_KP_0: return SpecialKey::Insert;
    case SDL_SCANCODE_KP_PERIOD: return SpecialKey::Delete;
    default: return std::nullopt;
  }
}

pc::Key key(uint8_t ch, uint8_t scan, uint8_t shift) { return pc::Key{ch, scan, shift}; }

// What the key in this place types on a US layout, unshifted: the keyboard
// gives such keys the scan codes of those characters (0 for other keys).
char us_character(SDL_Scancode sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return static_cast<char>('a' + (sc - SDL_SCANCODE_A));
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return static_cast<char>('1' + (sc - SDL_SCANCODE_1));
  // SDL puts 0 after 9, so it falls outside the range above and needs its own case.
  switch (sc) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_RETURN: return '\r';
    case SDL_SCANCODE_ESCAPE: return '\x1B';
    case SDL_SCANCODE_BACKSPACE: return '\b';
    case SDL_SCANCODE_TAB: return '\t';
    case SDL_SCANCODE_SPACE: return ' ';
    case SDL_SCANCODE_MINUS: return '-';
    case SDL_SCANCODE_EQUALS: return '=';
    case SDL_SCANCODE_LEFTBRACKET: return '[';
    case SDL_SCANCODE_RIGHTBRACKET: return ']';
    case SDL_SCANCODE_BACKSLASH: case SDL_SCANCODE_NONUSHASH: return '\\';
    case SDL_SCANCODE_SEMICOLON: return ';';
    case SDL_SCANCODE_APOSTROPHE: return '\'';
    case SDL_SCANCODE_GRAVE: return '`';
    case SDL_SCANCODE_COMMA: return ',';
    case SDL_SCANCODE_PERIOD: return '.';
    case SDL_SCANCODE_SLASH: return '/';
    default: return 0;
  }
}

}  // namespace

// Goes by position, not by layout: the key right of T gives the scan code of 'y' even where it
// types 'z'. 0 means that the key has no code here.
uint8_t pc_scan(SDL_Scancode sc) {
  if (const char c = us_character(sc)) return pc::scan_code_for(static_cast<uint8_t>(c));
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10) return static_cast<uint8_t>(pc::scan::kF1 + (sc - SDL_SCANCODE_F1));
  switch (sc) {
    case SDL_SCANCODE_NONUSBACKSLASH: return 0x56;
    // F11 and F12 don't continue the run of F1 to F10, so the range above must stop at F10.
    case SDL_SCANCODE_F11: return 0x85;
    case SDL_SCANCODE_F12: return 0x86;
    case SDL_SCANCODE_KP_MULTIPLY: return 0x37;
    case SDL_SCANCODE_KP_MINUS: return 0x4A;
    case SDL_SCANCODE_KP_PLUS: return 0x4E;
    case SDL_SCANCODE_KP_7: return 0x47;
    case SDL_SCANCODE_KP_8: return 0x48;
    case SDL_SCANCODE_KP_9: return 0x49;
    case SDL_SCANCODE_KP_4: return 0x4B;
    case SDL_SCANCODE_KP_5: return 0x4C;
    case SDL_SCANCODE_KP_6: return 0x4D;
    case SDL_SCANCODE_KP_1: return 0x4F;
    case SDL_SCANCODE_KP_2: return 0x50;
    case SDL_SCANCODE_KP_3: return 0x51;
    case SDL_SCANCODE_KP_0: return 0x52;
    case SDL_SCANCODE_KP_PERIOD: case SDL_SCANCODE_KP_COMMA: return 0x53;
    case SDL_SCANCODE_KP_DIVIDE: case SDL_SCANCODE_KP_ENTER: return 0xE0;  // the grey keys' prefix
    default: return 0;
  }
}

// Either Ctrl key counts, but only the left Alt: the right one is AltGr on many layouts, and with
// its bit set key_for would take a typed character for an Alt combination.
uint8_t shift_bits(uint16_t mod) {
  uint8_t s = 0;
  if (mod & KMOD_LSHIFT) s |= pc::shift::kLeftShift;
  if (mod & KMOD_RSHIFT) s |= pc::shift::kRightShift;
  if (mod & KMOD_CTRL) s |= pc::shift::kCtrl;
  if (mod & KMOD_LALT) s |= pc::shift::kAlt;
  return s;
}

std::optional<pc::Key> key_for(SDL_Scancode sc, SDL_Keycode layout_key, uint16_t mod) {
  const uint8_t shift = shift_bits(mod);
  const bool ctrl = shift & pc::shift::kCtrl, alt = shift & pc::shift::kAlt;
  const bool shifted = shift & (pc::shift::kLeftShift | pc::shift::kRightShift);
  bool keypad = false;
  // Comes first, so that with Num Lock off the keypad digits act as cursor keys; with it on they
  // fall through and arrive as text unless Ctrl or Alt is held.
  if (auto special = special_of(sc, (mod & KMOD_NUM) != 0, keypad)) {
    std::optional<pc::Key> k = pc::special_key(*special, shift);
    if (k && keypad && k->ch == 0xE0) k->ch = 0;  // the keypad's own keys are not the grey ones
    return k;
  }
  const uint8_t scan = pc_scan(sc);
  // These keys are answered here with or without modifiers. Alt is tested before Ctrl, so
  // Ctrl+Alt+Return gives character 0, not 0x0A.
  switch (sc) {
    case SDL_SCANCODE_RETURN:
      return alt ? key(0, 0x1C, shift) : key(ctrl ? 0x0A : 0x0D, 0x1C, shift);
    case SDL_SCANCODE_KP_ENTER:
      return alt ? key(0, 0xA6, shift) : key(ctrl ? 0x0A : 0x0D, 0xE0, shift);
    case SDL_SCANCODE_TAB:
      if (alt) return key(0, 0xA5, shift);
      if (ctrl) return key(0, 0x94, shift);
      return shifted ? key(0, 0x0F, shift) : key(0x09, 0x0F, shift);
    case SDL_SCANCODE_ESCAPE: return alt ? key(0, 0x01, shift) : key(0x1B, 0x01, shift);
    case SDL_SCANCODE_BACKSPACE:
      if (alt) return key(0, 0x0E, shift);
      return key(ctrl ? 0x7F : 0x08, 0x0E, shift);
    default: break;
  }
  if (!ctrl && !alt) return std::nullopt;  // a character: it comes as text
  // Without a scan code of its own a key can't be told apart once its character is 0; the bare
  // prefix 0xE0, as from the keypad's divide key, is no help either.
  if (scan == 0 || scan == 0xE0) return std::nullopt;
  // Must stay ahead of the Alt branch, which would turn the space into character 0.
  if (sc == SDL_SCANCODE_SPACE) return key(' ', scan, shift);  // the BIOS keeps the space
  if (alt) {
    // Alt with the digit row has scan codes of its own.
    if (scan >= 0x02 && scan <= 0x0D) return key(0, static_cast<uint8_t>(scan + 0x76), shift);
    return key(0, scan, shift);
  }
  // Ctrl: letters of the layout give the control characters.
  if (layout_key >= 'a' && layout_key <= 'z') return key(static_cast<uint8_t>(layout_key - 'a' + 1), scan, shift);
  switch (layout_key) {
    // The character is 0 here, so the scan code alone identifies the key; it is fixed at 0x03
    // wherever the layout has its 2.
    case '2': return key(0, 0x03, shift);
    case '6': return key(0x1E, scan, shift);
    case '-': return key(0x1F, scan, shift);
    case '[': return key(0x1B, scan, shift);
    case ']': return key(0x1D, scan, shift);
    case '\\': return key(0x1C, scan, shift);
    default: return std::nullopt;
  }
}

// `refused` is reset on entry and counts the characters left out of the result, so the caller can
// tell that something was dropped.
std::vector<pc::Key> keys_for_text(std::string_view utf8, SDL_Scancode sc, uint16_t mod, int& refused) {
  std::vector<pc::Key> out;
  refused = 0;
  // The text already holds the outcome of Ctrl and Alt, as with AltGr, so only the shift keys stay
  // in the state.
  const uint8_t shift = static_cast<uint8_t>(shift_bits(mod) & ~(pc::shift::kCtrl | pc::shift::kAlt));
  std::size_t count = 0;
  std::vector<uint8_t> chars;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    // The first byte gives the length, and the mask below keeps its payload bits. For 0xC3 0xA4
    // the length is 2, 0xC3 & 0x1F is 3, and (3 << 6) | 0x24 makes U+00E4.
    const std::size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
    char32_t u = len == 1 ? b : b & (0x7F >> len);
    for (std::size_t k = 1; k < len && i + k < utf8.size(); ++k) u = (u << 6) | (utf8[i + k] & 0x3F);
    // Refused characters count too: if one of two is refused, the other still gets its US scan
    // code, not that of the pressed key.
    ++count;
    // Codes below 0x20 are refused like characters missing from the code page; Return, Tab and
    // Escape come from key_for instead.
    if (auto c = pc::unicode_to_cp437(u); c && *c >= 0x20) chars.push_back(*c);
    else ++refused;
    i += len;
  }
  // One character from one key carries that key's scan code; more (a
  // composed or pasted text) the scan codes a US keyboard gives them.
  const uint8_t key_scan = pc_scan(sc);
  for (uint8_t c : chars) {
    const uint8_t scan = count == 1 && key_scan != 0 ? key_scan : pc::scan_code_for(c);
    out.push_back(pc::Key{c, scan, shift});
  }
  return out;
}

}  // namespace win
