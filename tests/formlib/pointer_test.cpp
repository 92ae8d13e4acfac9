// The fine mouse pointer: where it goes, which codes take its pieces, how
// the fine position follows the driver, and that it never stays behind.
#include <gtest/gtest.h>

#include <set>

#include "formlib/pointer.h"
#include "tests/formlib/entry_rig.h"

namespace fd {
namespace {

using test::Bytes;
using test::Rig;

TEST(PointerPlace, OneColumnAtTheRightEdgeOrForSmallOffsets) {
  struct Case {
    int x;
    int col, px;
    bool two;
  };
  const Case cases[] = {
      {80, 11, 0, false}, {82, 11, 2, false}, {83, 11, 3, true}, {87, 11, 7, true},
      {632, 80, 0, false}, {639, 80, 7, false},  // column 80 never spills over
  };
  for (const Case& c : cases) {
    PointerPlace p = pointer_place(c.x, 400);
    EXPECT_EQ(p.col, c.col) << c.x;
    EXPECT_EQ(p.px, c.px) << c.x;
    EXPECT_EQ(p.two_columns, c.two) << c.x;
  }
  // y / 2 is the pixel row, kept inside 4 to 396.
  EXPECT_EQ(pointer_place(0, 0).row, 1);
  EXPECT_EQ(pointer_place(0, 0).py, 4);
  EXPECT_EQ(pointer_place(0, 70).py, 3);
  EXPECT_EQ(pointer_place(0, 799).row, 25);
  EXPECT_EQ(pointer_place(0, 799).py, 12);
}

TEST(PointerCodes, LineDrawingCharactersKeepTheirNinthColumn) {
  const uint8_t line = 0xC4, letter = 'A';
  using Codes = std::array<uint8_t, 4>;
  // One column over a letter: the codes whose ninth column stays blank.
  EXPECT_EQ(pointer_codes({letter, letter, letter, letter}, false), (Codes{0xF1, 0xF1, 0xF2, 0xF2}));
  // Over a frame line the left cells repeat their eighth column.
  EXPECT_EQ(pointer_codes({line, letter, line, letter}, false), (Codes{0xD2, 0xF1, 0xD3, 0xF2}));
  // Two columns: the left cells always continue into the right ones.
  EXPECT_EQ(pointer_codes({letter, letter, letter, letter}, true), (Codes{0xD2, 0xF1, 0xD3, 0xF2}));
  EXPECT_EQ(pointer_codes({letter, line, letter, line}, true), (Codes{0xD2, 0xD4, 0xD3, 0xD5}));
}

TEST(ComposePointer, TheArrowIsLaidOverTheCoveredShapes) {
  const pc::Glyph blank{}, full = [] {
    pc::Glyph g;
    g.fill(0xFF);
    return g;
  }();
  auto on_blank = compose_pointer({blank, blank, blank, blank}, 0, 0);
  for (int k = 0; k < 12; ++k) EXPECT_EQ(on_blank[0][k], kPointerSet[k]) << k;
  EXPECT_EQ(on_blank[0][12], 0);
  // On a full cell the outline is cut out of it.
  auto on_full = compose_pointer({full, full, full, full}, 0, 0);
  for (int k = 0; k < 12; ++k) EXPECT_EQ(on_full[0][k], kPointerKeep[k] | kPointerSet[k]) << k;
  EXPECT_EQ(on_full[1], full);  // the right cell untouched at offset 0
  // Shifted by 3 pixels and 10 rows: the arrow crosses into the right and the lower cells.
  auto moved = compose_pointer({blank, blank, blank, blank}, 3, 10);
  EXPECT_EQ(moved[0][15], kPointerSet[5] >> 3);
  EXPECT_EQ(moved[1][15], static_cast<uint8_t>(kPointerSet[5] << 5));
  EXPECT_EQ(moved[2][0], kPointerSet[6] >> 3);
  EXPECT_EQ(moved[3][0], static_cast<uint8_t>(kPointerSet[6] << 5));
}

class Tracking : public ::testing::Test {
 protected:
  Tracking() : rig("1111") {}
  // Moves the driver to (x, y) in its pixels and tracks once.
  void driver_to(int x, int y) {
    rig.machine.mouse().move_to(x, y);
    track_mouse(rig.lib);
  }
  MouseState& ms() { return rig.lib.state().mouse; }
  Rig rig;
};

TEST_F(Tracking, TheFirstTrackAfterTheStartDoublesTheFactor) {
  Status s;
  rig.machine.mouse().move_to(100, 100);
  OptionFlags o("1111");
  rig.lib.formdlg(s, o);
  ASSERT_EQ(ms().factor, 1);
  track_mouse(rig.lib);
  EXPECT_EQ(ms().factor, 2);
  EXPECT_EQ(ms().y, 400);  // pulled down to the driver's row
  EXPECT_GE(ms().x, 100);
  EXPECT_LE(ms().x, 103);  // inside the driver's 8-pixel column
}

TEST_F(Tracking, TheFactorDoublesWhenBehindAndHalvesWhenAhead) {
  driver_to(80, 96);
  ms().factor = 1;
  ms().y = 4 * 96;
  driver_to(80, 104);  // a row down: 16 mickeys move the fine position only 16 of 32
  EXPECT_EQ(ms().factor, 2);
  EXPECT_EQ(ms().y, 4 * 104);

  ms().factor = 8;
  ms().y = 4 * 104;
  driver_to(80, 105);  // one pixel: 2 mickeys at factor 8 run past the driver's row
  EXPECT_EQ(ms().factor, 4);

  ms().factor = 8;
  driver_to(80, 104);  // and back up: running ahead upwards halves too
  EXPECT_EQ(ms().factor, 4);
  for (int i = 0; i < 6; ++i) driver_to(80, 200 - 1);  // never above 8
  EXPECT_LE(ms().factor, 8);
  EXPECT_GE(ms().factor, 1);
}

bool is_pointer_code(uint8_t c) {
  for (uint8_t p : kPointerCodes)
    if (c == p) return true;
  return false;
}

TEST(Pointer, MovesWithTheMouseAndLeavesNothingBehind) {
  Rig rig("1111");
  Bytes m;
  m.header(25, 80, 0x40, 0x1F).colour(0x1F).box(9, 30, 5, 20, 0x40).field(3, 5, "T", "AB   ");
  rig.show(m);
  const std::string before = [&] {
    std::string s;
    for (int r = 1; r <= 25; ++r) s += rig.screen(r, 1, 80);
    return s;
  }();
  int looks = 0;
  std::set<std::pair<int, int>> drawn_at;
  rig.host.on_wait = [&] {
    ++looks;
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c)
        if (is_pointer_code(rig.char_at(r, c))) drawn_at.insert({r, c});
  };
  rig.host.mouse_pixel(30 * 8 + 5, 9 * 8 + 2, 0);  // over the frame's top edge, two columns
  rig.host.pause(5);
  rig.host.mouse_pixel(79 * 8 + 6, 20 * 8, 0);  // column 80
  rig.host.pause(5);
  rig.entry("T", 0, "0020");
  EXPECT_GT(looks, 2);
  EXPECT_TRUE(drawn_at.count({10, 31}));  // over the frame: left cell of two
  EXPECT_TRUE(drawn_at.count({10, 32}));
  EXPECT_TRUE(drawn_at.count({21, 80}));
  std::string after;
  for (int r = 1; r <= 25; ++r) after += rig.screen(r, 1, 80);
  EXPECT_EQ(after, before);
  EXPECT_FALSE(rig.lib.state().mouse.pointer_shown);
}

TEST(Pointer, ARedrawTouchesAtMostFourCellsAndFourShapes) {
  Rig rig("1111");
  Bytes m;
  m.header(25, 80, 0x40, 0x1F).field(3, 5, "T", "AB   ");
  rig.show(m);
  pc::Display& d = rig.machine.display();
  const auto page = d.page(0);
  const std::vector<uint8_t> cells(page.begin(), page.begin() + pc::kScreenBytes);  // without the pointer
  rig.machine.mouse().move_to(200, 100);
  show_pointer(rig.lib);
  const uint64_t generation = d.glyph_generation();
  rig.machine.mouse().move_to(203, 104);
  rig.host.advance(kPointerRedraw);
  refresh_pointer(rig.lib);
  int changed = 0;
  for (int i = 0; i < pc::kCells; ++i) changed += page[2 * i] != cells[2 * i];
  EXPECT_GT(changed, 0);
  EXPECT_LE(changed, 4);  // the old place is clean again, the new one takes at most four cells
  EXPECT_LE(d.glyph_generation() - generation, 4u);
  hide_pointer(rig.lib);
  EXPECT_TRUE(std::equal(cells.begin(), cells.end(), page.begin()));
}

}  // namespace
}  // namespace fd
