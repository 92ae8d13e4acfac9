/*
 * Follows PC text memory on its way to a terminal: characters and attributes become terminal
 * cells, cells become a frame, and a view sends the differences to a surface. The tests with a
 * fixture write into a Display, call present and compare what the recording surface was sent, and
 * the picture it now holds, with the frame computed directly from the same Display. The other
 * tests call the mapping, layout and message functions on their own with tables of cases. A change
 * of terminal size has to be told to the surface and to the view separately, and the log is
 * emptied before a present whose traffic is to be counted.
 */
#include "platform/terminal/screen_view.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace term {
namespace {

using pc::Display;

// A terminal that records what it was asked to send and keeps the picture
// those requests leave on it.
class RecordingSurface : public Surface {
 public:
  RecordingSurface(int rows = 25, int cols = 80) { resize(rows, cols); }
  // Starts a blank picture, cursor fields included, and leaves the log alone: a new terminal size
  // is not something the view asked for.
  void resize(int rows, int cols) { shown = Frame(rows, cols); }

  void clear() override {
    log.push_back("clear");
    shown = Frame(shown.rows, shown.cols);
  }
  // Logs one line for each run, such as "put 5,10 X YZ", with row and column counted from 0. The
  // run stays in its row: cell i lands at col + i, without wrapping into the next one.
  void put(int row, int col, std::span<const TermCell> cells) override {
    std::string text;
    for (const TermCell& c : cells) pc::append_utf8(text, c.ch);
    log.push_back("put " + std::to_string(row) + "," + std::to_string(col) + " " + text);
    sent_cells += cells.size();
    for (std::size_t i = 0; i < cells.size(); ++i) shown.at(row, col + static_cast<int>(i)) = cells[i];
  }
  // Not logged, so that a present without changes leaves nothing but "flush" in the log. Tests
  // check the cursor through shown and style instead.
  void cursor(bool visible, int row, int col, CursorStyle s) override {
    style = s;
    shown.cursor_visible = visible;
    shown.cursor_row = row;
    shown.cursor_col = col;
  }
  void flush() override { log.push_back("flush"); }

  // Gives one entry per put in the order sent, so a row reached by two puts appears twice. From
  // "put 5,10 X YZ" the part after "put " is "5,10 X YZ", and stoi stops at the comma and yields
  // 5.
  std::vector<int> rows_sent() const {
    std::vector<int> rows;
    for (const auto& l : log)
      if (l.rfind("put ", 0) == 0) rows.push_back(std::stoi(l.substr(4)));
    return rows;
  }
  std::vector<std::string> puts() const {
    std::vector<std::string> out;
    for (const auto& l : log)
      if (l.rfind("put", 0) == 0) out.push_back(l);
    return out;
  }
  // Keeps shown on purpose. The next present sends only differences, so the picture must still
  // hold the cells sent earlier or it could not match the expected frame.
  void forget() {
    log.clear();
    sent_cells = 0;
  }

