/*
 * Checks the text-mode preview, a grid of code page 437 characters and colours drawn to scale from
 * a page in millimetres. The sample page has a field with room to spare, an empty one, one too
 * short for its text, and a cross, so the marks named in the legend all appear. The first test
 * compares the whole grid as text; the second looks at another scale, at the colours and at a grid
 * too small to draw in.
 */
#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "print/preview.h"

namespace printout {
namespace {

// Colours are lost here, so the tests that need them read the cells themselves.
std::string picture(const CellGrid& g) {
  std::string s;
  for (int r = 0; r < g.rows(); ++r) s += pc::utf8_from_cp437(g.row_text(r)) + "\n";
  return s;
}

// A form 78 mm wide and 44 mm high: at 80 x 25 one column is 1 mm and one row 2 mm.
Page sample_page() {
  Page p;
  p.size = {100, 60};
  // The frame takes two columns and two rows and the legend one row, so 80 x 25 leaves 78 columns
  // for 78 mm and 22 rows for 44 mm. The form's corner is not the page's, so places must be taken
  // relative to it: x = 20 is 10 columns inside the frame.
  p.form = Rect{10, 5, 78, 44};
  // The field is 12 x 2 = 24 mm and so 24 columns wide, but the text is drawn one character to a
  // column: 11 letters, then 13 dots.
  p.texts.push_back({"name", {20, 15}, 12, 2, 0, "Anna Öztürk"});
  p.texts.push_back({"leer", {20, 25}, 6, 2, 0, ""});
  // Five characters fit, in 10 columns; the cut mark stands in the column after the field.
  p.texts.push_back({"lang", {20, 35}, 5, 2, 0, "Verwendungszweck"});
  p.crosses.push_back({{80, 40}});
  return p;
}

TEST(Preview, DrawsTheFormWithEachTextAtItsPlace) {
  // Texts at 10 mm from the form's left edge and 10, 20, 30 mm down (a row
  // up from their baselines, where the capitals are); the cross at 70 / 35 mm.
  EXPECT_EQ(picture(preview(sample_page(), 80, 25)),
      "┌──────────────────────────────────────────────────────────────────────────────┐\n"
      "│                                                                              │\n"
      "│                                                                              │\n"
      "│                                                                              │\n"
      "│                                                                              │\n"
      "│          Anna Öztürk·············                                            │\n"
      "│                                                                              │\n"
      "│                                                                              │\n"
      "│                                                                              │\n"
      "│                                                                              │\n"
      "│          ░░░░░░░░░░░░                                                        │\n"
      "│                                                                              │\n"
      "│                                                                              │\n"
      "│                                                                              │\n"
      "│                                                                              │\n"
      "│          Verwe·····»                                                         │\n"
      "│                                                                              │\n"
      "│                                                                              │\n"
      "│                                                                      ┼       │\n"
      "│                                                                              │\n"
      "│                                                                              │\n"
      "│                                                                              │\n"
      "│                                                                              │\n"
      "└──────────────────────────────────────────────────────────────────────────────┘\n"
      "Maßstab: 1 Spalte = 1,0 mm, 1 Zeile = 2,0 mm   · frei   ░ leer   » abgeschnitten\n");
}

TEST(Preview, ScalesToTheRowsThereAreAndColoursTheMarks) {
  // With one row fewer, 21 rows share 44 mm, about 2.095 mm each, which the legend rounds to 2,1.
  // The column scale stays as it was.
  const CellGrid g = preview(sample_page(), 80, 24);
  EXPECT_TRUE(pc::utf8_from_cp437(g.row_text(23)).starts_with("Maßstab: 1 Spalte = 1,0 mm, 1 Zeile = 2,1 mm"));
  EXPECT_EQ(g.at(0, 22).ch, 0xC0);  // the frame's bottom left corner
  EXPECT_TRUE(pc::utf8_from_cp437(g.row_text(5)).starts_with("│          Anna Öztürk·"));
  const PreviewColours colours;
  // Column 11 holds the first letter and column 30 the unused part of the same field, which runs
  // from column 11 to 34.
  EXPECT_EQ(g.at(11, 5).attr, colours.paper);
  EXPECT_EQ(g.at(30, 5).attr, colours.field);
  // The legend explains the same character, so the colour has to match as well for a cell to
  // count.
  int cut = 0;
  for (int r = 0; r < g.rows(); ++r)
    for (int c = 0; c < g.cols(); ++c) cut += g.at(c, r).ch == 0xAF && g.at(c, r).attr == colours.cut;
  EXPECT_EQ(cut, 1);
  // Too small to show a form: blank, the caller says so.
  const CellGrid tiny = preview(sample_page(), 19, 24);
  // The grid keeps the width asked for even when nothing is drawn.
  EXPECT_EQ(tiny.row_text(0), std::string(19, ' '));
}

}  // namespace
}  // namespace printout
