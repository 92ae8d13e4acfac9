// Check boxes and radio buttons, mouse events, the waiting limit and the key
// wait fdgetkey, all on the same waiting loop.
#include <gtest/gtest.h>

#include "formlib/keytable.h"
#include "tests/formlib/entry_rig.h"

namespace fd::test {
namespace {

Bytes widget_mask() {
  Bytes b;
  b.header(10, 40, 0x00, 0x07).colour(0x70);
  b.check(2, 3, "C", kCheckBox, 'N');
  b.colour(0x1F).check(4, 3, "R1", kRadioButton, 'J');
  b.check(5, 3, "R2", kRadioButton, 'N').colour(0x30).field(5, 8, "T", "Text  ");
  b.check(6, 3, "R3", kRadioButton, 'N');
  return b;
}

TEST(CheckBox, TogglesOnAnyCharacterAndEnterEndsWithoutChange) {
  Rig rig;
  rig.show(widget_mask());
  EntryResult r = rig.run("C", " ");
  EXPECT_EQ(rig.content("C"), "J");
  EXPECT_EQ(r.status, "09");
  EXPECT_EQ(r.type, '9');
  EXPECT_EQ(rig.screen(2, 3, 3), "[X]");
  rig.run("C", "x");
  EXPECT_EQ(rig.content("C"), "N");
  rig.run("C", "a<Left><BS><Del><Tab>");  // only characters toggle
  EXPECT_EQ(rig.content("C"), "J");
  r = rig.run("C", "<Enter>");
  EXPECT_EQ(r.status, "00");
  EXPECT_EQ(r.function, "000");
  EXPECT_EQ(rig.content("C"), "J");
  r = rig.run("C", "<PgDn>");
  EXPECT_EQ(r.function, "003");
  EXPECT_EQ(rig.host.bells(), 0u);
  // Normal image in the mask's colour afterwards.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(rig.attr_at(2, 3 + i), 0x70);
}

TEST(RadioButton, SelectingOneClearsTheWholeMaskGroup) {
  Rig rig;
  rig.show(widget_mask());
  rig.run("R3", " ");
  EXPECT_EQ(rig.content("R1") + rig.content("R2") + rig.content("R3"), "NNJ");
  EXPECT_EQ(rig.screen(4, 3, 3) + rig.screen(5, 3, 3) + rig.screen(6, 3, 3), "( )( )(\x0F)");
  // Each redrawn in its own mask colour; the entry's own colour afterwards.
  EXPECT_EQ(rig.attr_at(4, 4), 0x1F);
  EXPECT_EQ(rig.attr_at(6, 4), 0x30);
  rig.run("R3", "x");  // selecting it again keeps it selected
  EXPECT_EQ(rig.content("R1") + rig.content("R2") + rig.content("R3"), "NNJ");
  rig.run("R2", " ");
  EXPECT_EQ(rig.content("R1") + rig.content("R2") + rig.content("R3"), "NJN");
  EXPECT_EQ(rig.content("C"), "N");  // check boxes are no part of it
}

TEST(Mouse, PressEndsTheEntryAndTheNextWaitReportsTheRelease) {
  Rig rig;
  rig.show(widget_mask());
  rig.keys("X<pause>");
  rig.host.click(4, 9);  // row 5, column 10 counted from 1
  EntryResult r = rig.entry("T", 0, "0000");
  EXPECT_EQ(r.status, "11");
  EXPECT_EQ(r.mouse, "0510");
  EXPECT_EQ(rig.content("T"), "XText ");  // typed before the click: kept

  r = rig.entry("T", 0, "0000");
  EXPECT_EQ(r.status, "15");
  EXPECT_EQ(r.mouse, "0510");

  // Dragging with the button held reports the new cell, once per cell.
  rig.host.mouse(0, 0, pc::button::kLeft);
  rig.host.mouse(0, 0, pc::button::kLeft);
  rig.host.mouse(1, 2, pc::button::kLeft);
  rig.host.mouse(1, 2, 0);
  EXPECT_EQ(rig.entry("C").status, "11");
  r = rig.entry("C");
  EXPECT_EQ(r.status, "13");
  EXPECT_EQ(r.mouse, "0203");
  EXPECT_EQ(rig.entry("C").status, "15");
  EXPECT_EQ(rig.content("C"), "N");
  EXPECT_FALSE(rig.machine.mouse().pointer_visible());  // shown only while waiting
}

TEST(Mouse, IgnoredWithoutTheMouseOption) {
  Rig rig("1100");
  rig.show(widget_mask());
  rig.host.click(4, 9);
  rig.keys("<Enter>");
  EXPECT_EQ(rig.entry("T").status, "00");
}

TEST(Mouse, AKeyWaitingBehindAnEventStaysInTheBuffer) {
  Rig rig;
  rig.show(widget_mask());
  rig.host.mouse(3, 3, pc::button::kLeft);
  rig.keys("<Esc>");
  EXPECT_EQ(rig.entry("T").status, "11");
  EntryResult r = rig.entry("T");
  EXPECT_EQ(r.status, "00");
  EXPECT_EQ(r.function, "001");
}

TEST(WaitingLimit, RestartsAtEveryKey) {
  Rig rig;
  rig.show(widget_mask());
  const uint64_t start = rig.host.ticks();
  rig.host.pause(100);
  rig.keys("a");
  rig.host.pause(140);
  rig.keys("b");
  EntryResult r = rig.entry("T", 0, "0150");
  EXPECT_EQ(r.status, "09");
  EXPECT_EQ(rig.content("T"), "abText");
  // Ended more than 1.5 seconds after the last key, and not much later.
  EXPECT_GT(rig.host.ticks() - start, 240u + 150u);
  EXPECT_LE(rig.host.ticks() - start, 240u + 152u);
  // A waiting entry sleeps on the machine instead of polling.
  EXPECT_LT(rig.host.waits(), 10u);

  // No limit: the entry waits for the script to go on.
  rig.host.pause(100000);
  rig.keys("<Enter>");
  EXPECT_EQ(rig.entry("T", 0, "0000").status, "00");
}

struct GetKey {
  std::string status, key_char, edit, function;
};

GetKey getkey(Rig& rig, std::string_view limit = "0005") {
  Status s;
  KeyChar kc("#");
  EditCode ec;
  FunctionCode fc;
  rig.lib.fdgetkey(s, WaitLimit(limit), kc, ec, fc, rig.mouse_position);
  return {s.str(), kc.str(), ec.str(), fc.str()};
}

TEST(GetKey, ReportsCharactersActionsAndFunctions) {
  struct Case {
    const char* keys;
    GetKey expect;
  } cases[] = {
      {"a", {"00", "a", "000", "000"}},
      {"<Enter>", {"00", " ", "200", "000"}},
      {"<BS>", {"00", " ", "001", "000"}},
      {"<Esc>", {"00", "#", "000", "001"}},
      {"<C-PgDn>", {"00", "#", "000", "005"}},
      {"<F5>", {"00", " ", "255", "000"}},
      {"<C-Ins>", {"00", " ", "100", "000"}},
      {"", {"09", "#", "000", "000"}},
  };
  Rig rig;
  for (const Case& c : cases) {
    rig.keys(c.keys);
    GetKey g = getkey(rig);
    EXPECT_EQ(g.status, c.expect.status) << c.keys;
    EXPECT_EQ(g.key_char, c.expect.key_char) << c.keys;
    EXPECT_EQ(g.edit, c.expect.edit) << c.keys;
    EXPECT_EQ(g.function, c.expect.function) << c.keys;
  }
}

TEST(GetKey, NeverChangesTheInsertMode) {
  Rig rig;
  for (bool overwrite : {false, true}) {
    rig.set_overwrite(overwrite);
    rig.keys("<Ins>");
    EXPECT_EQ(getkey(rig).edit, "002");
    rig.keys("<S-Ins>");
    EXPECT_EQ(getkey(rig).edit, "002");
    EXPECT_EQ(rig.overwrite(), overwrite);
  }
}

TEST(KeyTable, DefaultsAndRedefinitionsAreResetByFormdlg) {
  Rig rig;
  const auto& table = rig.lib.state().key_table;
  EXPECT_EQ(table[' '], 0);
  EXPECT_EQ(table[255], 0);
  EXPECT_EQ(table[9], 255);
  EXPECT_EQ(table[kExtended], 256);
  EXPECT_EQ(table[kExtended + 0x3B], 255);
  EXPECT_EQ(table[kExtended + 0x92], 100);
  EXPECT_EQ(table[512], 255);

  // An ending key of the caller's: Tab and Alt+X.
  rig.lib.state().key_table[9] = 257;
  rig.lib.state().key_table[kExtended + 0x2D] = 255 + 47;
  rig.show(widget_mask());
  rig.keys("<Tab>");
  EXPECT_EQ(rig.entry("T").function, "002");
  rig.keys("<A-X>");
  EXPECT_EQ(rig.entry("T").function, "047");

  Status s;
  OptionFlags o("1110");
  rig.lib.formdlg(s, o);
  EXPECT_EQ(table[9], 255);
  EXPECT_EQ(table[kExtended + 0x2D], 255);
}

TEST(Entry, ShowsAHiddenScreenBeforeWaiting) {
  Rig rig;
  rig.show(widget_mask());
  Status s;
  rig.lib.fdhidescreen(s);
  ASSERT_EQ(rig.machine.display().displayed_page(), 1);
  rig.keys("<Enter>");
  rig.entry("T");
  EXPECT_EQ(rig.machine.display().displayed_page(), 0);
  EXPECT_FALSE(rig.lib.state().hidden);
}

}  // namespace
}  // namespace fd::test