  Frame shown;
  CursorStyle style = CursorStyle::Default;
  std::vector<std::string> log;
  std::size_t sent_cells = 0;
};

// Writes straight into the page's memory, where each cell is a character byte followed by its
// attribute byte. With 80 columns, row 5, column 10 is at (5 * 80 + 10) * 2 = 820 and its
// attribute at 821. The text is converted first, so "Ü" takes one cell although it is two bytes in
// UTF-8. Nothing stops at the right edge: a longer text runs on into the next row.
void write(Display& d, int page, int row, int col, std::string_view utf8, uint8_t attr) {
  auto buf = d.page(page);
  for (unsigned char c : pc::cp437_from_utf8(utf8)) {
    buf[(row * pc::kCols + col) * 2] = c;
    buf[(row * pc::kCols + col) * 2 + 1] = attr;
    ++col;
  }
}

// Splits the frame's text into lines and returns `count` of them from `first`, each cut to `cols`
// characters and ended by a newline. The rows asked for must exist, as lines[r] is not checked.
std::string rows_of(const Frame& f, int first, int count, int cols) {
  std::string out;
  std::string all = frame_text(f);
  std::vector<std::string> lines;
  std::size_t pos = 0;
  // The comparison is <= so that text ending in a newline, or empty text, still yields its last,
  // empty line.
  while (pos <= all.size()) {
    std::size_t nl = all.find('\n', pos);
    lines.push_back(all.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos));
    if (nl == std::string::npos) break;
    pos = nl + 1;
  }
  for (int r = first; r < first + count; ++r) {
    // Cut to `cols` characters (the text is UTF-8).
    std::string line;
    int n = 0;
    for (std::size_t i = 0; i < lines[r].size() && n < cols;) {
      unsigned char c = lines[r][i];
      // The lead byte tells the length of the character: "Ü" starts with 0xC3 and has 2 bytes, "└"
      // starts with 0xE2 and has 3. Cutting by bytes could split a character.
      std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      line += lines[r].substr(i, len);
      i += len;
      ++n;
    }
    out += line + "\n";
  }
  return out;
}

struct CellCase {
  uint8_t attr;
  bool blink;
  ColorMode mode;
  // Foreground, background and looks, with colours numbered in the terminal's order.
  Style expected;
};

TEST(MapCell, AttributesBecomeTerminalColoursAndLooks) {
  using enum ColorMode;
  // The low four bits of the attribute are the foreground, the high four the background. PC
  // colours have blue in bit 0 and red in bit 2, terminal colours the other way round, so these
  // two bits change places. In 0x36 the foreground 6 (110) becomes 3 (011) and the background 3
  // becomes 6. Bit 3, the brightness, keeps its place: foreground 0xE becomes 11. With blinking
  // on, bit 7 no longer counts as part of the background, so 0x9A gives background 1, which is 4
  // in the terminal's order.
  const CellCase cases[] = {
      {0x1F, false, Sixteen, {15, 4, 0}},           // bright white on blue
      {0x4E, false, Sixteen, {11, 1, 0}},           // yellow on red
      {0x70, false, Sixteen, {0, 7, 0}},            // black on light grey
      {0x36, false, Sixteen, {3, 6, 0}},            // brown on cyan: PC and terminal orders differ
      {0x80, false, Sixteen, {0, 8, 0}},            // bit 7 a bright background ...
      {0x80, true, Sixteen, {0, 0, look::kBlink}},  // ... or blinking
      {0x9A, true, Sixteen, {10, 4, look::kBlink}},
      {0x1F, false, Eight, {7, 4, look::kBold}},    // bright foreground as bold
      {0xF0, false, Eight, {0, 7, 0}},              // a bright background cannot be shown
      {0x1F, false, None, {7, 0, look::kBold}},
      {0x70, false, None, {7, 0, look::kReverse}},
      {0x07, false, None, {7, 0, 0}},
      {0x08, false, None, {7, 0, 0}},               // dark grey text is not emphasised
      {0x87, true, None, {7, 0, look::kBlink}},
  };
  for (const CellCase& c : cases) {
    TermCell cell = map_cell('A', c.attr, c.blink, c.mode);
    EXPECT_EQ(cell.style, c.expected) << std::hex << "attr " << int(c.attr) << " blink " << c.blink << " mode "
                                      << int(c.mode);
    EXPECT_EQ(cell.ch, U'A');
  }
}

