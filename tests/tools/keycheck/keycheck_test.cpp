/*
 * Checks keycheck in two layers: the functions that word a key or mouse event are compared as
 * plain strings, while run() is driven by a scripted machine and judged by the screen it leaves.
 * The whole script must be queued before run() starts, with Alt+X last, since that key is what
 * ends it.
 */
#include "tools/keycheck/keycheck.h"

#include <gtest/gtest.h>

#include "platform/headless.h"

namespace keycheck {
namespace {

TEST(KeycheckLines, KeyCodesInHexWithTheShiftStateInWords) {
  struct Case {
    pc::Key key;
    uint8_t shift;
    const char* expected;
  } cases[] = {
      {{'A', 0x1E, pc::shift::kLeftShift}, 0x02, "char=41 scan=1E shift=02 (Shift links)"},
      {{0, 0x3B, 0}, 0x00, "char=00 scan=3B shift=00 (keine)"},
      {{0xE0, 0x48, 0}, 0x81, "char=E0 scan=48 shift=81 (Shift rechts + Einfg)"},
      {{0, 0x2D, pc::shift::kAlt}, 0x0C, "char=00 scan=2D shift=0C (Strg + Alt)"},
  };
  for (const Case& c : cases) EXPECT_EQ(key_line(c.key, c.shift), c.expected);
}

// Row and column go in counted from 0 and come out counted from 1, two decimal digits each: row 4,
// column 9 becomes 0510.
TEST(KeycheckLines, MouseCellCountedFromOne) {
  EXPECT_EQ(mouse_line(4, 9, 1), "mouse=0510 buttons=1 (links)");
  EXPECT_EQ(mouse_line(24, 79, 3), "mouse=2580 buttons=3 (beide)");
  EXPECT_EQ(mouse_line(0, 0, 0), "mouse=0101 buttons=0 (keine)");
}

TEST(Keycheck, ShowsTheLastKeyAndMouseEventUntilAltX) {
  pc::Headless h;
  h.host.type("A");
  h.host.mouse(4, 9, pc::button::kRight);
  h.host.key(0, 0x3C);  // F2
  h.host.key(0, 0x2D, pc::shift::kAlt);
  int code = -1;
  // The script ends with Alt+X: running out of it would throw.
  ASSERT_NO_THROW(code = run(h.m()));
  EXPECT_EQ(code, 0);
  // Alt+X ends the program without being shown, so the line still holds F2, the key before it.
  EXPECT_EQ(h.row_text(20).substr(0, 47), "  Taste: char=00 scan=3C shift=00 (keine)      ");
  EXPECT_EQ(h.row_text(21).substr(0, 39), "  Maus:  mouse=0510 buttons=2 (rechts) ");
  EXPECT_TRUE(h.m().display().cursor_shape().hidden());
}

TEST(Keycheck, DrawsTheWholeCodePageTable) {
  pc::Headless h;
  h.host.key('a', 0x1E);
  h.host.key(0, 0x2D, pc::shift::kAlt);
  run(h.m());
  EXPECT_EQ(h.region(2, 2, 3, 51),
            "    0  1  2  3  4  5  6  7  8  9  A  B  C  D  E  F \n"
            "0_     ☺  ☻  ♥  ♦  ♣  ♠  •  ◘  ○  ◙  ♂  ♀  ♪  ♫  ☼ \n"
            "1_  ►  ◄  ↕  ‼  ¶  §  ▬  ↨  ↑  ↓  →  ←  ∟  ↔  ▲  ▼ \n");
  // Sixteen codes to a row, three columns to a cell: 0x41 stands at row 3 + 4 = 7, column 6 + 1 *
  // 3 = 9.
  for (int code = 0; code < 256; ++code)
    EXPECT_EQ(h.char_at(3 + code / 16, 2 + 4 + (code % 16) * 3), code);
  // The last character typed stands out; the other cells keep their row's colour.
  EXPECT_EQ(h.attr_at(3 + 6, 2 + 4 + 1 * 3), 0x4E);
  EXPECT_NE(h.attr_at(3 + 6, 2 + 4 + 2 * 3), 0x4E);
}

}  // namespace
}  // namespace keycheck
