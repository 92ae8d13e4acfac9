// Choice lists: the item text with heading and separators, the geometry,
// keys, initial letters and the mouse.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/cp437.h"
#include "tests/formlib/entry_rig.h"

namespace fd {
namespace {

constexpr uint8_t kNormal = 0x1F, kHighlight = 0x70;

struct Answer {
  std::string status, result;
};

class ChoiceTest : public ::testing::Test {
 protected:
  ChoiceTest() : rig("1110") {}

  // Shows the list at (row, col) with `items` (UTF-8) after `script` is typed.
  Answer choose(int row, int col, int start, std::string_view items, std::string_view script = "",
                std::string_view limit = "0010") {
    char head[16];
    std::snprintf(head, sizeof head, "%03d%03d%02d%02d%02d", kNormal, kHighlight, start, row, col);
    rig.keys(script);
    Status s;
    ChoiceResult result("99");
    rig.lib.fdchoice(s, WaitLimit(limit), ChoiceDefinition(std::string(head) + pc::cp437_from_utf8(items)), result);
    return {s.str(), result.str()};
  }
  // A row of the screen from `col` on, as UTF-8.
  std::string line(int row, int col, int len) const {
    std::string out;
    for (int i = 0; i < len; ++i) pc::append_utf8(out, pc::cp437_to_unicode(rig.char_at(row, col + i)));
    return out;
  }
  bool highlighted(int row, int col, int len) const {
    for (int i = 0; i < len; ++i)
      if (rig.attr_at(row, col + i) != kHighlight) return false;
    return true;
  }