TEST(MapCell, CharactersShowTheirCodePageGlyphs) {
  EXPECT_EQ(map_cell(0x00, 0x07, false, ColorMode::Sixteen).ch, U' ');
  EXPECT_EQ(map_cell(0x01, 0x07, false, ColorMode::Sixteen).ch, U'☺');
  EXPECT_EQ(map_cell(0x1B, 0x07, false, ColorMode::Sixteen).ch, U'←');
  EXPECT_EQ(map_cell(0x7F, 0x07, false, ColorMode::Sixteen).ch, U'⌂');
  EXPECT_EQ(map_cell(0x81, 0x07, false, ColorMode::Sixteen).ch, U'ü');
  EXPECT_EQ(map_cell(0xDB, 0x07, false, ColorMode::Sixteen).ch, U'█');
  // Code 0 has its own check above, where it must show as a space. The counter is an int because a
  // uint8_t would wrap at 255 and the loop would not end.
  for (int code = 1; code < 256; ++code)
    EXPECT_EQ(map_cell(static_cast<uint8_t>(code), 0x07, false, ColorMode::Sixteen).ch,
              pc::cp437_to_unicode(static_cast<uint8_t>(code)));
  // Without colours, text in its own background colour stays invisible.
  EXPECT_EQ(map_cell('A', 0x77, false, ColorMode::None).ch, U' ');
}

// Each page has its own text and its own cursor, and the frame must take both from the page
// selected. Comparing 8 characters of a 7-letter text also checks that the cell behind it is
// blank.
TEST(FrameOf, ShowsTheDisplayedPageAndItsCursor) {
  Display d;
  write(d, 0, 0, 0, "Seite 0", 0x07);
  write(d, 1, 0, 0, "Seite 1", 0x07);
  d.set_cursor(0, {3, 4});
  d.set_cursor(1, {10, 20});

  Frame f = frame_of(d, ColorMode::Sixteen);
  EXPECT_EQ(rows_of(f, 0, 1, 8), "Seite 0 \n");
  EXPECT_TRUE(f.cursor_visible);
  EXPECT_EQ(f.cursor_row, 3);
  EXPECT_EQ(f.cursor_col, 4);

  d.select_page(1);
  f = frame_of(d, ColorMode::Sixteen);
  EXPECT_EQ(rows_of(f, 0, 1, 8), "Seite 1 \n");
  EXPECT_EQ(f.cursor_row, 10);
  EXPECT_EQ(f.cursor_col, 20);

  pc::CursorShape shape = d.cursor_shape();
  // The off bit is added to the shape in use, so the cursor is hidden by this bit alone and not by
  // different scan lines.
  shape.start |= pc::CursorShape::kOffBit;
  d.set_cursor_shape(shape);
  EXPECT_FALSE(frame_of(d, ColorMode::Sixteen).cursor_visible);
}

// Rows run from 0 to 24 and columns from 0 to 79, so 25 and 80 are the first values outside.
TEST(FrameOf, ACursorOffTheScreenIsNotShown) {
  Display d;
  d.set_cursor(0, {25, 0});
  EXPECT_FALSE(frame_of(d, ColorMode::Sixteen).cursor_visible);
  d.set_cursor(0, {0, 80});
  EXPECT_FALSE(frame_of(d, ColorMode::Sixteen).cursor_visible);
}

class ScreenViewTest : public ::testing::Test {
 protected:
  Display d;
  // Must stay declared before view: members are initialised in the order of declaration, and view
  // is built on this surface and draws to it later.
  RecordingSurface surface;
  ScreenView view{surface, ColorMode::Sixteen};

  void present() { view.present(d); }
  // The whole screen as the display has it now, without window or markers, so its cells can only
  // be compared with a surface of 25 x 80.
  Frame expected() const { return frame_of(d, ColorMode::Sixteen); }
};

