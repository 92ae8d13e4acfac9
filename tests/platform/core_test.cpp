#include <gtest/gtest.h>

#include <limits>

#include "platform/headless.h"
#include "platform/rounding.h"

namespace pc {
namespace {

TEST(HeadlessMachine, KeysArriveOnlyWhileTheProgramWaitsOneByOne) {
  Headless h;
  h.host.type("ab");
  EXPECT_FALSE(h.m().keyboard().has_key());
  h.m().wait(std::nullopt);
  ASSERT_EQ(h.m().keyboard().pending(), 1u);
  EXPECT_EQ(h.m().keyboard().read(), (Key{'a', 0x1E, 0}));
  // Keys that came together are not typed ahead: discarding the buffer loses none.
  h.m().wait(std::nullopt);
  EXPECT_EQ(h.m().keyboard().read(), (Key{'b', 0x30, 0}));
}

TEST(HeadlessMachine, KeysTypedDuringASleepAreTypedAheadOthersWait) {
  Headless h;
  h.host.type("ab");
  h.m().wait(std::nullopt);
  EXPECT_EQ(h.m().keyboard().read().ch, 'a');
  h.m().sleep_until(10);  // 'b' came before the sleep: it waits for the program to ask
  EXPECT_FALSE(h.m().keyboard().has_key());
  h.m().wait(std::nullopt);
  EXPECT_EQ(h.m().keyboard().read().ch, 'b');

  h.host.pause(5);
  h.host.type("cd");  // typed while the program sleeps: into the buffer at once
  h.m().sleep_until(h.m().ticks() + 10);
  EXPECT_EQ(h.m().ticks(), 20u);
  EXPECT_EQ(h.m().keyboard().pending(), 2u);
}

TEST(HeadlessMachine, VirtualClockAdvancesToTheDeadline) {
  Headless h;
  h.host.pause(50);
  h.host.key('x', 0x2D);
  h.m().wait(h.m().ticks() + 20);
  EXPECT_EQ(h.m().ticks(), 20u);
  EXPECT_FALSE(h.m().keyboard().has_key());
  h.m().wait(h.m().ticks() + 100);
  EXPECT_EQ(h.m().ticks(), 50u);
  EXPECT_TRUE(h.m().keyboard().has_key());
}

TEST(HeadlessMachine, WaitingForeverOnAnEmptyScriptThrows) {
  Headless h;
  EXPECT_THROW(h.m().wait(std::nullopt), ScriptExhausted);
}

TEST(HeadlessMachine, EachMouseChangeIsSeenByItsOwnWait) {
  Headless h;
  h.host.click(4, 9);
  h.m().wait(std::nullopt);
  EXPECT_EQ(h.m().mouse().buttons(), button::kLeft);
  EXPECT_EQ(h.m().mouse().x(), 72);
  EXPECT_EQ(h.m().mouse().y(), 32);
  h.m().wait(std::nullopt);
  EXPECT_EQ(h.m().mouse().buttons(), 0);
}

TEST(Keyboard, InsertToggleFlipsWhenTheKeyEntersTheBuffer) {
  Keyboard kb;
  EXPECT_FALSE(kb.shift_state() & shift::kInsert);
  kb.push({0xE0, scan::kInsert, shift::kLeftShift});
  EXPECT_EQ(kb.shift_state(), shift::kInsert | shift::kLeftShift);
  kb.read();
  EXPECT_EQ(kb.shift_state(), shift::kInsert);
  kb.set_shift_state(0);
  EXPECT_EQ(kb.shift_state(), 0);
}

TEST(Console, TeletypeWritesAtTheCursorAndScrolls) {
  Headless h;
  auto& d = h.m().display();
  d.set_cursor(0, {24, 0});
  h.m().console_write("ab\r\ncd");
  EXPECT_EQ(h.row_text(23).substr(0, 2), "ab");
  EXPECT_EQ(h.row_text(24).substr(0, 2), "cd");
  EXPECT_EQ(d.cursor(0), (CursorPos{24, 2}));
}

}  // namespace
}  // namespace pc

namespace pc {
namespace {

TEST(ProgramEnd, AHookToldToEndDoesNotStopTheOthers) {
  Headless h;
  int ran = 0;
  h.m().at_program_end([&] { ++ran; });
  // A hook that waits on a host that has lost its terminal is told to end.
  h.m().at_program_end([&] { throw ProgramEnd{129}; });
  h.m().at_program_end([&] { ++ran; });
  EXPECT_THROW(h.m().end_program(0), ProgramEnd);
  EXPECT_EQ(ran, 2);
  h.m().run_exit_hooks();  // they run once
  EXPECT_EQ(ran, 2);
}

}  // namespace
}  // namespace pc

// Rounds as lround does: halves away from zero, and the double just below
// one half (whose sum with 0.5 rounds up to 1) to zero.
TEST(RoundHalfAway, RoundsAsLroundDoes) {
  const struct {
    double x;
    long rounded;
  } cases[] = {{0.5, 1},  {-0.5, -1}, {2.5, 3},          {-2.5, -3},
               {1.4, 1},  {-1.6, -2}, {12.25 * 10, 123}, {0.0, 0},
               {0.49999999999999994, 0}, {4503599627370495.5, 4503599627370496}};
  for (const auto& c : cases) EXPECT_EQ(pc::round_half_away(c.x), c.rounded) << c.x;
  EXPECT_EQ(pc::round_half_away(1e300), std::numeric_limits<long>::min());
}
