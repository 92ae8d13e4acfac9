// Drawing the full transfer screen against the floor of copying one
// 4000-byte page: the whole screen should cost no more than 20 such copies.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "app/masks.h"
#include "formlib/library.h"
#include "platform/headless.h"

namespace {

void BM_PageCopy(benchmark::State& state) {
  pc::Headless h;
  std::vector<uint8_t> from(pc::kScreenBytes, 0x20);
  for (auto _ : state) {
    std::memcpy(h.m().display().page(0).data(), from.data(), pc::kScreenBytes);
    // Makes the compiler treat the copied bytes as read, so it cannot drop the memcpy as a dead
    // store.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PageCopy);

// Measures fdshowform alone: library, options and mask are set up once before the loop.
void draw(benchmark::State& state, const char* options) {
  pc::Headless h;
  fd::FormLibrary lib(h.m());
  fd::Status s;
  fd::OptionFlags o(options);
  lib.formdlg(s, o);
  auto found = app::mask_catalogue().find("ueber");
  if (!found) {
    state.SkipWithError("no mask \"ueber\"");
    return;
  }
  std::vector<uint8_t> mask(found->begin(), found->end());
  // Brings the image to exactly kMaxMaskBytes, with spaces behind the catalogue's bytes.
  mask.resize(fd::kMaxMaskBytes, ' ');
  for (auto _ : state) {
    // Built anew in each pass, so every drawing starts from the same position.
    fd::Position pos("0101");
    lib.fdshowform(s, pos, mask);
    benchmark::ClobberMemory();
  }
  // Checked once after the loop, which keeps the test out of the measured time.
  if (!s.ok()) state.SkipWithError("fdshowform failed");
}

void BM_ShowTransferScreenDirect(benchmark::State& state) { draw(state, "1110"); }
void BM_ShowTransferScreenThroughVideoServices(benchmark::State& state) { draw(state, "0110"); }
BENCHMARK(BM_ShowTransferScreenDirect);
BENCHMARK(BM_ShowTransferScreenThroughVideoServices);

}  // namespace

BENCHMARK_MAIN();
