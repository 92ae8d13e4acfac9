/*
 * Shows what the keyboard and mouse deliver, next to a table of all 256 characters of code page
 * 437. It writes characters and attributes straight into display page 0, draws the fixed parts
 * once, and then waits in a loop. Each key rewrites its line and redraws the table with the typed
 * character marked; a mouse change rewrites only the mouse line. The functions that format the two
 * lines touch no machine state, so they can be used without a screen.
 */
#include "tools/keycheck/keycheck.h"

#include <cstdio>
#include <string_view>

#include "platform/cp437.h"

namespace keycheck {

namespace {

constexpr uint8_t kTitle = 0x1F;   // bright white on blue
constexpr uint8_t kNormal = 0x07;
constexpr uint8_t kLabel = 0x0E;   // yellow on black
constexpr uint8_t kMark = 0x4E;    // yellow on red: the last character typed
// Rows and columns count from 0 here. The table fills rows 2 to 18, which leaves row 19 free above
// the key line.
constexpr int kTableRow = 2;       // header row; the 16 rows follow
constexpr int kTableCol = 2;
constexpr int kKeyRow = 20;
constexpr int kMouseRow = 21;

// A cell is two bytes, character then attribute: with 80 columns, row 20, column 2 starts at byte
// 3204. Text is cut at the right edge instead of running into the next row, but the row is not
// checked, so callers must pass a valid one.
void put(pc::Machine& m, int row, int col, std::string_view cp437, uint8_t attr) {
  auto page = m.display().page(0);
  for (unsigned char c : cp437) {
    if (col >= pc::kCols) break;
    std::size_t i = static_cast<std::size_t>(row * pc::kCols + col) * 2;
    page[i] = c;
    page[i + 1] = attr;
    ++col;
  }
}

// The conversion comes first because put gives each byte a cell; an unconverted ü would take two.
void put_utf8(pc::Machine& m, int row, int col, std::string_view utf8, uint8_t attr) {
  put(m, row, col, pc::cp437_from_utf8(utf8), attr);
}

void clear_row(pc::Machine& m, int row, uint8_t attr) { put(m, row, 0, std::string(pc::kCols, ' '), attr); }

// Table rows in a few colours: control glyphs, ASCII, accented letters,
// line drawing, Greek and symbols.
uint8_t row_attr(int high) {
  // The argument is the upper half of the code, so 0x84 gives 8 and the accented letters' colour.
  if (high < 2) return 0x4F;
  if (high < 8) return 0x1F;
  if (high < 0xB) return 0x2F;
  if (high < 0xE) return 0x70;
  return 0x3F;
}

// Code 0x41 has its glyph at row 7, column 9. The whole table is drawn each time, which removes
// the previous mark without remembering it; -1 matches no code and so marks nothing.
void draw_table(pc::Machine& m, int marked) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  put(m, kTableRow, kTableCol, "   ", kLabel);
  for (int lo = 0; lo < 16; ++lo) put(m, kTableRow, kTableCol + 3 + lo * 3, std::string{' ', kHex[lo], ' '}, kLabel);
  for (int hi = 0; hi < 16; ++hi) {
    int row = kTableRow + 1 + hi;
    put(m, row, kTableCol, std::string{kHex[hi], '_', ' '}, kLabel);
    for (int lo = 0; lo < 16; ++lo) {
      int code = hi * 16 + lo;
      uint8_t attr = code == marked ? kMark : row_attr(hi);
      // The braces make a string of exactly three characters, so code 0 is drawn like the others
      // instead of ending the text.
      put(m, row, kTableCol + 3 + lo * 3, std::string{' ', static_cast<char>(code), ' '}, attr);
    }
  }
}

void draw_frame(pc::Machine& m) {
  for (int r = 0; r < pc::kRows; ++r) clear_row(m, r, kNormal);
  clear_row(m, 0, kTitle);
  put_utf8(m, 0, 1, "Tastenprüfung: Tasten, Maus und Codeseite 437", kTitle);
  put_utf8(m, 0, pc::kCols - 15, "Alt+X beendet", kTitle);
  draw_table(m, -1);
  put_utf8(m, kTableRow + 2, 56, "Tasten drücken oder", kNormal);
  put_utf8(m, kTableRow + 3, 56, "mit der Maus klicken.", kNormal);
  put_utf8(m, kKeyRow, kTableCol, "Taste: (noch keine)", kNormal);
  put_utf8(m, kMouseRow, kTableCol, "Maus:  (noch keine)", kNormal);
}

std::string hex2(unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X", v & 0xFF);
  return buf;
}

std::string two_digits(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", v % 100);
  return buf;
}

}  // namespace

