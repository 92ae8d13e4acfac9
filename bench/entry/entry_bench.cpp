// What one key costs in field entry, next to the floor of writing the
// field's cells into the page: typing into the payee's 52-character name
// field and digits into the amount field, each key with its redraw.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "formlib/library.h"
#include "formlib/mask_builder.h"
#include "platform/headless.h"

namespace {

using namespace fd;

struct Bench {
  pc::HeadlessHost host;
  pc::Machine machine{host, std::filesystem::temp_directory_path(), {}};
  FormLibrary lib{machine};
  std::vector<uint8_t> mask;
  Position window{"0101"};

  Bench() {
    // As the terminal runs it: no EGA/VGA, so no pointer shapes to draw per key.
    machine.display().set_adapter(pc::VideoAdapter::None);
    Status s;
    OptionFlags o("1110");
    lib.formdlg(s, o);
    MaskBuilder b(25, 80, 0x40, 0x70);
    b.text(7, 8, "Name:").colour(0x30).text_field(7, 22, "F010", 52);
    b.decimal_field(20, 22, "F120", 6, 2, num_flag::kGrouped);
    mask = b.end();
    lib.fdshowform(s, window, mask);
    machine.keyboard().set_shift_state(pc::shift::kInsert);  // overwrite
  }

  void entry(const char* name) {
    Status s;
    FunctionCode fc;
    Position mouse;
    CursorOffset off;
    ObjectType type;
    lib.fduserentry(s, WaitLimit("0000"), window, mask, ObjectName(name), fc, mouse, off, type);
  }
};

// The floor: 52 cells written into the page.
void BM_WriteTextFieldCells(benchmark::State& state) {
  Bench b;
  std::array<uint8_t, 52> chars, attrs;
  chars.fill('x');
  attrs.fill(0x30);
  for (auto _ : state) {
    b.lib.render().write_run(cell_number(7, 22), chars, attrs);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WriteTextFieldCells);

// 52 characters typed in overwrite mode: the last one fills the field and
// ends the entry, so the entry's start and end are shared by 52 keys.
void BM_TypeIntoTextField(benchmark::State& state) {
  Bench b;
  const std::string text(52, 'x');
  for (auto _ : state) {
    b.host.type(text);
    b.entry("F010");
  }
  state.SetItemsProcessed(state.iterations() * 52);
}
BENCHMARK(BM_TypeIntoTextField);

// The floor for the amount: its 10 cells.
void BM_WriteAmountCells(benchmark::State& state) {
  Bench b;
  std::array<uint8_t, 10> chars, attrs;
  chars.fill('0');
  attrs.fill(0x30);
  for (auto _ : state) {
    b.lib.render().write_run(cell_number(20, 22), chars, attrs);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WriteAmountCells);

// Six digits shifted into the amount, then Enter; the field is reset to
// zero between entries.
void BM_TypeIntoAmount(benchmark::State& state) {
  Bench b;
  const std::vector<uint8_t> fresh = b.mask;
  for (auto _ : state) {
    b.host.type("123456\r");
    b.entry("F120");
    std::copy(fresh.begin(), fresh.end(), b.mask.begin());
  }
  state.SetItemsProcessed(state.iterations() * 6);
}
BENCHMARK(BM_TypeIntoAmount);

}  // namespace

BENCHMARK_MAIN();