namespace fd::test {
namespace {

// However an entry ends, the screen is what drawing the changed mask shows:
// no cursor cell left inverted, numbers right-aligned again.
Bytes end_mask() {
  Bytes b;
  b.header(25, 80, 0x00, 0x07).colour(0x30);
  b.field(2, 3, "T", "abc   ");
  b.decimal(3, 3, "A", ',', 6, 2, "     0,00", num_flag::kGrouped);
  b.integer(4, 3, "L", "  1234", num_flag::kLeftAligned);
  b.decimal(5, 3, "X", ',', 4, 1, "  12;5", 0);  // separator stored unlike the record's
  b.colour(0x1F).check(6, 3, "C", kCheckBox, 'N');
  b.colour(0x30).field(8, 60, "W", std::string(30, 'w'));  // wraps past column 80
  return b;
}

struct EndCase {
  const char* field;
  const char* keys;
  int cursor;
  bool click;  // a mouse press ends it
};

constexpr EndCase kEndCases[] = {
    {"T", "x<Enter>", 0, false},      {"T", "<S-Right><Esc>", 1, false}, {"T", "<Right>", 2, false},
    {"T", "<Right>", 0, true},        {"A", "12<Enter>", 0, false},      {"A", "3,4<Esc>", 0, false},
    {"A", "5", 0, true},              {"A", "7", 0, false},              {"L", "9<Enter>", 0, false},
    {"L", "<End>", 0, false},         {"X", "<Right><Enter>", 0, false}, {"X", "", 0, false},
    {"C", " <Enter>", 0, false},      {"C", "", 0, true},                {"W", "<Right><Right>", 24, false},
    {"W", "<Left><Enter>", 29, false},
};

TEST(Entry, EndsWithTheScreenAFreshDrawShows) {
  for (const EndCase& c : kEndCases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.keys);
    Rig rig;
    rig.show(end_mask());
    rig.keys(c.keys);
    if (c.click) {
      rig.keys("<pause>");
      rig.host.click(20, 60);
    }
    rig.entry(c.field, c.cursor, "0005");

    Rig fresh;
    Status s;
    fresh.mask = rig.mask;
    fresh.lib.fdshowform(s, fresh.window, fresh.mask);
    ASSERT_TRUE(s.ok());
    for (int row = 1; row <= pc::kRows; ++row)
      for (int col = 1; col <= pc::kCols; ++col) {
        ASSERT_EQ(rig.char_at(row, col), fresh.char_at(row, col)) << row << "," << col;
        ASSERT_EQ(rig.attr_at(row, col), fresh.attr_at(row, col)) << row << "," << col;
      }
  }
}

}  // namespace
}  // namespace fd::test
