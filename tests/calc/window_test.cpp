// The calculator window on the headless machine, called by name over a
// caller's screen, as the application calls it.
#include <gtest/gtest.h>

#include "calc/window.h"
#include "tests/calc/rig.h"

namespace calc_test {
namespace {

// The cells of a button (3 rows, label + 2 columns) with their colours.
std::string look(const Page& p, At w, int row, int col, int width) {
  std::string out;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < width; ++c) {
      out += text(p, w.r(row + r), w.c(col + c), 1);
      out += static_cast<char>(attr(p, w.r(row + r), w.c(col + c)));
    }
  return out;
}

// Every cell outside a window of rows x cols (with its shadow) shows the
// caller's screen.
::testing::AssertionResult caller_around(const Page& p, const Page& caller, At w, int rows = 18, int cols = 38) {
  for (int row = 1; row <= pc::kRows; ++row)
    for (int col = 1; col <= pc::kCols; ++col) {
      bool inside = row >= w.row && row <= w.row + rows && col >= w.col && col <= w.col + cols + 1;
      std::size_t i = static_cast<std::size_t>(((row - 1) * pc::kCols + col - 1) * 2);
      if (!inside && (p[i] != caller[i] || p[i + 1] != caller[i + 1]))
        return ::testing::AssertionFailure() << "cell " << row << "," << col << " is not the caller's";
    }
  return ::testing::AssertionSuccess();
}

TEST(CalculatorWindow, OpensAtItsPlaceWithZeroOverTheCallersScreen) {
  Caller c;
  c.call_until_idle();
  Page p = c.now();
  EXPECT_EQ(text(p, kStart.r(1), kStart.c(4), 23), "      Calculator       ");
  EXPECT_EQ(text(p, kStart.r(4), kStart.c(4), 21), std::string(20, ' ') + "0");
  EXPECT_EQ(text(p, kStart.r(16), kStart.c(16), 7), "   =   ");
  EXPECT_TRUE(caller_around(p, c.screen, kStart));
}

TEST(CalculatorWindow, TypedKeysReachTheEngine) {
  struct Case {
    const char* keys;
    const char* shown;
    bool result;
  } cases[] = {
      {"12+30=", "42", true},
      {"12+30\r", "42", true},        // Enter is "="
      {"2+3*4", "4", false},
      {"2+3*", "5", false},           // the intermediate value, not a result
      {"9w", "3", true},              // W is the root ...
      {"200+5P", "210", true},        // ... P the percent key
      {"7c", "0", false},             // upper-cased: C clears
      {"1,5x.;a 9", "1,59", false},   // anything else is ignored
      {"9999999999+1=", "Numerischer Überlauf!", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.keys);
    Caller c;
    c.host.type(k.keys);
    c.call_until_idle();
    Page p = c.now();
    EXPECT_EQ(display(p), k.shown);
    EXPECT_EQ(attr(p, kStart.r(4), kStart.c(24)) == 0x70, k.result);
  }
}

TEST(CalculatorWindow, DrawnAgainAResultKeepsItsColour) {
  using pc::button::kLeft;
  struct Case {
    const char* what;
    const char* keys;
    std::function<void(RecordingHost&)> redraw;
    At at;
    uint8_t colour;
  } cases[] = {
      {"moved down", "6*7=", [](RecordingHost& h) { h.fkey(4); }, {6, 22}, 0x70},
      {"up at row 1", "6*7=", [](RecordingHost& h) { for (int i = 0; i < 5; ++i) h.fkey(3), h.pause(10); }, {1, 22},
       0x70},
      {"moved right", "9w", [](RecordingHost& h) { h.fkey(10); }, {5, 23}, 0x70},
      {"help and back", "6*7=", [](RecordingHost& h) { h.fkey(1), h.pause(50), h.type("x"); }, kStart, 0x70},
      {"dragged", "6*7=",
       [](RecordingHost& h) {
         h.mouse(kStart.r(1) - 1, kStart.c(2) - 1, kLeft);
         h.pause(5);
         h.mouse(2, 9, kLeft);
         h.pause(5);
         h.mouse(2, 9, 0);
       },
       {3, 10}, 0x70},
      {"an intermediate value stays in the mask's colour", "6*7", [](RecordingHost& h) { h.fkey(4); }, {6, 22}, 0x8E},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Caller c;
    c.host.type(k.keys);
    c.host.pause(50);
    k.redraw(c.host);
    c.call_until_idle();
    Page p = c.now();
    EXPECT_EQ(text(p, k.at.r(1), k.at.c(4), 23), "      Calculator       ");
    std::string colours;
    for (int col = 4; col <= 24; ++col) colours += static_cast<char>(attr(p, k.at.r(4), k.at.c(col)));
    EXPECT_EQ(colours, std::string(21, static_cast<char>(k.colour)));
  }
}

TEST(CalculatorWindow, ClicksOnButtonsAndMemoryKeys) {
  // Buttons by their mask row and column; a click lands on the label. The
  // pauses keep keys from overtaking the mouse.
  auto click = [](Caller& c, int row, int col) {
    c.host.click_at(kStart.r(row + 1), kStart.c(col + 1));
    c.host.pause(10);
  };
  Caller c;
  click(c, 6, 3);    // 7
  click(c, 15, 25);  // +
  click(c, 12, 8);   // 2
  click(c, 15, 31);  // M+ (applies the pending + first)
  c.host.type("3");
  c.host.fkey(8);    // M+ again: memory 12
  c.host.fkey(6);    // MR
  c.host.pause(10);
  click(c, 9, 25);   // *
  click(c, 6, 25);   // ÷ (the operand was 0, taken as 1)
  click(c, 15, 3);   // 0
  click(c, 15, 10);  // ,
  click(c, 12, 13);  // 3
  click(c, 15, 15);  // =
  c.call_until_idle();
  Page p = c.now();
  EXPECT_EQ(display(p), "40");
  EXPECT_EQ(text(p, kStart.r(3), kStart.c(4), 2), "= ");
  EXPECT_EQ(text(p, kStart.r(3), kStart.c(24), 1), "M");

  Caller d;
  d.host.type("5");
  d.host.fkey(8);
  d.host.fkey(5);  // MC
  d.call_until_idle();
  p = d.now();
  EXPECT_EQ(text(p, kStart.r(3), kStart.c(4), 2), "MC");
  EXPECT_EQ(text(p, kStart.r(3), kStart.c(24), 1), " ");
}

TEST(CalculatorWindow, KeyboardButtonIsPressedFor30HundredthsOrUntilTheNextKey) {
  Caller c;
  c.host.pause(10);
  c.host.type("7");
  c.host.pause(100);
  c.host.type("8");
  c.host.pause(5);
  c.host.type("9");
  c.call_until_idle();
  const RecordingHost& h = c.host;
  const std::string raised7 = look(h.at(0), kStart, 6, 3, 5);
  const std::string raised8 = look(h.at(0), kStart, 6, 8, 5);
  const std::string raised9 = look(h.at(0), kStart, 6, 13, 5);

  EXPECT_NE(look(h.at(10), kStart, 6, 3, 5), raised7);
  EXPECT_NE(look(h.at(39), kStart, 6, 3, 5), raised7);
  EXPECT_EQ(look(h.at(42), kStart, 6, 3, 5), raised7);
  EXPECT_EQ(display(h.at(42)), "7");

  EXPECT_NE(look(h.at(110), kStart, 6, 8, 5), raised8);
  EXPECT_EQ(look(h.at(115), kStart, 6, 8, 5), raised8);  // released by the next key
  EXPECT_NE(look(h.at(115), kStart, 6, 13, 5), raised9);
  EXPECT_EQ(display(h.at(115)), "789");
}

TEST(CalculatorWindow, FunctionKeysMoveTheWindowWithinItsLimits) {
  struct Case {
    int f_key, times;
    At expected;
    bool together = false;
  } cases[] = {
      {3, 3, {4, 22}, true},           // keys typed while it moves are dropped
      {3, 4, {1, 22}},  {3, 6, {1, 22}},   // up, not above row 1
      {9, 21, {5, 1}},  {9, 25, {5, 1}},   // left, not left of column 1
      {4, 2, {7, 22}},  {4, 9, {8, 22}},   // down: the window fits down to row 8
      {10, 3, {5, 25}}, {10, 40, {5, 43}}, // right: it fits up to column 43
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "F" << k.f_key << " x" << k.times);
    Caller c;
    for (int i = 0; i < k.times; ++i) {
      c.host.fkey(k.f_key);
      // Together: the later keys come while the window is being moved.
      c.host.pause(k.together ? (i == 0 ? 2 : 0) : 10);
    }
    c.call_until_idle();
    Page p = c.now();
    EXPECT_EQ(text(p, k.expected.r(1), k.expected.c(4), 23), "      Calculator       ");
    EXPECT_EQ(display(p, k.expected), "0");
    EXPECT_TRUE(caller_around(p, c.screen, k.expected));
  }
}

