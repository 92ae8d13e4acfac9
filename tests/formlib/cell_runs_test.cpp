// Both ways of interleaving a run (plain and, where the processor has it,
// SSE2) against the cells one at a time: every length of a line, from an
// attribute buffer and with one attribute, writing nothing beside the run;
// the same for both ways of filling a run with one cell.
#include "formlib/cell_runs.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using Interleave = void (*)(uint8_t*, const uint8_t*, const uint8_t*, uint8_t, int);

struct Writer {
  const char* name;
  Interleave write;
};

std::vector<Writer> writers() {
  std::vector<Writer> w{{"plain", fd::cell_runs::interleave_plain}};
#if defined(__SSE2__)
  w.push_back({"sse2", fd::cell_runs::interleave_sse2});
#endif
  return w;
}

constexpr int kGuard = 16;
constexpr uint8_t kUntouched = 0xA5;

TEST(CellRuns, EveryLengthWritesExactlyItsCells) {
  std::array<uint8_t, 80> chars, attrs;
  for (int i = 0; i < 80; ++i) chars[i] = static_cast<uint8_t>('0' + i), attrs[i] = static_cast<uint8_t>(0x80 + i);
  for (const Writer& w : writers())
    for (bool buffer : {false, true})
      for (int n = 0; n <= 80; ++n) {
        SCOPED_TRACE(testing::Message() << w.name << ", " << n << " cells" << (buffer ? " from the buffer" : ""));
        std::vector<uint8_t> page(2 * n + 2 * kGuard, kUntouched);
        w.write(page.data() + kGuard, chars.data(), buffer ? attrs.data() : nullptr, 0x4F, n);
        for (int b = 0; b < static_cast<int>(page.size()); ++b) {
          const int i = (b - kGuard) / 2;
          uint8_t want = kUntouched;
          if (b >= kGuard && b < kGuard + 2 * n) want = (b - kGuard) % 2 == 0 ? chars[i] : buffer ? attrs[i] : 0x4F;
          ASSERT_EQ(page[b], want) << "byte " << b - kGuard;
        }
      }
}

TEST(CellRuns, FillRepeatsOneCell) {
  std::vector<std::pair<const char*, void (*)(uint8_t*, int, uint16_t)>> fills{{"plain", fd::cell_runs::fill_plain}};
#if defined(__SSE2__)
  fills.push_back({"sse2", fd::cell_runs::fill_sse2});
#endif
  for (auto [name, fill] : fills)
    for (int n = 0; n <= 80; ++n) {
      std::vector<uint8_t> page(2 * n + 2 * kGuard, kUntouched);
      fill(page.data() + kGuard, n, static_cast<uint16_t>('x' | 0x1E << 8));
      for (int b = 0; b < static_cast<int>(page.size()); ++b) {
        const bool inside = b >= kGuard && b < kGuard + 2 * n;
        ASSERT_EQ(page[b], inside ? ((b - kGuard) % 2 == 0 ? 'x' : 0x1E) : kUntouched)
            << name << ", " << n << " cells, byte " << b;
      }
    }
}

}  // namespace