TEST_F(ScreenViewTest, FirstPresentSendsEverythingThenOnlyTheCellsThatChanged) {
  write(d, 0, 0, 0, "Überweisung", 0x1F);
  present();
  EXPECT_EQ(surface.log.front(), "clear");
  EXPECT_EQ(surface.sent_cells, 2000u);
  EXPECT_EQ(surface.shown.cells, expected().cells);

  surface.forget();
  present();
  EXPECT_TRUE(surface.puts().empty()) << "nothing changed, nothing sent";
  // The flush is sent even when no cell changed.
  EXPECT_EQ(surface.log, std::vector<std::string>{"flush"});

  surface.forget();
  write(d, 0, 5, 10, "X", 0x4E);
  write(d, 0, 5, 12, "YZ", 0x07);
  write(d, 0, 9, 79, "!", 0x07);
  present();
  EXPECT_EQ(surface.rows_sent(), (std::vector<int>{5, 9}));
  // Column 11 between "X" and "YZ" did not change, yet it is sent along: a gap this small does not
  // split the run, so row 5 takes one put of four cells. The "!" in column 79 checks a run ending
  // at the right edge.
  EXPECT_EQ(surface.puts(), (std::vector<std::string>{"put 5,10 X YZ", "put 9,79 !"})) << "only the changed cells";
  EXPECT_EQ(surface.shown.cells, expected().cells);

  surface.forget();
  write(d, 0, 5, 10, "X", 0x4F);  // same character, new colour
  present();
  EXPECT_EQ(surface.rows_sent(), std::vector<int>{5});
  EXPECT_EQ(surface.shown.cells, expected().cells);
}

TEST_F(ScreenViewTest, TheCursorFollowsWithoutResendingCells) {
  present();
  surface.forget();
  d.set_cursor(0, {24, 79});
  present();
  EXPECT_TRUE(surface.puts().empty());
  EXPECT_TRUE(surface.shown.cursor_visible);
  EXPECT_EQ(surface.shown.cursor_row, 24);
  EXPECT_EQ(surface.shown.cursor_col, 79);
}

// Text memory stays the same between the two presents and only the meaning of bit 7 changes, so
// the view has to compare mapped cells, not bytes. 0x80 | 0x1F is 0x9F: its background 9 is bright
// blue, 8 + 1 on the PC and 8 + 4 = 12 in the terminal's order.
TEST_F(ScreenViewTest, SwitchingBlinkOffShowsBit7AsABrightBackground) {
  write(d, 0, 2, 0, "hell", 0x80 | 0x1F);
  write(d, 0, 3, 0, "normal", 0x1F);
  present();
  d.set_blink(false);
  present();
  EXPECT_EQ(surface.shown.at(2, 0).style, (Style{15, 12, 0}));
  EXPECT_EQ(surface.shown.cells, expected().cells);
}

// The display is unchanged, so without invalidate this present would send no cells at all. The
// clear has to come first because the terminal's contents no longer count as known.
TEST_F(ScreenViewTest, InvalidateRepaintsEverything) {
  present();
  surface.forget();
  view.invalidate();
  present();
  EXPECT_EQ(surface.log.front(), "clear");
  EXPECT_EQ(surface.sent_cells, 2000u);
}

TEST_F(ScreenViewTest, ATooSmallTerminalShowsAMessageAndLaterTheUntouchedScreen) {
  write(d, 0, 0, 0, "Konto-Nr.", 0x1F);
  present();

  // One column below the smallest width of 40.
  surface.resize(20, 39);
  view.resize(20, 39);
  EXPECT_TRUE(view.too_small());
  surface.forget();
  present();
  EXPECT_EQ(surface.log.front(), "clear");
  // The first line breaks after 36 characters: " 20):" would bring it to 41, and only 39 fit. The
  // rest is filled with blanks.
  EXPECT_EQ(rows_of(surface.shown, 0, 2, 39),
            "Das Fenster ist zu klein (jetzt 39 x   \n"
            "20): bitte auf mindestens 40 x 10      \n");
  EXPECT_FALSE(surface.shown.cursor_visible);
  EXPECT_FALSE(view.screen_cell(0, 0)) << "no click reaches the program";

  // The program draws on meanwhile; it shows once the terminal is large enough.
  write(d, 0, 1, 0, "BLZ", 0x1F);
  surface.resize(30, 100);
  view.resize(30, 100);
  EXPECT_FALSE(view.too_small());
  surface.forget();
  present();
  EXPECT_EQ(surface.log.front(), "clear");
  EXPECT_EQ(rows_of(surface.shown, 0, 2, 12), "Konto-Nr.   \nBLZ         \n");
  EXPECT_EQ(surface.sent_cells, 2000u) << "drawn at the top left, the rest stays clear";
}