TEST(CalculatorWindow, EscWaitsUntilThePressedButtonWasSeenAClickOnEndDoesNot) {
  Caller esc;
  esc.host.type("7");
  esc.host.pause(2);
  esc.host.esc();
  EXPECT_EQ(esc.call(), 0);
  EXPECT_GE(esc.host.ticks(), 2u + calc::kPressedTime);
  EXPECT_TRUE(esc.caller_screen_back());

  Caller click;
  click.host.type("7");
  click.host.pause(2);
  click.host.click_at(kStart.r(2), kStart.c(34));  // END
  EXPECT_EQ(click.call(), 0);
  EXPECT_LT(click.host.ticks(), 2u + calc::kPressedTime);
  EXPECT_TRUE(click.caller_screen_back());
}

// While Esc or F1 waits out the pressed time, the user sees their button
// pressed and the button of the key before released.
TEST(CalculatorWindow, EscAndF1RightAfterAKeyShowTheirOwnButtonPressed) {
  struct Case {
    const char* what;
    std::function<void(RecordingHost&)> key;
    int row, col, width;  // the button drawn pressed
  } cases[] = {
      {"Esc", [](RecordingHost& h) { h.esc(); }, 1, 33, 5},
      {"F1", [](RecordingHost& h) { h.fkey(1); }, 1, 27, 6},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Caller c;
    c.host.pause(10);
    c.host.type("7");
    c.host.pause(5);
    k.key(c.host);
    for (int i = 0; i < 2; ++i) c.host.pause(50), c.host.esc();
    EXPECT_EQ(c.call(), 0);
    const RecordingHost& h = c.host;
    EXPECT_EQ(look(h.at(30), kStart, 6, 3, 5), look(h.at(0), kStart, 6, 3, 5));
    EXPECT_NE(look(h.at(30), kStart, k.row, k.col, k.width), look(h.at(0), kStart, k.row, k.col, k.width));
  }
}

