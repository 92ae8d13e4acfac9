// The PC services as the library and the programs call them: display pages
// and cursor, the mouse driver, the console teletype, the clock and the
// program-end hooks; the message line's texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/cp437.h"
#include "platform/headless.h"
#include "platform/message_fit.h"

namespace pc {
namespace {

TEST(Display, PagesCursorsAndCharacterOutput) {
  Display d;
  EXPECT_EQ(d.video_mode(), 3);
  d.set_cursor(1, {3, 4});
  d.set_cursor(0, {24, 78});
  d.select_page(1);
  EXPECT_EQ(d.displayed_page(), 1);
  EXPECT_EQ(d.active_page(), 1);
  EXPECT_EQ(d.cursor(1), (CursorPos{3, 4}));
  EXPECT_EQ(d.cursor(0), (CursorPos{24, 78}));

  // Several cells from the cursor on, cut at the end of the page; the cursor stays.
  d.write_char_attr(0, 'x', 0x1F, 5);
  EXPECT_EQ(d.char_at(0, 24, 78), 'x');
  EXPECT_EQ(d.attr_at(0, 24, 79), 0x1F);
  EXPECT_EQ(d.page(0)[kScreenBytes], ' ');  // the unused rest of the 4096 bytes
  EXPECT_EQ(d.cursor(0), (CursorPos{24, 78}));
  uint8_t ch = 0, attr = 0;
  d.read_char_attr(0, ch, attr);
  EXPECT_EQ(ch, 'x');
  EXPECT_EQ(attr, 0x1F);

  // Without a text buffer the BIOS output does nothing.
  d.set_video_mode(0x12);
  d.write_char_attr(1, 'y', 0x4E);
  EXPECT_EQ(d.char_at(1, 3, 4), ' ');
}

TEST(Mouse, DriverResetPositionsAndMickeys) {
  Mouse m;
  EXPECT_EQ(m.reset(), 0xFFFF);
  EXPECT_FALSE(m.pointer_visible());
  // The driver's show counter: two hides need two shows.
  m.show_pointer();
  EXPECT_TRUE(m.pointer_visible());
  m.hide_pointer();
  m.hide_pointer();
  m.show_pointer();
  EXPECT_FALSE(m.pointer_visible());
  m.show_pointer();
  EXPECT_TRUE(m.pointer_visible());

  m.move_to_cell(2, 3);
  int dx = 0, dy = 0;
  m.read_motion(dx, dy);
  m.move_to_cell(3, 5);
  m.read_motion(dx, dy);
  EXPECT_EQ(m.x(), 40);  // 8 pixels a column
  EXPECT_EQ(m.y(), 24);  // 8 pixels a row of the 640 x 200 grid
  EXPECT_EQ(dx, 16);     // 8 mickeys a column
  EXPECT_EQ(dy, 16);     // 16 mickeys a row
  m.read_motion(dx, dy);
  EXPECT_EQ(dx, 0);
  EXPECT_EQ(dy, 0);
  m.move_to_cell(30, 99);  // beyond the screen: its edge
  EXPECT_EQ(m.x(), 632);
  EXPECT_EQ(m.y(), 192);

  Mouse none;
  none.set_present(false);
  EXPECT_EQ(none.reset(), 0);
}

TEST(Console, TeletypeControlsAndWrap) {
  Headless h;
  Display& d = h.m().display();
  d.page(0)[1] = 0x4E;
  h.m().console_write("ab\bc\x07");
  EXPECT_EQ(h.row_text(0).substr(0, 3), "ac ");
  EXPECT_EQ(h.attr_at(0, 0), 0x4E);  // the teletype keeps the cell's colour
  EXPECT_EQ(h.host.bells(), 1u);
  EXPECT_EQ(d.cursor(0), (CursorPos{0, 2}));
  d.set_cursor(0, {5, 79});
  h.m().console_write("xy\n");
  EXPECT_EQ(h.char_at(5, 79), 'x');
  EXPECT_EQ(h.char_at(6, 0), 'y');
  EXPECT_EQ(d.cursor(0), (CursorPos{7, 1}));  // LF keeps the column
}

TEST(Console, ACursorBeyondTheScreenWritesOnTheScreen) {
  Headless h;
  Display& d = h.m().display();
  d.page(1)[0] = 'p';
  d.set_cursor(0, {40, 0});
  h.m().console_write("FORMDLG");
  EXPECT_EQ(h.row_text(24).substr(0, 7), "FORMDLG");
  EXPECT_EQ(d.page(1)[0], 'p');
  d.set_cursor(0, {3, 200});
  h.m().console_write("z");
  EXPECT_EQ(h.char_at(3, 79), 'z');
}

TEST(Clock, TimeOfDayAndDateFollowTheVirtualClock) {
  Headless h;
  h.host.set_today({2001, 2, 3});
  EXPECT_EQ(h.m().today_yymmdd(), "010203");
  TimeOfDay t = h.m().time_of_day();
  EXPECT_EQ(t.in_hundredths(), 10u * 360000);
  h.m().wait(h.m().ticks() + 6123);
  t = h.m().time_of_day();
  EXPECT_EQ(t.hours, 10);
  EXPECT_EQ(t.minutes, 1);
  EXPECT_EQ(t.seconds, 1);
  EXPECT_EQ(t.hundredths, 23);
}

TEST(ProgramEnd, HooksRunOnceWhenTheProgramEnds) {
  Headless h;
  int runs = 0;
  h.m().at_program_end([&] { ++runs; });
  try {
    h.m().end_program(4);
    FAIL();
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.code, 4);
  }
  h.m().run_exit_hooks();
  EXPECT_EQ(runs, 1);
}

TEST(ProgramEndDeathTest, HooksRunThroughExit) {
  EXPECT_EXIT(
      {
        Headless h;
        h.m().at_program_end([] { std::fputs("hook ran\n", stderr); });
        std::exit(3);
      },
      testing::ExitedWithCode(3), "hook ran");
}

TEST(HeadlessMachine, KeysBeyondTheKeyboardBufferWaitTheirTurn) {
  Headless h;
  h.host.type("abcdefghijklmnopqrst");
  std::string got;
  while (got.size() < 20) {
    h.m().wait(std::nullopt);
    while (h.m().keyboard().has_key()) got += static_cast<char>(h.m().keyboard().read().ch);
  }
  EXPECT_EQ(got, "abcdefghijklmnopqrst");
}

TEST(MessageLine, TextsAreSaidWithinItsEightyColumns) {
  const std::string dir(100, 'd');
  struct Case {
    std::string head, name, tail, fitted;
  } cases[] = {
      {"Druck abgebrochen (", "LPT1.PRN", "): Datei zu groß", "Druck abgebrochen (LPT1.PRN): Datei zu groß"},
      // A long path gives up its beginning; the file's own name stays.
      {"1 Formular an ", "/" + dir + "/LPT1.PRN", " gedruckt.",
       "1 Formular an ..." + std::string(44, 'd') + "/LPT1.PRN gedruckt."},
      // Umlauts take one column each, as on the screen.
      {"Ä", std::string(79, 'x'), "", "Ä" + std::string(79, 'x')},
      {"Ä", std::string(80, 'x'), "", "Ä..." + std::string(76, 'x')},
      // A tail that alone is too long is cut at the end.
      {"", "B.DAT", " nicht gespeichert: " + std::string(90, 'w'), "B.DAT nicht gespeichert: " + std::string(52, 'w') + "..."},
  };
  for (const Case& c : cases) {
    const std::string fitted = fit_message(c.head, c.name, c.tail);
    EXPECT_EQ(fitted, c.fitted);
    EXPECT_LE(cp437_from_utf8(fitted).size(), kMessageColumns) << fitted;
  }
}

}  // namespace
}  // namespace pc