TEST(Follow, KeepsTheCursorInViewMovingAsLittleAsItCan) {
  using K = Layout::Kind;
  // A focus on a single cell, one row high and one column wide, with the cursor on it.
  auto at = [](int r, int c) {
    return std::optional<pc::Focus>(pc::Focus{{uint8_t(r), uint8_t(c), 1, 1}, pc::CursorPos{uint8_t(r), uint8_t(c)}});
  };
  // Each case hands in the layout shown before, because the result depends on it: the window moves
  // only when the focus would leave it or lose its row of context. With 10 rows from 0, a cursor
  // on row 9 moves the top to 1, so that row 10 shows below it. Sideways, a cursor in column 38 of
  // a window 40 wide moves the left edge to 28, ten columns before the cursor. The edge stops at
  // 80 - 40 = 40.
  struct Case {
    const char* what;
    Layout before;
    int rows, cols;
    std::optional<pc::Focus> focus;
    // Whether row 25 holds a message. It then takes the terminal's last row and the window gets
    // one row less, unless the window shows row 25 itself. In the last case 10 rows leave 9 for
    // the window, whose top drops from 20 to 15, so it ends at row 23 just above the message row.
    bool message;
    Layout expected;
  } cases[] = {
      {"large enough", {}, 25, 80, at(24, 79), true, {}},
      {"larger", {}, 50, 132, at(0, 0), false, {}},
      {"far too small", {}, 9, 80, at(0, 0), false, {K::TooSmall, 0, 0, 0, 0, false}},
      {"far too narrow", {}, 25, 39, at(0, 0), false, {K::TooSmall, 0, 0, 0, 0, false}},
      {"80 x 24, cursor on top", {}, 24, 80, at(0, 5), false, {K::Window, 0, 0, 24, 80, false}},
      {"80 x 24, cursor on row 25", {}, 24, 80, at(24, 5), false, {K::Window, 1, 0, 24, 80, false}},
      {"80 x 24, message below", {}, 24, 80, at(10, 5), true, {K::Window, 0, 0, 23, 80, true}},
      {"cursor on the message line: no second copy", {}, 24, 80, at(24, 5), true, {K::Window, 1, 0, 24, 80, false}},
      {"one row of context below", {K::Window, 0, 0, 10, 40, false}, 10, 40, at(9, 0), false,
       {K::Window, 1, 0, 10, 40, false}},
      {"stays while the cursor is inside", {K::Window, 7, 0, 10, 40, false}, 10, 40, at(12, 3), false,
       {K::Window, 7, 0, 10, 40, false}},
      {"one row of context above", {K::Window, 7, 0, 10, 40, false}, 10, 40, at(7, 3), false,
       {K::Window, 6, 0, 10, 40, false}},
      {"sideways it jumps, leaving room ahead", {K::Window, 0, 0, 10, 40, false}, 10, 40, at(0, 38), false,
       {K::Window, 0, 28, 10, 40, false}},
      {"and back", {K::Window, 0, 28, 10, 40, false}, 10, 40, at(0, 29), false, {K::Window, 0, 0, 10, 40, false}},
      {"never past the right edge", {K::Window, 0, 0, 10, 40, false}, 10, 40, at(0, 79), false,
       {K::Window, 0, 40, 10, 40, false}},
      {"an item is kept whole, without a jump", {K::Window, 0, 0, 10, 40, false}, 10, 40,
       pc::Focus{{20, 65, 1, 10}, pc::CursorPos{20, 65}}, false, {K::Window, 12, 37, 10, 40, false}},
      {"an area wider than the window: its start", {K::Window, 0, 0, 10, 40, false}, 10, 40,
       pc::Focus{{20, 1, 3, 78}, std::nullopt}, false, {K::Window, 14, 0, 10, 40, false}},
      {"no cursor: stays", {K::Window, 7, 12, 10, 40, false}, 10, 40, std::nullopt, false,
       {K::Window, 7, 12, 10, 40, false}},
      {"a smaller window stays inside the screen", {K::Window, 20, 0, 5, 80, false}, 10, 80, std::nullopt, true,
       {K::Window, 15, 0, 9, 80, true}},
  };
  for (const Case& c : cases) {
    Layout l = follow(c.before, c.rows, c.cols, c.focus, c.message);
    EXPECT_EQ(l, c.expected) << c.what << ": top " << l.top << " left " << l.left << " rows " << l.rows
                             << " cols " << l.cols << " message " << l.message;
  }
}