TEST(CalculatorWindow, HelpCoversTheCalculatorAndAnyKeyReturns) {
  for (bool by_mouse : {false, true}) {
    SCOPED_TRACE(by_mouse ? "mouse" : "keyboard");
    Caller c;
    c.host.type("42+");
    c.host.pause(10);
    if (by_mouse)
      c.host.click_at(kStart.r(2), kStart.c(28));  // HELP
    else
      c.host.fkey(1);
    c.host.pause(100);
    if (by_mouse)
      c.host.click_at(kStart.r(18), kStart.c(17));  // ESC:Abbruch
    else
      c.host.type("x");
    c.call_until_idle();

    Page help = c.host.at(60);
    EXPECT_EQ(text(help, kStart.r(2), kStart.c(8), 28), "Die Funktionen des Rechners:");
    EXPECT_EQ(text(help, kStart.r(14), kStart.c(3), 37), "\"F9\"          =>  Rechner nach rechts");
    EXPECT_TRUE(caller_around(help, c.screen, kStart, 20, 44));

    Page p = c.now();
    EXPECT_EQ(display(p), "42");
    EXPECT_EQ(text(p, kStart.r(3), kStart.c(4), 2), "+ ");
    EXPECT_TRUE(caller_around(p, c.screen, kStart));
  }
}

