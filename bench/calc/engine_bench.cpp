// One engine step against the floor it is measured by: a 128-bit multiply and
// divide of two values (the work of one "*" or "/"). A step should cost at
// most 50 floors.
#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "calc/engine.h"

namespace {

void BM_MultiplyDivide128(benchmark::State& state) {
  std::mt19937_64 rng(1);
  std::array<calc::Fixed, 1024> a, b;
  for (std::size_t i = 0; i < a.size(); ++i) {
    a[i] = static_cast<calc::Fixed>(rng() % calc::kMax);
    b[i] = static_cast<calc::Fixed>(rng() % calc::kMax) | 1;
  }
  std::size_t i = 0;
  for (auto _ : state) {
    __int128 r = static_cast<__int128>(a[i]) * calc::kOne / b[i];
    benchmark::DoNotOptimize(r);
    i = (i + 1) & (a.size() - 1);
  }
}
BENCHMARK(BM_MultiplyDivide128);

// Digits, operators and "=" in the mix a user types; overflow included.
void BM_EngineStep(benchmark::State& state) {
  const std::vector<std::string> keys = {
      "1", "2", "3", ",", "4", "5", "*", "6", "7", ",", "8", "9", "/", "3",
      "-", "9", "8", "7", "6", "5", "4", "3", "2", "1", "+", "0", ",", "5", "="};
  calc::Engine e;
  std::size_t i = 0;
  for (auto _ : state) {
    e.press(keys[i]);
    benchmark::DoNotOptimize(e.display().data());
    if (++i == keys.size()) i = 0;
  }
}
BENCHMARK(BM_EngineStep);

void BM_EngineMultiplyStep(benchmark::State& state) {
  calc::Engine e;
  e.press("7");
  for (auto _ : state) {
    e.press("*");  // 7 * 1 every time: one multiply-divide and a display text
    benchmark::DoNotOptimize(e.display().data());
  }
}
BENCHMARK(BM_EngineMultiplyStep);

}  // namespace

BENCHMARK_MAIN();