TEST(Follow, TerminalAndScreenCellsMapBothWays) {
  // Shows rows 6 to 14 and columns 20 to 59, with the message in terminal row 9. The message line
  // ignores the left edge of 20: it starts at screen column 0, so (9, 39) is (24, 39) and column
  // 40 of row 24 is not shown.
  Layout l{Layout::Kind::Window, 6, 20, 9, 40, true};
  struct Case {
    int term_row, term_col, screen_row, screen_col;
  } cases[] = {{0, 0, 6, 20}, {8, 39, 14, 59}, {9, 0, 24, 0}, {9, 39, 24, 39}};
  for (const Case& c : cases) {
    auto s = screen_cell(l, c.term_row, c.term_col);
    ASSERT_TRUE(s);
    EXPECT_EQ(*s, (pc::CursorPos{uint8_t(c.screen_row), uint8_t(c.screen_col)})) << c.term_row << "," << c.term_col;
    auto t = terminal_cell(l, c.screen_row, c.screen_col);
    ASSERT_TRUE(t);
    EXPECT_EQ(*t, (pc::CursorPos{uint8_t(c.term_row), uint8_t(c.term_col)}));
  }
  EXPECT_FALSE(terminal_cell(l, 5, 20)) << "above the window";
  EXPECT_FALSE(terminal_cell(l, 6, 60)) << "right of it";
  EXPECT_FALSE(terminal_cell(l, 24, 40)) << "the message line is cut too";
  EXPECT_EQ(*screen_cell(Layout{}, 30, 100), (pc::CursorPos{24, 79})) << "beyond the screen: its edge";
}