TEST(CalculatorWindow, DraggedByItsHandle) {
  using pc::button::kLeft;
  struct Case {
    const char* what;
    std::vector<std::pair<At, uint64_t>> moves;  // where, after how long
    At expected;
  } cases[] = {
      {"follows the mouse", {{{3, 10}, 5}, {{4, 12}, 5}}, {4, 12}},
      {"kept on the screen", {{{20, 70}, 5}}, {8, 43}},
      {"ends after half a second", {{{3, 10}, 5}, {{6, 30}, 60}}, {3, 10}},
      // After the pause the pointer still holds the handle: moving on drags again.
      {"goes on from the handle after a pause", {{{3, 10}, 5}, {{3, 11}, 60}, {{7, 20}, 5}}, {7, 20}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Caller c;
    c.host.mouse(kStart.r(1) - 1, kStart.c(2) - 1, kLeft);  // on the handle
    At last{kStart.r(1), kStart.c(2)};
    for (const auto& [to, after] : k.moves) {
      c.host.pause(after);
      c.host.mouse(to.row - 1, to.col - 1, kLeft);
      last = to;
    }
    c.host.pause(5);
    c.host.mouse(last.row - 1, last.col - 1, 0);
    c.host.pause(5);
    c.host.type("5");
    c.call_until_idle();
    Page p = c.now();
    EXPECT_EQ(text(p, k.expected.r(1), k.expected.c(4), 23), "      Calculator       ");
    EXPECT_EQ(display(p, k.expected), "5");
    EXPECT_TRUE(caller_around(p, c.screen, k.expected));
  }
}

TEST(CalculatorModule, EveryCallStartsFreshAndRestoresTheCallersScreen) {
  Caller c;
  c.host.type("5");
  c.host.fkey(8);  // M+
  c.host.pause(10);
  c.host.type("3*");
  c.host.esc();
  c.host.pause(100);
  c.host.fkey(6);  // MR in the second call
  EXPECT_EQ(c.call(), 0);
  EXPECT_TRUE(c.caller_screen_back());
  EXPECT_TRUE(c.library.state().started);  // the caller's session goes on
  EXPECT_EQ(text(c.host.at(9), kStart.r(3), kStart.c(24), 1), "M");

  c.call_until_idle();
  Page p = c.now();
  EXPECT_EQ(display(p), "0");
  EXPECT_EQ(text(p, kStart.r(3), kStart.c(4), 2), "MR");
  EXPECT_EQ(text(p, kStart.r(3), kStart.c(24), 1), " ");
}

// Alone, Alt+F4 (what closing the window sends) ends it like Esc.
TEST(CalculatorModule, AloneItStartsAndEndsTheSession) {
  for (const pc::Key end : {pc::Key{27, pc::scan::kEsc, 0}, pc::Key{0, 0x6B, pc::shift::kAlt}}) {
    SCOPED_TRACE(end.scan);
    pc::Headless h;
    auto page = h.m().display().page(0);
    for (std::size_t i = 0; i < pc::kScreenBytes; ++i) page[i] = static_cast<uint8_t>(i % 2 ? 0x1E : 'a' + i % 26);
    Page before{};
    std::copy_n(page.begin(), before.size(), before.begin());
    h.host.type("6*7=");
    h.host.key(end.ch, end.scan, end.shift);
    EXPECT_EQ(calc::run_standalone(h.m()), 0);
    Page after{};
    std::copy_n(h.m().display().page(0).begin(), after.size(), after.begin());
    EXPECT_EQ(after, before);
    EXPECT_EQ(h.m().display().displayed_page(), 0);
  }
}

// Over a caller's screen Alt+F4 is the caller's key: the calculator stays.
TEST(CalculatorModule, AltF4OverACallerLeavesItOpen) {
  Caller c;
  c.host.type("5");
  c.host.key(0, 0x6B, pc::shift::kAlt);
  c.host.type("7");
  c.call_until_idle();
  EXPECT_EQ(display(c.now()), "57");
}

}  // namespace
}  // namespace calc_test
