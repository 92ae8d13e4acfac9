// F1 to the help window drawn, next to what it is measured against: drawing
// the whole transfer screen once with fdshowform; and the first F1 of a run,
// which reads both help files. The help request runs as
// the program runs it: F1 ends the entry in the payee's name, the adapter
// calls the help program, which finds its files, reads its page and draws
// it over the screen; the time runs from the key to the first wait of the
// help window.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "adapter/adapter.h"
#include "adapter/formdlg_module.h"
#include "app/masks.h"
#include "help/module.h"
#include "help/page.h"
#include "platform/headless.h"

namespace {

using Clock = std::chrono::steady_clock;

// Answers every wait for a key with the next key of the cycle F1, Esc, Enter,
// and notes when the screen is shown after the F1.
class CyclingHost : public pc::Host {
 public:
  std::optional<Clock::time_point> f1_posted;
  Clock::duration f1_to_window{};

  uint64_t ticks() override { return now_; }
  pc::TimeOfDay time_of_day() override { return {10, 0, 0, 0}; }
  pc::Date today() override { return {}; }
  void wait(pc::Machine& m, std::optional<uint64_t> deadline) override {
    if (deadline) {
      now_ = std::max(now_, *deadline);
      return;
    }
    static const pc::Key keys[] = {{0, pc::scan::kF1, 0}, {27, pc::scan::kEsc, 0}, {13, pc::scan::kEnter, 0}};
    const pc::Key& k = keys[next_++ % 3];
    if (k.scan == pc::scan::kF1) f1_posted = Clock::now();
    m.post(k);
  }
  void present(const pc::Machine&) override {
    if (!f1_posted) return;
    f1_to_window = Clock::now() - *f1_posted;
    f1_posted.reset();
  }

 private:
  uint64_t now_ = 0;
  unsigned next_ = 0;
};

// Draws `image` at `position` again and again with fdshowform.
void draw(benchmark::State& state, std::span<const uint8_t> image, const char* position) {
  pc::Headless h;
  fd::FormLibrary lib(h.m());
  fd::Status s;
  fd::OptionFlags o("1110");
  lib.formdlg(s, o);
  std::vector<uint8_t> mask(image.begin(), image.end());
  mask.resize(fd::kMaxMaskBytes, ' ');
  for (auto _ : state) {
    fd::Position pos(position);
    lib.fdshowform(s, pos, mask);
    benchmark::ClobberMemory();
  }
}

void BM_ShowTransferScreen(benchmark::State& state) { draw(state, *app::mask_catalogue().find("ueber"), "0101"); }
BENCHMARK(BM_ShowTransferScreen);

// What drawing a help page takes of the F1 time.
void BM_ShowHelpPage(benchmark::State& state) {
  const help::PageText text{"Betrag", std::vector<std::string>(8, std::string(60, 'x'))};
  draw(state, help::build_page(text), "0205");
}
BENCHMARK(BM_ShowHelpPage);

// `first`: every F1 is the first of a run, which reads the help files.
void f1(benchmark::State& state, bool first) {
  CyclingHost host;
  const auto dir = std::filesystem::temp_directory_path() / ("help-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  for (const char* name : {"ueberhlp.frm", "ueberref.idd"})
    std::filesystem::copy_file(std::filesystem::path(UEBER_HELP_FILES_DIR) / name, dir / name,
                               std::filesystem::copy_options::overwrite_existing);
  {
    pc::Machine machine(host, dir, {});
    // As the terminal runs it: no EGA/VGA, so no blinking cursor, whose
    // deadline this host would answer by moving the clock and never a key.
    machine.display().set_adapter(pc::VideoAdapter::None);
    fd::FormLibrary lib(machine);
    adapter::register_formdlg(machine.modules());
    help::register_formghlp(machine.modules(), lib);
    adapter::Adapter a(lib);
    a.tmstart();
    a.help.library.set("ueberhlp.frm");
    a.help.index.set("ueberref.idd");
    a.help.program.set("UEBER");
    a.mask_name_in.set("ueber");
    a.position_in = fd::Position("0101");
    a.tmopenzone(*app::mask_catalogue().find("ueber"));
    a.tmshowform();
    a.object_name.set("F060");
    for (auto _ : state) {
      if (first) help::register_formghlp(machine.modules(), lib);
      a.tmentry();  // F1, the help, Esc, then Enter ends the entry
      state.SetIterationTime(std::chrono::duration<double>(host.f1_to_window).count());
    }
    if (a.edit_code != "200") state.SkipWithError("the entry did not come back");
  }
  std::filesystem::remove_all(dir);
}
void BM_F1ToHelpWindowDrawn(benchmark::State& state) { f1(state, false); }
void BM_FirstF1OfARun(benchmark::State& state) { f1(state, true); }
BENCHMARK(BM_F1ToHelpWindowDrawn)->UseManualTime();
BENCHMARK(BM_FirstF1OfARun)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
