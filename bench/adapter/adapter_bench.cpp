// The adapter's costs: every value change fetches and saves the whole mask
// image, and every zone reopened compacts the buffer.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "adapter/adapter.h"
#include "adapter/formdlg_module.h"
#include "app/masks.h"
#include "platform/headless.h"

namespace {

struct Session {
  pc::Headless h;
  fd::FormLibrary lib{h.m()};
  adapter::Adapter a{lib};
  Session() {
    adapter::register_formdlg(h.m().modules());
    a.tmstart();
    a.zone_number.set("01");
    a.mask_name_in.set("ueber");
    a.position_in = fd::Position("0101");
    a.tmopenzone(*app::mask_catalogue().find("ueber"));
    a.tmshowform();
  }
};

// The amount field is the last input field of the transfer screen.
void BM_ShowValueOnTheTransferScreen(benchmark::State& state) {
  Session s;
  s.a.object_name.set("F120");
  s.a.value_text.set("+000000000000012345");
  for (auto _ : state) {
    s.a.tmshowvalue();
    benchmark::DoNotOptimize(s.a.status);
  }
}
BENCHMARK(BM_ShowValueOnTheTransferScreen);

void BM_GetValueOfEveryField(benchmark::State& state) {
  Session s;
  const char* names[] = {"F010", "F020", "F030", "F040", "F120"};
  for (auto _ : state) {
    for (const char* n : names) {
      s.a.object_name.set(n);
      s.a.tmgetvalue();
    }
    benchmark::DoNotOptimize(s.a.value_text);
  }
}
BENCHMARK(BM_GetValueOfEveryField);

// Ten zones of 700 bytes; reopening zone 1 moves the other nine down.
void BM_ReopenTheLowestOfTenZones(benchmark::State& state) {
  Session s;
  std::vector<uint8_t> image(700, 'x');
  for (int z = 1; z <= 10; ++z) {
    s.a.zone_number.set_value(z);
    s.a.tmopenzone(image);
  }
  s.a.zone_number.set("01");
  for (auto _ : state) {
    s.a.tmopenzone(image);
    benchmark::DoNotOptimize(s.a.zone(1).start);
  }
}
BENCHMARK(BM_ReopenTheLowestOfTenZones);

}  // namespace

BENCHMARK_MAIN();