TEST_F(ScreenViewTest, ASmallTerminalShowsAWindowThatFollowsTheInvertedCursorWithMarkersAtTheCuts) {
  // Row 24 stays empty, as text there would count as a message and take a row from the window.
  for (int r = 0; r < 24; ++r) write(d, 0, r, 0, "Zeile " + std::to_string(r + 1), 0x70);
  write(d, 0, 2, 70, "rechts", 0x30);
  write(d, 0, 2, 72, "c", 0x03);  // the library's inverted cursor cell
  d.set_cursor_shape({pc::CursorShape::kOffBit, 0});
  // The hardware cursor is off, so only the text cursor can lead the window. Memory holds the cell
  // as 0x03, but it must be drawn from the 0x30 given here: black on cyan, {0, 6, 0}.
  d.set_text_cursor(pc::TextCursor{{2, 72}, false, true, 'c', 0x03, 'c', 0x30});
  surface.resize(10, 40);
  view.resize(10, 40);
  present();
  // Rows 1 to 10 of the right half; markers below and on the left.
  EXPECT_EQ(view.layout(), (Layout{Layout::Kind::Window, 0, 40, 10, 40, false}));
  EXPECT_EQ(rows_of(surface.shown, 2, 1, 40), "                              rechts    \n");
  EXPECT_EQ(surface.shown.at(5, 0).ch, U'◄');
  EXPECT_EQ(surface.shown.at(9, 39).ch, U'▼');
  EXPECT_EQ(surface.shown.at(9, 39).style, (Style{0, 7, 0})) << "in the covered cell's colours exchanged";
  EXPECT_TRUE(surface.shown.cursor_visible) << "the terminal's cursor on the text cursor's cell";
  EXPECT_EQ(surface.shown.cursor_row, 2);
  EXPECT_EQ(surface.shown.cursor_col, 32);
  EXPECT_EQ(surface.style, CursorStyle::Bar);
  EXPECT_EQ(surface.shown.at(2, 32).style, (Style{0, 6, 0})) << "drawn without the inversion";

  // A message in row 25 takes the last row; without a text cursor the hardware cursor leads.
  d.set_text_cursor(std::nullopt);
  // The test puts the cell back to its plain colours itself, since only the record of the text
  // cursor was removed.
  write(d, 0, 2, 72, "c", 0x30);
  write(d, 0, 24, 0, "Fehler!", 0x4C);
  d.set_cursor_shape({6, 7});
  d.set_cursor(0, {12, 3});
  surface.forget();
  present();
  // Nine rows are left beside the message. Cursor row 12 and one row of context below it must fit,
  // so the window shows rows 5 to 13 and the cursor lands in row 12 - 5 = 7. Column 3 lies left of
  // the old edge 40 and brings the window back to 0.
  EXPECT_EQ(view.layout(), (Layout{Layout::Kind::Window, 5, 0, 9, 40, true}));
  EXPECT_EQ(rows_of(surface.shown, 9, 1, 8), "Fehler! \n");
  EXPECT_EQ(rows_of(surface.shown, 0, 1, 9), "Zeile 6  \n");
  EXPECT_EQ(surface.shown.at(0, 39).ch, U'▲');
  // The side markers sit in the middle row, 9 / 2 = 4 here and 10 / 2 = 5 in the taller window
  // before.
  EXPECT_EQ(surface.shown.at(4, 39).ch, U'►');
  EXPECT_TRUE(surface.shown.cursor_visible);
  EXPECT_EQ(surface.shown.cursor_row, 7);
  EXPECT_EQ(surface.shown.cursor_col, 3);
  EXPECT_EQ(*view.screen_cell(9, 2), (pc::CursorPos{24, 2})) << "a click on the message line";
  EXPECT_EQ(*view.screen_cell(3, 5), (pc::CursorPos{8, 5}));

  // Frames down there are no message: the window shows row 24 again.
  write(d, 0, 24, 0, "└───────┘", 0x70);
  surface.forget();
  present();
  EXPECT_FALSE(view.layout().message);
  EXPECT_EQ(view.layout().rows, 10);

  // Large enough again: the whole screen, no markers.
  surface.resize(25, 80);
  view.resize(25, 80);
  surface.forget();
  present();
  EXPECT_EQ(surface.sent_cells, 2000u);
  EXPECT_EQ(surface.shown.cells, expected().cells);
}

TEST(TooSmallFrame, WrapsTheMessageAtWordsInANarrowTerminal) {
  for (int cols : {12, 30, 79}) {
    Frame f = too_small_frame(24, cols);
    std::string joined;
    // Puts the message together again: padding is cut from each row, empty rows are skipped and
    // the rest is joined by single spaces. A word split between two rows would gain a space, and a
    // message cut short would lack its end, so either fails the comparison.
    for (int r = 0; r < f.rows; ++r) {
      std::string line;
      for (int c = 0; c < f.cols; ++c) pc::append_utf8(line, f.at(r, c).ch);
      while (!line.empty() && line.back() == ' ') line.pop_back();
      if (line.empty()) continue;
      if (!joined.empty()) joined += ' ';
      joined += line;
    }
    EXPECT_EQ(joined, too_small_message(24, cols)) << cols << " columns";
  }
  // A terminal reporting no size gets a frame without cells.
  EXPECT_TRUE(too_small_frame(0, 0).cells.empty());
}

}  // namespace
}  // namespace term
