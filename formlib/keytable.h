// Key codes, the values of the key table and its defaults.
#pragma once

#include <array>
#include <cstdint>

namespace fd {

// Values below 256 that name an editing action; 256 and above end an entry
// with function code value - 255.
namespace action {
constexpr int kType = 0;
constexpr int kBackspace = 1;
constexpr int kPaste = 2;
constexpr int kHome = 3;
constexpr int kEnd = 4;
constexpr int kDelete = 5;
constexpr int kLeft = 6;
constexpr int kRight = 7;
constexpr int kUp = 8;
constexpr int kDown = 9;
constexpr int kCopy = 100;
constexpr int kDeleteToStart = 101;
constexpr int kDeleteToEnd = 102;
constexpr int kWordLeft = 104;
constexpr int kWordRight = 105;
constexpr int kDeleteWord = 106;
constexpr int kAccept = 200;
constexpr int kNone = 255;
// The ending values of the defaults: function codes 001 to 005.
constexpr int kFirstEnding = 256;
constexpr int kCancel = 256;
constexpr int kPrevious = 257;
constexpr int kNext = 258;
constexpr int kFirst = 259;
constexpr int kLast = 260;
}  // namespace action

// The function code an entry or key wait answers when no ending key ended it.
constexpr int kNoFunction = 0;

constexpr int kExtended = 256;  // key code of an extended key: 256 + scan code

// Whether the pair is read in two steps (character code first, then the scan code).
constexpr bool is_extended(uint8_t ch, uint8_t scan) { return ch == 0 || (ch == 0xE0 && scan != 0); }

// The value formdlg gives key code `code` (1..512).
int default_key_value(int code);

// The function code an ending value reports ("001" for 256), and the ending
// value that reports a function code.
constexpr int function_of(int value) { return value - (action::kFirstEnding - 1); }
constexpr int ending_value(int function_code) { return function_code + (action::kFirstEnding - 1); }

}  // namespace fd