  test::Rig rig;
};

TEST_F(ChoiceTest, HeadingSeparatorAndItemsWithTheStartItemHighlighted) {
  // Esc so that the list stays as it was drawn.
  EXPECT_EQ(choose(5, 10, 2, "Farbe#$#Rot#Grün#Blau", "<Esc>").result, "00");
  EXPECT_EQ(line(5, 10, 9), "╔═══════╗");
  EXPECT_EQ(line(6, 10, 9), "║ Farbe ║");
  EXPECT_EQ(line(7, 10, 9), "║───────║");
  EXPECT_EQ(line(8, 10, 9), "║ Rot   ║");
  EXPECT_EQ(line(9, 10, 9), "║ Grün  ║");
  EXPECT_EQ(line(10, 10, 9), "║ Blau  ║");
  EXPECT_EQ(line(11, 10, 9), "╚═══════╝");
  EXPECT_TRUE(highlighted(9, 12, 5));
  EXPECT_EQ(rig.attr_at(9, 11), kNormal);
  EXPECT_EQ(rig.attr_at(8, 12), kNormal);

  EXPECT_EQ(choose(5, 10, 2, "Farbe#$#Rot#Grün#Blau", "b<Enter>").result, "03");
  EXPECT_TRUE(highlighted(10, 12, 5));
  EXPECT_FALSE(highlighted(9, 12, 5));

  // The "$" at the end of the heading's item: no separator line.
  rig.show(test::Bytes().header(25, 80, 0x40, 0x07));
  EXPECT_EQ(choose(5, 10, 2, "Farbe$#Rot#Grün#Blau", "<Enter>").result, "02");
  EXPECT_EQ(line(7, 10, 9), "║ Rot   ║");
  EXPECT_EQ(line(10, 10, 9), "╚═══════╝");
}

TEST_F(ChoiceTest, KeysChooseWithWrapAroundAndStartItemsOutsideStartOnTheFirst) {
  struct Case {
    int start;
    const char* keys;
    const char* result;
  };
  const Case cases[] = {
      {9, "<Enter>", "01"},          // no ninth item: the first
      {0, "<Enter>", "01"},
      {1, "<PgUp><Enter>", "03"},    // previous of the first is the last
      {3, "<PgDn><Enter>", "01"},    // next of the last is the first
      {2, "<C-PgDn><Enter>", "03"},  // last
      {3, "<C-PgUp><Enter>", "01"},  // first
      {2, "<Up><Down><Left><Enter>", "02"},  // cursor keys do nothing by default
      {1, "x<Enter>", "01"},         // no item begins with it
      {1, "gG<Enter>", "02"},        // the search comes back to the selection
      {1, "<Esc>", "00"},
      {1, "<Break>", "00"},
  };
  for (const Case& c : cases) {
    Answer a = choose(5, 10, c.start, "Farbe#$#Rot#Grün#Blau", c.keys);
    EXPECT_EQ(a.status, "00") << c.keys;
    EXPECT_EQ(a.result, c.result) << c.start << " " << c.keys;
  }
}

TEST_F(ChoiceTest, InitialLettersWrapAroundAndFoldUmlauts) {
  const char* items = "Wahl$#Äpfel#Birnen#Übel#Öl#Bohnen#ärger";
  EXPECT_EQ(choose(3, 3, 2, items, "b<Enter>").result, "05");  // after Birnen: Bohnen
  EXPECT_EQ(choose(3, 3, 5, items, "b<Enter>").result, "02");  // and round to Birnen
  EXPECT_EQ(choose(3, 3, 1, items, "\x81<Enter>").result, "03");  // ü finds Übel
  EXPECT_EQ(choose(3, 3, 1, items, "\x94<Enter>").result, "04");  // ö finds Öl
  EXPECT_EQ(choose(3, 3, 1, items, "\x84<Enter>").result, "06");  // ä after Äpfel: ärger, folded alike
  EXPECT_EQ(choose(3, 3, 1, items, "w<Enter>").result, "01");  // the heading is never chosen
}

TEST_F(ChoiceTest, ATrailingHashIsAnEmptyItemThatCanBeChosen) {
  EXPECT_EQ(choose(5, 10, 1, "Rot#Grün#", "<C-PgDn><Enter>").result, "03");
  EXPECT_EQ(line(8, 10, 8), "║      ║");
  EXPECT_EQ(line(9, 10, 8), "╚══════╝");
}

TEST_F(ChoiceTest, ListsAreCutToTheScreen) {
  // Row 20: two of ten items fit above row 24.
  EXPECT_EQ(choose(20, 1, 1, "A#B#C#D#E#F#G#H#I#J", "<PgDn><PgDn><Enter>").result, "01");
  EXPECT_EQ(line(23, 1, 5), "╚═══╝");
  // Column 73 leaves room for three characters of an item.
  choose(1, 73, 1, "Langer Eintrag", "<Esc>");
  EXPECT_EQ(line(2, 73, 7), "║ Lan ║");
  // Only 22 items: further ones begin the 22nd anew, so a long 22nd item
  // followed by a short one leaves the list narrow. At row 1, 21 fit.
  std::string many;
  for (int i = 1; i <= 21; ++i) many += std::string(1, static_cast<char>('@' + i)) + "#";
  many += "Sehr langer Eintrag#W";
  EXPECT_EQ(choose(1, 1, 1, many, "<C-PgDn><Enter>").result, "21");
  EXPECT_EQ(line(1, 1, 5), "╔═══╗");
  EXPECT_EQ(line(23, 1, 5), "╚═══╝");
}

TEST_F(ChoiceTest, PositionsOutsideTheScreenDrawNothing) {
  const std::string before = line(1, 1, 80) + line(23, 1, 80);
  for (auto [row, col] : {std::pair{23, 10}, {22, 10}, {5, 74}, {0, 10}, {5, 0}}) {
    Answer a = choose(row, col, 1, "Rot#Grün");
    EXPECT_EQ(a.status, "04") << row << "/" << col;
    EXPECT_EQ(a.result, "99");
  }
  EXPECT_EQ(line(1, 1, 80) + line(23, 1, 80), before);

  Status s;
  rig.lib.fdend(s);
  EXPECT_EQ(choose(5, 10, 1, "Rot#Grün").status, "01");
}

TEST_F(ChoiceTest, TheMouseChoosesAnItemAndTheRightButtonCancels) {
  const char* items = "Farbe#$#Rot#Grün#Blau";
  rig.host.click(8, 12);  // row 9, column 13 from 1: «Grün»
  EXPECT_EQ(choose(5, 10, 1, items).result, "02");
  Answer a = choose(5, 10, 1, items);  // the release ends the next call
  EXPECT_EQ(a.status, "15");
  EXPECT_EQ(a.result, "99");

  for (auto [row, col] : {std::pair{5, 12}, {8, 9}, {8, 18}}) {  // heading, frame, right of the text
    rig.host.mouse(row, col, pc::button::kLeft);
    EXPECT_EQ(choose(5, 10, 1, items, "<Enter>").result, "01") << row << "/" << col;
    rig.host.mouse(row, col, 0);
    EXPECT_EQ(choose(5, 10, 1, items).status, "15");
  }

  rig.host.mouse(8, 12, pc::button::kRight);
  a = choose(5, 10, 1, items);
  EXPECT_EQ(a.status, "00");
  EXPECT_EQ(a.result, "00");
}

TEST_F(ChoiceTest, TheWaitingLimitLeavesTheResultAndTheListOnTheScreen) {
  Answer a = choose(5, 10, 1, "Rot#Grün", "", "0050");
  EXPECT_EQ(a.status, "09");
  EXPECT_EQ(a.result, "99");
  EXPECT_EQ(line(6, 10, 8), "║ Rot  ║");
}

}  // namespace
}  // namespace fd
