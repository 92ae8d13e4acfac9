/*
 * Draws hand-built masks through the form library on a headless machine and compares screen cells,
 * character and attribute, with expected values. A test normally calls start(), builds records
 * with Bytes, pads them into a mask and passes that to show(), which returns the library's status
 * text. Many tests paint the screen with 'x' first, so that a cell the drawing left alone can be
 * told from one it wrote. Drawing goes to page 0 while page 1 can stand in as the visible screen,
 * which is why the displayed page is checked as well. Others call the Renderer or the single
 * library entries directly and read the shared state that lib.state() exposes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "fixture.h"

namespace fd {
namespace {

using test::Bytes;

class Draw : public test::LibraryTest {};

TEST_F(Draw, EveryRecordKind) {
  start("1110");  // text forms of check boxes
  Bytes m;
  m.header(7, 30, 0x40, 0x1F)
      .colour(0x30)
      .text(2, 2, "Name:")
      .field(2, 8, "F1", "abc  ")
      .integer(3, 2, "F2", " 42", 0x00)
      .decimal(3, 8, "F3", ',', 6, 2, "  1234,50", 0x40)
      .check(4, 2, "C1", kCheckBox, 'N')
      .check(4, 6, "C2", kCheckBox, 'J')
      .check(4, 10, "R1", kRadioButton, 'N')
      .check(4, 14, "R2", kRadioButton, 'J')
      .button(5, 18, "B1", "OK", 0x00)
      .end();
  auto mask = m.padded();
  // The window's corner goes to row 2, column 3. Record positions count from 1 inside the window,
  // so the text at (2,2) lands on row 2+2-1 = 3, column 3+2-1 = 4.
  ASSERT_EQ(show(mask, "0203"), "00");
  // region() counts rows and columns from 0, while at() and ch() count from 1: (1, 2) here is the
  // window's corner at row 2, column 3.
  EXPECT_EQ(h.region(1, 2, 7, 30),
            "┌────────────────────────────┐\n"
            "│Name: abc                   │\n"
            "│ 42     1.234,50            │\n"
            "│[ ] [X] ( ) (☼)             │\n"
            "│                ┌──┐        │\n"
            "│                │OK│        │\n"
            "└────────────────└──┘────────┘\n");
  // Window in its colour, records in the colour record's.
  EXPECT_EQ(at(2, 3), 0x1F);
  EXPECT_EQ(at(3, 4), 0x30);
  // The field starts at mask column 8, screen column 10, and its five characters "abc  " end at
  // column 14. Column 15 is window again.
  EXPECT_EQ(at(3, 14), 0x30);  // field content, blanks included
  EXPECT_EQ(at(3, 15), 0x1F);
  // The nine stored characters take ten cells, columns 10 to 19, because the grouping dot is added
  // while drawing.
  EXPECT_EQ(at(4, 19), 0x30);  // the decimals
  // The button's raised edges derive from the colour: light 0x3B, dark 0x30.
  EXPECT_EQ(at(6, 20), 0x3B);
  // The button covers rows 6 to 8 and columns 20 to 23. The top-right corner is dark although the
  // rest of the top row is light, and the bottom-left corner is light.
  EXPECT_EQ(at(6, 23), 0x30);
  EXPECT_EQ(at(7, 20), 0x3B);
  EXPECT_EQ(at(7, 21), 0x30);
  EXPECT_EQ(at(8, 20), 0x3B);
  EXPECT_EQ(at(8, 21), 0x30);
  // The last colour record stays in force after the drawing.
  EXPECT_EQ(lib.state().colour, 0x30);
  EXPECT_EQ(h.m().display().displayed_page(), 0);
}

TEST_F(Draw, GraphicCheckBoxesOnAnEgaOrVga) {
  // The adapter is set before start(), so the library already finds a VGA when it initialises.
  h.m().display().set_adapter(pc::VideoAdapter::Vga);
  start("1111");
  Bytes m;
  m.header(1, 20, 0x00, 0x07)
      .check(1, 1, "a", kCheckBox, 'N')
      .check(1, 4, "b", kCheckBox, 'J')
      .check(1, 7, "c", kRadioButton, 'N')
      .check(1, 10, "d", kRadioButton, 'J')
      .end();
  auto mask = m.padded();
  ASSERT_EQ(show(mask), "00");
  // Each widget takes three cells, so the four at columns 1, 4, 7 and 10 fill columns 1 to 12
  // without a gap. The codes come in threes: box off, box on, radio off, radio on.
  const uint8_t expected[] = {0xCA, 0xCB, 0xE5, 0xCC, 0xCE, 0xE6, 0xC6, 0xC7, 0xE8, 0xCF, 0xD0, 0xE9};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(ch(1, 1 + i), expected[i]) << i;
  // The character code alone would show whatever the font holds, so this checks that the bitmap of
  // the selected radio button's first cell was loaded under 0xCF.
  EXPECT_EQ(h.m().display().glyph(0xCF), widget_glyphs(WidgetShape::RadioOn)[0]);
}

TEST_F(Draw, BoxEdgeColours) {
  start();
  struct Case {
    uint8_t colour, flags;
    uint8_t top_left, bottom_right;
  };
  // Flag 0x01 asks for 3D edges, 0x80 makes them sunken and 0x40 fills the interior. In each case
  // the edge colours keep the background nibble and change the foreground alone: 0x10 gives 0x19
  // for light and 0x10 for dark.
  const Case cases[] = {
      {0x70, 0x41, 0x7F, 0x78}, {0x70, 0xC1, 0x78, 0x7F},  // sunken swaps them
      {0x80, 0x41, 0x87, 0x80}, {0x10, 0x41, 0x19, 0x10},
      {0x90, 0x41, 0x9F, 0x91}, {0xF0, 0x41, 0xFF, 0xF7},
      {0x70, 0x40, 0x70, 0x70},  // no 3D edges
  };
  for (const Case& c : cases) {
    Bytes m;
    // The box starts at (2,2) with 4 rows and 6 columns, so its corners are (2,2), (2,7), (5,2)
    // and (5,7).
    m.header(25, 80, 0x00, 0x07).colour(c.colour).box(2, 2, 4, 6, c.flags).end();
    auto mask = m.padded();
    ASSERT_EQ(show(mask), "00");
    SCOPED_TRACE(testing::Message() << "colour " << std::hex << int(c.colour) << " flags " << int(c.flags));
    // Top row and left edge light, bottom row and right edge dark; the
    // corners where they meet take the other colour.
    EXPECT_EQ(at(2, 2), c.top_left);
    EXPECT_EQ(at(2, 5), c.top_left);
    EXPECT_EQ(at(2, 7), c.bottom_right);  // top-right corner
    EXPECT_EQ(at(3, 2), c.top_left);
    EXPECT_EQ(at(3, 4), c.colour);       // interior
    EXPECT_EQ(at(3, 7), c.bottom_right);
    EXPECT_EQ(at(5, 2), c.top_left);     // bottom-left corner
    EXPECT_EQ(at(5, 4), c.bottom_right);
    EXPECT_EQ(at(5, 7), c.bottom_right);
  }
}

TEST_F(Draw, BoxWithoutFillLeavesTheInterior) {
  start();
  paint('x', 0x2E);
  Bytes m;
  // Header flags 0x00 draw neither frame nor background, so the painted cells survive around the
  // boxes. The two boxes differ in the fill bit 0x40 alone.
  m.header(25, 80, 0x00, 0x07).colour(0x70).box(2, 2, 3, 4, 0x01).box(2, 10, 3, 4, 0x41).end();
  auto mask = m.padded();
  ASSERT_EQ(show(mask), "00");
  EXPECT_EQ(h.region(1, 0, 3, 13),
            "x┌──┐xxxx┌──┐\n"
            "x│xx│xxxx│  │\n"
            "x└──┘xxxx└──┘\n");
  // The unfilled interior keeps character and attribute; the filled one is blanked in the box
  // colour.
  EXPECT_EQ(at(3, 3), 0x2E);
  EXPECT_EQ(at(3, 11), 0x70);
}

TEST_F(Draw, NarrowAndFlatBoxes) {
  start();
  paint('x', 0x07);
  Bytes m;
  // A box one row high consists of its top edge alone, corners included.
  m.header(25, 80, 0x00, 0x07).box(1, 1, 1, 4, 0x40).box(3, 1, 3, 1, 0x40).end();
  auto mask = m.padded();
  ASSERT_EQ(show(mask), "00");
  EXPECT_EQ(h.region(0, 0, 5, 5),
            "┌──┐x\n"
            "xxxxx\n"
            "┐xxxx\n"  // width 1: the top-right corner replaces the top-left
            "│xxxx\n"
            "┘xxxx\n");
}

TEST_F(Draw, TransparentShadow) {
  start();
  paint('x', 0x2E);
  Bytes m;
  m.header(13, 72, 0x4F, 0x1F).end();
  auto mask = m.padded();
  ASSERT_EQ(show(mask, "0505"), "00");
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) {
      // The window has 13 rows and 72 columns from (5,5), so it ends at row 5+13-1 = 17 and column
      // 5+72-1 = 76.
      bool in_box = r >= 5 && r <= 17 && c >= 5 && c <= 76;
      // The shadow is the box shifted one row down and two columns right. Row 5 therefore has none
      // beside it, and the bottom strip starts at column 7.
      bool shadow = (r >= 6 && r <= 17 && (c == 77 || c == 78)) || (r == 18 && c >= 7 && c <= 78);
      if (in_box) continue;
      ASSERT_EQ(ch(r, c), 'x') << r << "," << c;  // characters stay
      ASSERT_EQ(at(r, c), shadow ? 0x08 : 0x2E) << r << "," << c;
    }

  // The variant bit gives 0x80.
  paint('x', 0x2E);
  // Byte 2 of the mask holds the header flags. Going from 0x4F to 0x5F sets just bit 0x10, the
  // variant bit.
  mask[2] = 0x5F;
  ASSERT_EQ(show(mask, "0505"), "00");
  EXPECT_EQ(at(6, 77), 0x80);
  EXPECT_EQ(at(18, 7), 0x80);
}

TEST_F(Draw, ShadowsStopAtTheScreenBoundary) {
  start();
  struct Case {
    const char* pos;
    int rows, cols;
    int right_columns;  // shadow columns right of the box
    bool bottom;
  };
  // The last column is start + width - 1: 9+72-1 = 80 leaves no room at the right, 8+72-1 = 79
  // leaves one column. From row 16, ten rows end at 25, so nothing fits below.
  const Case cases[] = {
      {"0109", 10, 72, 0, true},   // last column 80
      {"0108", 10, 72, 1, true},   // last column 79
      {"1601", 10, 40, 2, false},  // last row 25
  };
  for (const Case& c : cases) {
    paint('x', 0x2E);
    Bytes m;
    m.header(c.rows, c.cols, 0x48, 0x1F).end();
    auto mask = m.padded();
    ASSERT_EQ(show(mask, c.pos), "00");
    Position p(c.pos);
    // First column behind the box, for example 8+72 = 80 for "0108".
    int right = p.col() + c.cols;
    SCOPED_TRACE(c.pos);
    for (int i = 0; i < 2; ++i)
      if (right + i <= 80) {
        EXPECT_EQ(at(p.row() + 1, right + i), i < c.right_columns ? 0x08 : 0x2E);
      }
    int below = p.row() + c.rows;
    if (below <= 25) {
      // The bottom strip begins two columns in from the left edge, so the cell one column in must
      // keep its paint.
      EXPECT_EQ(at(below, p.col() + 2), c.bottom ? 0x08 : 0x2E);
      EXPECT_EQ(at(below, p.col() + 1), 0x2E);
      // The strip's last cell moves with the clipped right side: for "0108" it is 80-1+1 = 80, for
      // "0109" 81-1+0 = 80.
      EXPECT_EQ(at(below, right - 1 + c.right_columns), 0x08);
      if (right + c.right_columns <= 80) {
        EXPECT_EQ(at(below, right + c.right_columns), 0x2E);
      }
    }
  }
}

TEST_F(Draw, HalfBlockShadow) {
  start();
  paint('x', 0x2E);
  auto page = h.m().display().page(0);
  // Cells are numbered from 1 and hold the character byte first, then the attribute. Cell (5,7) is
  // number 327, so its attribute is byte 327*2-1 = 653.
  page[cell_number(5, 7) * 2 - 1] = 0xC5;  // a cell with a bright background and another foreground
  Bytes m;
  m.header(3, 5, 0x50, 0x1F, kDoubleFrame).end();
  auto mask = m.padded();
  ASSERT_EQ(show(mask, "0202"), "00");
  // Half blocks make the shadow start half a row below the box's top and end half a row under its
  // bottom. It is one column wide here, in column 7.
  EXPECT_EQ(h.region(1, 1, 5, 7),
            "╔═══╗▄x\n"
            "║   ║█x\n"
            "╚═══╝█x\n"
            "x▀▀▀▀▀x\n"
            "xxxxxxx\n");
  // The black foreground draws the shadow while the background of the replaced cell shows in the
  // other half: 0x2E becomes 0x20.
  EXPECT_EQ(at(2, 7), 0x20);
  EXPECT_EQ(at(4, 7), 0x20);
  EXPECT_EQ(at(5, 3), 0x20);
  EXPECT_EQ(at(5, 7), 0xC0);  // background and blink bit of the cell it replaced, black foreground
}

TEST_F(Draw, WindowPositionCorrection) {
  start();
  struct Case {
    int rows, cols;
    const char* pos;
    const char* status;
    const char* corrected;
  };
  // The largest start is 25 - rows + 1 and 80 - columns + 1. For 14 by 44 that is row 12 and
  // column 37, so "2020" becomes "1220": the row is pulled back and the column stays.
  const Case cases[] = {
      {25, 80, "0101", "00", "0101"}, {25, 80, "0201", "04", "0101"}, {14, 44, "2020", "04", "1220"},
      {14, 44, "1220", "00", "1220"}, {5, 5, "0000", "04", "0101"},   {5, 10, "0378", "04", "0371"},
      {1, 1, "2580", "00", "2580"},   {1, 1, "2681", "04", "2580"},
  };
  for (const Case& c : cases) {
    paint('x', 0x2E);
    Bytes m;
    m.header(c.rows, c.cols, 0x40, 0x1F).text(1, 1, "T").end();
    auto mask = m.padded();
    Status s;
    Position p(c.pos);
    // fdshowform is called directly because it writes the corrected position back into p.
    lib.fdshowform(s, p, mask);
    EXPECT_EQ(s, c.status) << c.pos;
    EXPECT_EQ(p.view(), c.corrected) << c.pos;
    // With "04" nothing is drawn; the caller gets the corrected position and has to call again to
    // see the form.
    if (s == "04") {
      EXPECT_EQ(h.screen_text().find_first_not_of("x\n"), std::string::npos) << "drawn at " << c.pos;
      EXPECT_EQ(h.m().display().displayed_page(), 0);
    }
  }
}

TEST_F(Draw, BoundaryFromFdsetbouIsUsed) {
  start();
  // With 24 usable rows a window of 25 rows no longer fits at row 1, though the same mask is
  // accepted there with the full screen.
  lib.state().boundary_rows = 24;
  Bytes m;
  m.header(25, 80, 0x40, 0x1F).end();
  auto mask = m.padded();
  EXPECT_EQ(show(mask), "04");
}

TEST_F(Draw, UnknownKindStopsWithTheRecordsBeforeDrawn) {
  start();
  paint('x', 0x2E);
  Bytes m;
  // "Q" is no known record kind. The record lengths depend on the kind, so the walk cannot
  // continue behind it: "ab" appears and "cd" does not.
  m.header(3, 10, 0x40, 0x1F).text(2, 2, "ab").raw("Q").text(2, 6, "cd").end();
  auto mask = m.padded();
  EXPECT_EQ(show(mask), "02");
  EXPECT_EQ(h.region(0, 0, 3, 11),
            "┌────────┐x\n"
            "│ab      │x\n"
            "└────────┘x\n");
  // Stopping early must still leave page 0 on display, or the partly drawn form would stay out of
  // sight.
  EXPECT_EQ(h.m().display().displayed_page(), 0);
  EXPECT_TRUE(lib.state().field_scan.active);
}

TEST_F(Draw, BrokenMasksStayInsideTheBuffer) {
  start();
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  Bytes good;
  good.header(5, 20, 0x40, 0x1F).text(2, 2, "hello").field(3, 2, "F", "abc").end();
  std::vector<uint8_t> no_end = good.b;
  no_end.pop_back();
  // Cuts the first record after six bytes. Its length byte sits at offset 3, so at most two of the
  // five letters are left.
  std::vector<uint8_t> cut_text(good.b.begin(), good.b.begin() + kHeaderBytes + 6);
  std::vector<uint8_t> long_text = good.b;
  long_text[kHeaderBytes + 3] = 250;  // text length past the buffer
  const Case cases[] = {
      {"no end marker", no_end},
      {"text cut", cut_text},
      {"text length past the end", long_text},
      {"header only, cut", std::vector<uint8_t>(good.b.begin(), good.b.begin() + 7)},
  };
  for (const Case& c : cases) {
    // An exactly sized heap copy: the sanitizer build catches any overread.
    std::vector<uint8_t> mask = c.bytes;
    EXPECT_EQ(show(mask), "02") << c.what;
    // Drawing a broken mask must not change its bytes either.
    EXPECT_EQ(mask, c.bytes) << c.what;
  }
}

TEST_F(Draw, RecordsBeyondTheScreenAreClippedAtItsLastCell) {
  start();
  paint('x', 0x2E);
  auto& d = h.m().display();
  // Page 0 is larger than the visible screen; its remaining bytes are saved here to detect writes
  // past the last cell.
  std::vector<uint8_t> tail(d.page(0).begin() + pc::kScreenBytes, d.page(0).end());
  Bytes m;
  // Positions turn into cell numbers: (25,79) is cell 1999, with room for two letters before the
  // page ends, and (40,1) is cell 3121, wholly outside.
  m.header(25, 80, 0x00, 0x07)
      .text(25, 79, "ABCDEFGHIJ")
      .text(40, 1, "never")
      .field(1, 200, "F", "far right")
      .box(24, 70, 10, 30, 0x59)
      .button(25, 75, "B", "Knopf", 0x18)
      .end();
  auto mask = m.padded();
  // Clipping is no error, unlike a window that does not fit.
  EXPECT_EQ(show(mask), "00");
  // The bytes behind the 2000 cells of page 0 are untouched.
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), d.page(0).begin() + pc::kScreenBytes));
  // Column 200 of row 1 is cell 200: row 3, column 40.
  EXPECT_EQ(h.region(2, 39, 1, 9), "far right\n");
}

TEST_F(Draw, TextPastColumn80ContinuesOnTheNextRowInBothOutputModes) {
  // The first option flag selects the output mode, so both values run through the same checks.
  for (const char* flags : {"1111", "0111"}) {
    start(flags);
    Bytes m;
    m.header(25, 80, 0x00, 0x07).colour(0x4E).text(1, 80, "ab").end();
    auto mask = m.padded();
    ASSERT_EQ(show(mask), "00");
    EXPECT_EQ(ch(1, 80), 'a') << flags;
    EXPECT_EQ(ch(2, 1), 'b') << flags;
    EXPECT_EQ(at(2, 1), 0x4E) << flags;
  }
}

TEST_F(Draw, RunsOfEveryLengthWriteExactlyTheirCells) {
  // Runs are written in wide chunks: every length, with one attribute and
  // from the attribute buffer, at the start, middle and end of the page,
  // must write its own cells and nothing beside them.
  start();
  Renderer& r = lib.render();
  for (int i = 0; i < kLineCells; ++i) {
    // The pattern runs from '0' to 'o' and so cannot equal the painted 'x'; an unwritten cell is
    // always noticed.
    r.chars[i] = static_cast<uint8_t>('0' + i % 64);
    r.attrs[i] = static_cast<uint8_t>(0x80 + i);
  }
  for (bool buffer : {false, true})
    for (int n = 1; n <= kLineCells; ++n)
      for (int first : {1, 1001 - n / 2, pc::kCells + 1 - n, pc::kCells + 1 - n / 2}) {
        paint('x', 0x2E);
        // write_run takes characters and attributes from the renderer's buffers, write_text a span
        // and one attribute. The latter gets row 1 with the cell number as column, relying on
        // columns past 80 running on into later rows.
        if (buffer)
          r.write_run(first, n);
        else
          r.write_text(1, first, std::span<const uint8_t>(r.chars.data(), static_cast<std::size_t>(n)), 0x4F);
        SCOPED_TRACE(testing::Message() << "length " << n << " at " << first << (buffer ? " from the buffer" : ""));
        for (int cell = 1; cell <= pc::kCells; ++cell) {
          int i = cell - first;
          bool inside = i >= 0 && i < n;
          uint8_t want_ch = inside ? r.chars[i] : 'x';
          uint8_t want_at = inside ? (buffer ? r.attrs[i] : 0x4F) : 0x2E;
          int row = (cell - 1) / 80 + 1, col = (cell - 1) % 80 + 1;
          ASSERT_EQ(ch(row, col), want_ch) << "cell " << cell;
          ASSERT_EQ(at(row, col), want_at) << "cell " << cell;
        }
      }
}

TEST_F(Draw, BothOutputModesGiveTheSameCells) {
  Bytes m;
  m.header(12, 50, 0x4F, 0x70, kDoubleFrame)
      .colour(0x70)
      .box(2, 2, 4, 20, 0xC1)
      .text(3, 3, "Kontonummer")
      .colour(0x30)
      .field(3, 15, "F1", "12345")
      .decimal(4, 3, "F2", ',', 6, 2, "  1234,00", 0x40)
      .check(6, 3, "C", kCheckBox, 'J')
      .button(8, 3, "#F4", " Drucken ", 0x01)
      .text(12, 49, "xyz")
      .end();
  std::vector<uint8_t> pages[2];
  int i = 0;
  for (const char* flags : {"1110", "0110"}) {
    // Each mode gets its own machine and library, so no state or screen content carries over from
    // the first to the second.
    pc::Headless hh;
    FormLibrary l(hh.m());
    Status s;
    OptionFlags o(flags);
    l.formdlg(s, o);
    ASSERT_EQ(s, "00");
    auto mask = m.padded();
    Position p("0305");
    l.fdshowform(s, p, mask);
    ASSERT_EQ(s, "00");
    auto page = hh.m().display().page(0);
    // The page is copied because the machine that owns it is destroyed at the end of the pass.
    pages[i++].assign(page.begin(), page.begin() + pc::kScreenBytes);
  }
  EXPECT_TRUE(pages[0] == pages[1]);
}

TEST_F(Draw, ButtonGeometryAndPressedLook) {
  start();
  Bytes m;
  m.header(25, 80, 0x00, 0x07).colour(0x70).button(10, 5, "#MC", " MC ", 0x00).end();
  auto mask = m.padded();
  ASSERT_EQ(show(mask), "00");
  // The four caption characters plus a frame give 6 columns and 3 rows, so the button ends at
  // (12,10).
  EXPECT_EQ(h.region(9, 4, 3, 6),
            "┌────┐\n"
            "│ MC │\n"
            "└────┘\n");
  EXPECT_EQ(at(10, 5), 0x7F);
  EXPECT_EQ(at(12, 10), 0x78);

  Record b;
  // The colour record takes two bytes, so the button's record starts two behind the first.
  ASSERT_EQ(decode_record(mask, kFirstRecord + 2, b), DecodeResult::Ok);
  // The last argument draws the button pressed: light and dark edges swap, 0x7F for 0x78 and back.
  lib.render().draw_button(b, mask, 10, 5, true);
  EXPECT_EQ(at(10, 5), 0x78);
  EXPECT_EQ(at(12, 10), 0x7F);
}

TEST_F(Draw, HiddenScreenShowsEverythingAtOnce) {
  start();
  paint('x', 0x2E);
  Status s;
  lib.fdhidescreen(s);
  EXPECT_EQ(s, "00");
  // Hiding an already hidden screen is refused with its own status.
  lib.fdhidescreen(s);
  EXPECT_EQ(s, "14");

  Bytes m;
  m.header(3, 10, 0x40, 0x1F).text(2, 2, "neu").end();
  auto mask = m.padded();
  ASSERT_EQ(show(mask, "0101"), "00");
  // Both windows gather on page 0 unseen, while page 1 keeps showing the old picture.
  ASSERT_EQ(show(mask, "1010"), "00");
  EXPECT_EQ(h.m().display().displayed_page(), 1);
  EXPECT_EQ(h.region(0, 0, 1, 3), "xxx\n");  // the old screen is what is seen
  EXPECT_TRUE(lib.state().hidden);

  // Switching back to page 0 makes both windows visible in one step.
  lib.fdshowscreen(s);
  EXPECT_EQ(s, "00");
  EXPECT_EQ(h.m().display().displayed_page(), 0);
  EXPECT_EQ(h.region(1, 0, 1, 4), "│neu\n");
  EXPECT_EQ(h.region(10, 9, 1, 4), "│neu\n");
  EXPECT_FALSE(lib.state().hidden);
}

TEST_F(Draw, DrawingWhileShownLeavesPageZeroDisplayed) {
  start();
  paint('x', 0x2E);
  Bytes m;
  m.header(3, 10, 0x40, 0x1F).end();
  auto mask = m.padded();
  ASSERT_EQ(show(mask), "00");
  EXPECT_EQ(h.m().display().displayed_page(), 0);
  // Page 1 kept the screen from before the drawing.
  EXPECT_EQ(h.m().display().char_at(1, 0, 0), 'x');
}

TEST_F(Draw, ScreenCopyRoundTrip) {
  start();
  paint('x', 0x2E);
  Bytes m;
  m.header(10, 30, 0x4F, 0x1F).text(2, 2, "a").end();
  auto mask = m.padded();
  ASSERT_EQ(show(mask, "0303"), "00");
  ScreenCopy copy;
  Status s;
  lib.fdgetscreen(s, copy);
  EXPECT_EQ(s, "00");
  std::string before = h.region(0, 0, 25, 80, true);
  ASSERT_EQ(show(mask, "1020"), "00");
  // Makes sure the second window really changed the screen; otherwise the restore below would
  // prove nothing.
  ASSERT_NE(h.region(0, 0, 25, 80, true), before);
  lib.fdputscreen(s, copy);
  EXPECT_EQ(s, "00");
  EXPECT_EQ(h.region(0, 0, 25, 80, true), before);
  EXPECT_EQ(std::memcmp(copy.data(), h.m().display().page(0).data(), copy.size()), 0);
}

TEST_F(Draw, ColourEntries) {
  start();
  Status s;
  Colour c = 0x4E;
  lib.fdsetcolor(s, c);
  EXPECT_EQ(s, "00");
  Colour got = 0;
  lib.fdgetcolor(s, got);
  EXPECT_EQ(got, 0x4E);
  // fdshowform resets the current colour to 0x07 after the window.
  Bytes m;
  m.header(2, 2, 0x40, 0x1F).end();
  auto mask = m.padded();
  ASSERT_EQ(show(mask), "00");
  // This mask has no colour record, so the reset value is still there when the drawing ends.
  lib.fdgetcolor(s, got);
  EXPECT_EQ(got, 0x07);
}

TEST_F(Draw, ShowFieldRedrawsTheCurrentObjectInTheCurrentColour) {
  start();
  Bytes m;
  m.header(5, 30, 0x40, 0x1F)
      .colour(0x30)
      .field(2, 2, "F1", "abc")
      .integer(3, 2, "F2", "  1234", 0xC0)  // left-aligned is for entry only
      .end();
  auto mask = m.padded();
  ASSERT_EQ(show(mask, "0505"), "00");
  Status s;
  // No object is current yet, which fdshowfield reports as "07".
  lib.fdshowfield(s, mask);
  EXPECT_EQ(s, "07");

  make_current(mask, 0, "0505");
  // Changes the mask alone; the screen shows the old content until fdshowfield reads the mask
  // again.
  mask[lib.state().current.record.content_at] = 'X';
  Colour hi = 0x4F;
  lib.fdsetcolor(s, hi);
  lib.fdshowfield(s, mask);
  EXPECT_EQ(s, "00");
  EXPECT_EQ(h.region(5, 5, 1, 3), "Xbc\n");
  // The colour set by the caller wins over the 0x30 of the mask's colour record.
  EXPECT_EQ(at(6, 6), 0x4F);

  make_current(mask, 1, "0505");
  lib.fdshowfield(s, mask);
  // Grouping widens the six stored characters to seven cells, and the number is drawn
  // right-aligned despite its flag.
  EXPECT_EQ(h.region(6, 5, 1, 7), "  1.234\n");
}

TEST_F(Draw, ShowRestDrawsFromTheScanPosition) {
  start();
  Bytes m;
  m.header(5, 30, 0x40, 0x1F)
      .colour(0x30)
      .field(2, 2, "F1", "abc")
      .colour(0x4E)
      .field(3, 2, "F2", "def")
      .end();
  auto mask = m.padded();
  Status s;
  Position p("0505");
  // Without a form shown before there is no scan to continue, hence "07".
  lib.fdshowrest(s, p, mask);
  EXPECT_EQ(s, "07");

  ASSERT_EQ(show(mask, "0505"), "00");
  make_current(mask, 0, "0505");
  // As a search leaves it: after the first field, its colour applied.
  lib.state().field_scan.position = lib.state().current.record.offset + lib.state().current.record.length;
  // Both contents change in the mask, so the screen tells which field was drawn again.
  std::memcpy(mask.data() + lib.state().current.record.content_at, "ABC", 3);
  const std::string def = "def";
  // The result is dereferenced unchecked, which needs "def" to be in the mask; it is F2's content.
  std::memcpy(&*std::search(mask.begin(), mask.end(), def.begin(), def.end()), "DEF", 3);
  Colour c = 0x70;
  lib.fdsetcolor(s, c);
  lib.fdshowrest(s, p, mask);
  EXPECT_EQ(s, "00");
  EXPECT_EQ(h.region(5, 5, 1, 3), "abc\n");  // before the scan position: not drawn again
  EXPECT_EQ(h.region(6, 5, 1, 3), "DEF\n");
  // The colour record between the fields lies behind the scan position, so it replaces the 0x70
  // set by the caller.
  EXPECT_EQ(at(7, 6), 0x4E);
  // Once the rest is drawn, the scan starts over at the first record.
  EXPECT_EQ(lib.state().field_scan.position, kFirstRecord);

  // Five rows can start at row 21 at the latest, 25-5+1, while column 25 is within the limit of
  // 51.
  Position bad("2525");
  lib.fdshowrest(s, bad, mask);
  EXPECT_EQ(s, "04");
  EXPECT_EQ(bad.view(), "2125");
}

}  // namespace
}  // namespace fd
