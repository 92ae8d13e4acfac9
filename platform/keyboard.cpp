/*
 * Translates characters and special keys into the codes a PC keyboard delivers, and holds typed
 * keys until the program reads them. Plain characters go through a table of 256 scan codes worked
 * out at compile time, special keys through a table with one column for each shift state. The
 * buffer is a ring that also tracks the Insert toggle as keys are pushed, not as they are read.
 */
#include "platform/keyboard.h"

#include <array>

namespace pc {

namespace {
// A letter's place in its row is added to the row's first scan code, so the order of the letters
// matters.
constexpr const char* kRowQ = "qwertyuiop";  // scan 0x10..
constexpr const char* kRowA = "asdfghjkl";   // scan 0x1E..
constexpr const char* kRowZ = "zxcvbnm";     // scan 0x2C..

// Either case gives the same code: 'T' becomes 't', place 4 in the first row, so 0x14. Anything
// but a letter gives 0.
constexpr uint8_t scan_of_letter(char letter) {
  char l = (letter >= 'A' && letter <= 'Z') ? static_cast<char>(letter + 32) : letter;
  for (int i = 0; kRowQ[i]; ++i) if (kRowQ[i] == l) return static_cast<uint8_t>(0x10 + i);
  for (int i = 0; kRowA[i]; ++i) if (kRowA[i] == l) return static_cast<uint8_t>(0x1E + i);
  for (int i = 0; kRowZ[i]; ++i) if (kRowZ[i] == l) return static_cast<uint8_t>(0x2C + i);
  return 0;
}

// Both characters of a key share its code: '7' gives 0x02 + 6 = 0x08, as '&' does. '0' needs its
// own case because its key comes after '9'; the digit formula would give it 0x01, the code of Esc.
// Characters without a case get 0.
constexpr uint8_t compute_scan_code(uint8_t ch) {
  if (uint8_t s = scan_of_letter(static_cast<char>(ch))) return s;
  if (ch >= '1' && ch <= '9') return static_cast<uint8_t>(0x02 + (ch - '1'));
  switch (ch) {
    case '0': case ')': return 0x0B;
    case '!': return 0x02; case '@': return 0x03; case '#': return 0x04; case '$': return 0x05;
    case '%': return 0x06; case '^': return 0x07; case '&': return 0x08; case '*': return 0x09;
    case '(': return 0x0A;
    case '-': case '_': return 0x0C;
    case '=': case '+': return 0x0D;
    case 8: return scan::kBackspace;
    case 9: return scan::kTab;
    case 13: return scan::kEnter;
    case 27: return scan::kEsc;
    case '[': case '{': return 0x1A;
    case ']': case '}': return 0x1B;
    case ';': case ':': return 0x27;
    case '\'': case '"': return 0x28;
    case '`': case '~': return 0x29;
    case '\\': case '|': return 0x2B;
    case ',': case '<': return 0x33;
    case '.': case '>': return 0x34;
    case '/': case '?': return 0x35;
    case ' ': return 0x39;
    default: return 0;
  }
}

// Scripted typing and the terminal decoder ask for every character.
constexpr auto kScanCodes = [] {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = compute_scan_code(static_cast<uint8_t>(c));
  return t;
}();
}  // namespace

uint8_t letter_scan(char letter) { return scan_of_letter(letter); }

uint8_t scan_code_for(uint8_t ch) { return kScanCodes[ch]; }

bool Keyboard::push(const Key& key) {
  // Checked first, so a dropped Insert key does not flip the toggle either.
  if (count_ >= kCapacity) return false;
  // A key with this scan code but a character of its own, such as '0', leaves the toggle alone.
  if (key.scan == scan::kInsert && (key.ch == 0 || key.ch == 0xE0)) insert_ = !insert_;
  // One subtraction is enough, as both numbers are below 15 here: head 13 with 4 waiting gives 17,
  // so slot 2.
  std::size_t at = head_ + count_;
  if (at >= kCapacity) at -= kCapacity;
  buffer_[at] = key;
  ++count_;
  return true;
}

void Keyboard::set_shift_state(uint8_t state) { insert_ = (state & shift::kInsert) != 0; }

namespace {
// What the extended keyboard delivers for each special key: plain, with
// Shift, with Ctrl and with Alt; 0: no such key.
struct SpecialRow {
  bool grey;
  uint8_t plain, shifted, ctrl, alt;
};

// The rows must stay in the order of SpecialKey, whose value is the index; a new key needs its row
// at the same place.
constexpr std::array<SpecialRow, 23> kSpecialKeys = {{
    {true, 0x47, 0x47, 0x77, 0x97},  // Home
    {true, 0x48, 0x48, 0x8D, 0x98},  // Up
    {true, 0x49, 0x49, 0x84, 0x99},  // PgUp
    {true, 0x4B, 0x4B, 0x73, 0x9B},  // Left
    {true, 0x4D, 0x4D, 0x74, 0x9D},  // Right
    {true, 0x4F, 0x4F, 0x75, 0x9F},  // End
    {true, 0x50, 0x50, 0x91, 0xA0},  // Down
    {true, 0x51, 0x51, 0x76, 0xA1},  // PgDn
    {true, 0x52, 0x52, 0x92, 0xA2},  // Insert
    {true, 0x53, 0x53, 0x93, 0xA3},  // Delete
    {false, 0x3B, 0x54, 0x5E, 0x68},  // F1
    {false, 0x3C, 0x55, 0x5F, 0x69},
    {false, 0x3D, 0x56, 0x60, 0x6A},
    {false, 0x3E, 0x57, 0x61, 0x6B},
    {false, 0x3F, 0x58, 0x62, 0x6C},
    {false, 0x40, 0x59, 0x63, 0x6D},
    {false, 0x41, 0x5A, 0x64, 0x6E},
    {false, 0x42, 0x5B, 0x65, 0x6F},
    {false, 0x43, 0x5C, 0x66, 0x70},
    {false, 0x44, 0x5D, 0x67, 0x71},  // F10
    {false, 0x85, 0x87, 0x89, 0x8B},  // F11
    {false, 0x86, 0x88, 0x8A, 0x8C},  // F12
    {false, 0x4C, 0x4C, 0x8F, 0x00},  // keypad 5 without NumLock
}};
}  // namespace

std::optional<Key> special_key(SpecialKey id, uint8_t bits) {
  const SpecialRow& row = kSpecialKeys[static_cast<std::size_t>(id)];
  const bool alt = bits & shift::kAlt, ctrl = bits & shift::kCtrl;
  const bool shifted = bits & (shift::kLeftShift | shift::kRightShift);
  Key k;
  // All bits are kept, including those that do not decide the scan code.
  k.shift = bits;
  if (alt) {
    k.scan = row.alt;
  } else {
    k.ch = row.grey ? 0xE0 : 0x00;
    // Ctrl+Home gives 0xE0 with 0x77, Shift+F1 gives 0 with 0x54; with Ctrl and Shift together the
    // Ctrl column wins.
    k.scan = ctrl ? row.ctrl : shifted ? row.shifted : row.plain;
  }
  // Only Alt with the keypad 5 ends here, the one 0 in the table.
  if (k.scan == 0) return std::nullopt;
  return k;
}

}  // namespace pc