// Words appear in the order of the calls below, joined as in "Strg + Alt". A bit without a word
// still shows in the hexadecimal shift value.
std::string key_line(const pc::Key& key, uint8_t shift_state) {
  std::string words;
  auto add = [&](uint8_t bit, const char* word) {
    if (!(shift_state & bit)) return;
    if (!words.empty()) words += " + ";
    words += word;
  };
  add(pc::shift::kRightShift, "Shift rechts");
  add(pc::shift::kLeftShift, "Shift links");
  add(pc::shift::kCtrl, "Strg");
  add(pc::shift::kAlt, "Alt");
  add(pc::shift::kInsert, "Einfg");
  if (words.empty()) words = "keine";
  return "char=" + hex2(key.ch) + " scan=" + hex2(key.scan) + " shift=" + hex2(shift_state) + " (" + words + ")";
}

// Row and column come in from 0 and are written from 1: row 9, column 31 and button 1 give
// "mouse=1032 buttons=1 (links)". The mask keeps the index within the four words.
std::string mouse_line(int row, int col, uint8_t buttons) {
  static constexpr const char* kWords[] = {"keine", "links", "rechts", "beide"};
  return "mouse=" + two_digits(row + 1) + two_digits(col + 1) + " buttons=" + std::to_string(buttons) + " (" +
         kWords[buttons & 3] + ")";
}

int run(pc::Machine& m) {
  pc::Display& d = m.display();
  d.select_page(0);
  d.set_blink(false);  // bit 7 is a bright background, as the form library has it
  // Only the off bit is added, so the rest of the cursor shape stays as it was.
  pc::CursorShape shape = d.cursor_shape();
  shape.start |= pc::CursorShape::kOffBit;
  d.set_cursor_shape(shape);
  m.mouse().reset();
  m.mouse().show_pointer();  // the driver's pointer: a window shows it
  draw_frame(m);

  pc::Mouse& mouse = m.mouse();
  int last_x = mouse.x(), last_y = mouse.y();
  uint8_t last_buttons = mouse.buttons();
  for (;;) {
    m.wait(std::nullopt);
    // Several keys may have arrived during one wait, so the buffer is emptied before the mouse is
    // looked at.
    while (m.keyboard().has_key()) {
      uint8_t state = m.keyboard().shift_state();  // of the key at the head of the buffer
      pc::Key key = m.keyboard().read();
      // A character of 0 marks a key without one. The X key alone has the same scan code 0x2D but
      // delivers a character, so it is displayed and does not end the program.
      if (key.ch == 0 && (key.scan == 0x2D || key.scan == 0x6B)) return 0;  // Alt+X, Alt+F4 (the window closed)
      clear_row(m, kKeyRow, kNormal);
      put_utf8(m, kKeyRow, kTableCol, "Taste: ", kNormal);
      put(m, kKeyRow, kTableCol + 7, key_line(key, state), kNormal);
      draw_table(m, key.ch != 0 ? key.ch : -1);
    }
    // Compared with the last values drawn, so a wake-up caused by a key alone leaves the mouse
    // line as it is.
    if (mouse.x() != last_x || mouse.y() != last_y || mouse.buttons() != last_buttons) {
      last_x = mouse.x();
      last_y = mouse.y();
      last_buttons = mouse.buttons();
      clear_row(m, kMouseRow, kNormal);
      put_utf8(m, kMouseRow, kTableCol, "Maus:  ", kNormal);
      // Mouse positions are in units of 8 to a cell: x = 248 gives column 31, shown as 32.
      put(m, kMouseRow, kTableCol + 7, mouse_line(last_y / 8, last_x / 8, last_buttons), kNormal);
    }
  }
}

}  // namespace keycheck
