// The adapter's codes: the key numbers it reports, the event qualifiers of
// mouse events and waits, its repeat flags and its own failure status. The
// parameter fields keep them as two digits; these are their meanings.
#pragma once

#include <string_view>

namespace adapter {

// The adapter's own failure, beside the library's statuses "01" to "15".
inline constexpr std::string_view kFailed = "99";

// Key numbers (`key_number`): the keys the session defines, and two mouse results.
namespace key {
inline constexpr int kNone = 0;
inline constexpr int kEsc = 1;  // also Ctrl+Break, and a failure reported like Esc
inline constexpr int kUp = 2;
inline constexpr int kDown = 3;
inline constexpr int kPageUp = 4;    // and Ctrl+Page up
inline constexpr int kPageDown = 5;  // and Ctrl+Page down
inline constexpr int kTab = 6;
inline constexpr int kShiftTab = 7;
// F1 to F12 are 08 to 19, Alt+A to Alt+Z 20 to 45, Alt+F1 to Alt+F12 46 to 57.
constexpr int f(int n) { return 7 + n; }
constexpr int alt(char letter) { return 20 + (letter - 'A'); }
constexpr int alt_f(int n) { return 45 + n; }
inline constexpr int kF1 = f(1), kF2 = f(2), kF3 = f(3), kF4 = f(4), kF5 = f(5), kF6 = f(6), kF7 = f(7),
                     kF8 = f(8), kF9 = f(9), kF10 = f(10), kF11 = f(11), kF12 = f(12);
inline constexpr int kAltX = alt('X');
inline constexpr int kAltF1 = alt_f(1), kAltF2 = alt_f(2), kAltF4 = alt_f(4);
inline constexpr int kLastDefined = alt_f(12);
inline constexpr int kReleased = 98;  // the mouse button was released
inline constexpr int kMouse = 99;     // another mouse event (see hit_name), or an unknown key name
// A character that the entry's character rule hands to the program instead
// of typing it (Ending::typed); Screens reports it, the session defines no key for it.
inline constexpr int kCharacter = 97;
}  // namespace key

// Event qualifiers (`event_qualifier`): what kind of event gave the key number.
namespace qualifier {
inline constexpr int kNone = 0;
inline constexpr int kDrag = 1;     // the mouse moved with a button held
inline constexpr int kTimeOut = 2;  // the waiting limit passed without a key
inline constexpr int kRelease = 3;
inline constexpr int kDoubleClick = 4;
}  // namespace qualifier

// Repeat flags (`repeat_flag`), set while an event is evaluated.
namespace repeat {
inline constexpr int kNone = 0;
inline constexpr int kEvaluateAgain = 1;
inline constexpr int kStartOver = 2;         // the entry or wait runs again (a menu was closed)
inline constexpr int kSkipPositionTest = 3;  // a menu item stands in hit_name already
}  // namespace repeat

}  // namespace adapter
