/*
 * Checks the page geometry in millimetres: places on a line grid, texts cut to their fields,
 * offsets read, written and range-checked, and the two functions that derive a new page from a
 * given one. Those two work on the same sample page, which holds items of every kind tested here.
 * Nothing is rendered.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "print/page.h"

namespace printout {
namespace {

TEST(LineGrid, LinesAndColumnsAreTenthsAndSixthsOfAnInch) {
  const LineGrid grid{{5, 10}};
  struct Case {
    int line, column;
    double x, y;
  } cases[] = {
      {1, 1, 5, 10 + 25.4 / 8},                     // baseline three quarters down line 1
      {4, 1, 5, 10 + 3 * 25.4 / 6 + 25.4 / 8},      // 3 lines = half an inch
      {18, 45, 5 + 44 * 2.54, 10 + 17 * 25.4 / 6 + 25.4 / 8},
  };
  for (const Case& c : cases) {
    const TextItem t = grid.text("f", c.line, c.column, 8, "x");
    EXPECT_NEAR(t.at.x, c.x, 1e-9) << c.line << "/" << c.column;
    EXPECT_NEAR(t.at.y, c.y, 1e-9) << c.line << "/" << c.column;
    EXPECT_DOUBLE_EQ(t.pitch, 2.54);
  }
  EXPECT_NEAR(grid.text("f", 1, 1, 1, "").font_size(), 12, 1e-9);  // 10 cpi is 12 points
}

// In UTF-8, ü and ß take two bytes each, so a cut after 4 bytes would split the ß.
TEST(TextItem, TextIsCutAtTheFieldsEndByCharactersNotBytes) {
  TextItem t{"name", {}, 4, kTenCpi, 0, "Müßig gehen"};
  EXPECT_EQ(fitted_text(t), "Müßi");
  EXPECT_EQ(character_count(t.text), 11);
  t.text = "Öl";
  EXPECT_EQ(fitted_text(t), "Öl");
}

TEST(Offset, ParsedToATenthOfAMillimetreWithinTheRange) {
  struct Case {
    const char* text;
    std::optional<double> mm;
  } cases[] = {{"1,5", 1.5}, {"-2", -2}, {"+0.3", 0.3}, {" 20 ", 20}, {"-20,0", -20},  {"20,1", {}},
               {"1,55", {}}, {"1,", 1},  {"abc", {}},   {"", {}},    {"1,5mm", {}}, {"--1", {}}};
  for (const Case& c : cases) {
    Result<double> r = parse_offset(c.text);
    ASSERT_EQ(static_cast<bool>(r), c.mm.has_value()) << c.text << ": " << r.error();
    if (r) EXPECT_DOUBLE_EQ(*r, *c.mm) << c.text;
    else EXPECT_NE(r.error().find("mm"), std::string::npos) << r.error();
  }
  EXPECT_EQ(format_mm(-1.5), "-1,5");
  EXPECT_EQ(format_mm(0.04), "0,0");
  // 12.25 is exact in binary and so a true tie: it must go up, where rounding halves to even would
  // give 12,2.
  EXPECT_EQ(format_mm(12.25), "12,3");
  // The result is a message when the offset is refused, so false means accepted; both ends of the
  // range belong to it.
  EXPECT_FALSE(check_offset({20, -20}));
  EXPECT_EQ(*check_offset({0, -25}), "Der Versatz senkrecht (-25,0 mm) liegt außerhalb von -20,0 bis +20,0 mm.");
  // NaN compares false with either bound, so a test for too small or too large alone would let it
  // through.
  EXPECT_TRUE(check_offset({std::nan(""), 0}));
}

Page sample_page() {
  Page p;
  p.texts.push_back({"betrag", {100, 50}, 10, kTenCpi, 0, "12,50"});
  p.texts.push_back({"name", {20, 30.5}, 27, 4.0, 10, ""});
  p.codes.push_back({{150, 200}, 30, *encode_qr("x")});
  p.crosses.push_back({{1, 2}});
  p.frames.push_back({3, 4, 5, 6});
  return p;
}

TEST(Page, ShiftedMovesEveryItemAndNothingElse) {
  const Page p = sample_page();
  const Page s = shifted(p, {1.5, -2});
  EXPECT_DOUBLE_EQ(s.texts[0].at.x, 101.5);
  EXPECT_DOUBLE_EQ(s.texts[1].at.y, 28.5);
  EXPECT_DOUBLE_EQ(s.codes[0].at.x, 151.5);
  EXPECT_DOUBLE_EQ(s.crosses[0].at.y, 0);
  EXPECT_DOUBLE_EQ(s.frames[0].x, 4.5);
  EXPECT_DOUBLE_EQ(s.frames[0].y, 2);
  EXPECT_DOUBLE_EQ(s.size.width, p.size.width);
  EXPECT_EQ(s.texts[0].text, "12,50");
}

TEST(Page, AlignmentPageFillsEachFieldWithXAndCrossesItsStart) {
  const Page t = alignment_page(sample_page());
  ASSERT_EQ(t.texts.size(), 2u);
  // The X count is the field's width, not the length of its text: the second field is empty and
  // still gets 27.
  EXPECT_EQ(t.texts[0].text, "XXXXXXXXXX");
  EXPECT_EQ(t.texts[1].text, std::string(27, 'X'));
  EXPECT_DOUBLE_EQ(t.texts[1].pitch, 4.0);
  EXPECT_TRUE(t.codes.empty());
  // A cross on each field's start and the code's corner, a frame where the code goes, the page's own marks kept.
  ASSERT_EQ(t.crosses.size(), 4u);
  // The fields' crosses come first, in the order of the texts, then the code's.
  EXPECT_DOUBLE_EQ(t.crosses[1].at.x, 20);
  EXPECT_DOUBLE_EQ(t.crosses[1].at.y, 30.5);
  EXPECT_DOUBLE_EQ(t.crosses[2].at.x, 150);
  ASSERT_EQ(t.frames.size(), 2u);
  EXPECT_DOUBLE_EQ(t.frames[0].width, 30);
}

}  // namespace
}  // namespace printout
