// Random keys, clicks and drags with a fixed seed: the calculator never
// leaves its limits and always hands the caller's screen back.
#include <gtest/gtest.h>

#include <random>

#include "calc/window.h"
#include "tests/calc/rig.h"

namespace calc_test {
namespace {

void script_random_input(RecordingHost& host, int events, uint32_t seed) {
  std::mt19937 rng(seed);
  auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
  const std::string typed = "0123456789,+-*/=%cCwWpPx.q \r\b\t";
  for (int i = 0; i < events; ++i) {
    // Mostly a few hundredths apart, so that the mouse keeps its order among the keys.
    host.pause(static_cast<uint64_t>(pick(6)));
    const int kind = pick(100);
    if (kind < 45) {
      uint8_t ch = static_cast<uint8_t>(typed[static_cast<std::size_t>(pick(static_cast<int>(typed.size())))]);
      host.key(ch, pc::scan_code_for(ch));
    } else if (kind < 60) {
      host.fkey(1 + pick(12));
    } else if (kind < 62) {
      host.esc();
    } else if (kind < 64) {
      static constexpr uint8_t kGrey[] = {pc::scan::kUp, pc::scan::kDown, pc::scan::kLeft, pc::scan::kRight,
                                          pc::scan::kHome, pc::scan::kEnd, pc::scan::kInsert, pc::scan::kDelete};
      host.key(0xE0, kGrey[pick(8)]);
    } else if (kind < 66) {
      host.key(0, pc::letter_scan(static_cast<char>('A' + pick(26))), pc::shift::kAlt);
    } else if (kind < 86) {
      host.click(pick(pc::kRows), pick(pc::kCols));
    } else if (kind < 94) {
      // A drag, often from the top rows where the handle lies.
      int row = pick(10), col = pick(50);
      host.mouse(row, col, pc::button::kLeft);
      for (int n = pick(4); n > 0; --n) {
        host.pause(static_cast<uint64_t>(pick(70)));
        row = pick(pc::kRows);
        col = pick(pc::kCols);
        host.mouse(row, col, pc::button::kLeft);
      }
      host.mouse(row, col, 0);
    } else {
      host.pause(static_cast<uint64_t>(pick(80)));
    }
  }
  // Out of whatever is open (help, a drag, a message) and out of the calculator.
  host.mouse(0, 0, 0);
  for (int i = 0; i < 5; ++i) {
    host.pause(50);
    host.esc();
  }
}

TEST(CalculatorRandomInput, StaysWithinItsLimitsAndRestoresTheCallersScreen) {
  Caller c;
  script_random_input(c.host, 10000, 20240611);
  const calc::Window* window = nullptr;
  int off_limits = 0;
  c.host.on_present = [&](const pc::Machine&) {
    if (!window) return;
    const fd::Position p = window->position();
    if (p.row() < calc::kTopRow || p.row() + 17 > pc::kRows || p.col() < calc::kLeftColumn ||
        p.col() + 37 > pc::kCols || p.row() > calc::kBottomRow || p.col() > calc::kRightColumn)
      ++off_limits;
  };
  while (!c.host.script_empty()) {
    calc::Window w(c.library);
    window = &w;
    ASSERT_NO_THROW(w.run());
    window = nullptr;
    ASSERT_TRUE(c.caller_screen_back()) << "at " << c.host.ticks();
    ASSERT_TRUE(c.library.state().started);
  }
  EXPECT_EQ(off_limits, 0);
}

}  // namespace
}  // namespace calc_test
