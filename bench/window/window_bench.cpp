// The mouse pointer's redraw after a move (cells and shapes it touches), a
// full 720 x 400 frame of the window against a plain fill of as many
// pixels, how often a window waiting for a key wakes up, and the window's
// shapes put together from the installed console fonts at its start.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "formlib/library.h"
#include "formlib/pointer.h"
#include "platform/font.h"
#include "platform/headless.h"
#include "platform/picture/vga_picture.h"
#include "platform/window/window_host.h"
#include "tools/formdemo/formdemo.h"

namespace {

void fill_screen(pc::Display& d) {
  auto page = d.page(0);
  for (int i = 0; i < pc::kCells; ++i) {
    page[2 * i] = static_cast<uint8_t>(0x20 + i % 200);
    page[2 * i + 1] = static_cast<uint8_t>(0x17 + i % 100);
  }
}

// One move of the mouse and the pointer drawn again at its new place.
void BM_PointerRedrawAfterAMove(benchmark::State& state) {
  pc::Headless h;
  h.m().display().set_adapter(pc::VideoAdapter::Vga);
  fd::FormLibrary lib(h.m());
  fd::Status s;
  fd::OptionFlags o("1111");
  lib.formdlg(s, o);
  fill_screen(h.m().display());
  pc::Display& d = h.m().display();
  fd::show_pointer(lib);
  uint64_t shapes = 0, cells = 0, redraws = 0;
  std::vector<uint8_t> before(pc::kScreenBytes);
  int step = 0;
  for (auto _ : state) {
    const auto page = d.page(0);
    std::copy_n(page.begin(), pc::kScreenBytes, before.begin());
    const uint64_t generation = d.glyph_generation();
    ++step;
    h.m().mouse().move_to(100 + (step * 3) % 400, 40 + (step * 5) % 120);
    h.host.advance(fd::kPointerRedraw);
    fd::refresh_pointer(lib);
    shapes += d.glyph_generation() - generation;
    for (int i = 0; i < pc::kCells; ++i) cells += page[2 * i] != before[2 * i];
    ++redraws;
  }
  fd::hide_pointer(lib);
  // Cells: those whose character changed (the old place put back and the new one drawn).
  state.counters["shapes_per_redraw"] = static_cast<double>(shapes) / static_cast<double>(redraws);
  state.counters["cells_changed_per_redraw"] = static_cast<double>(cells) / static_cast<double>(redraws);
}
BENCHMARK(BM_PointerRedrawAfterAMove);

// The floor: as many pixels written with one colour.
void BM_PlainFill720x400(benchmark::State& state) {
  std::vector<uint32_t> pixels(static_cast<std::size_t>(pc::VgaPicture::kWidth) * pc::VgaPicture::kHeight);
  uint32_t colour = 0xFF0000AA;
  for (auto _ : state) {
    std::fill(pixels.begin(), pixels.end(), colour++);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainFill720x400);

// All 256 shapes of the window: the drawn ones and the fonts read until
// every code has a shape of its own.
void BM_VgaShapesFromTheConsoleFonts(benchmark::State& state) {
  std::string said;
  bool loaded = false;
  for (auto _ : state) {
    pc::Display d;
    loaded = pc::load_vga_font(d, "", said);
    benchmark::DoNotOptimize(d.glyph('A'));
  }
  if (!loaded) state.SkipWithError(said.c_str());
}
BENCHMARK(BM_VgaShapesFromTheConsoleFonts)->Unit(benchmark::kMillisecond);

// Every cell drawn: what the window does when the shapes change.
void BM_FullWindowFrame(benchmark::State& state) {
  pc::Display d;
  fill_screen(d);
  d.set_blink(false);
  pc::VgaPicture picture;
  for (auto _ : state) {
    picture.render(d);
    benchmark::DoNotOptimize(picture.pixels().data());
  }
}
BENCHMARK(BM_FullWindowFrame);

// One key typed: only the changed cells are drawn again.
void BM_WindowFrameAfterOneCell(benchmark::State& state) {
  pc::Display d;
  fill_screen(d);
  d.set_blink(false);
  pc::VgaPicture picture;
  picture.render(d);
  uint8_t c = 'a';
  for (auto _ : state) {
    d.page(0)[2 * 1000] = c++;
    picture.update(d);
    benchmark::DoNotOptimize(picture.pixels().data());
  }
}
BENCHMARK(BM_WindowFrameAfterOneCell);

// formdemo waiting in its first field for two seconds, then the window is
// closed; wakeups counted by the window's own wait.
class IdleWindow : public win::WindowHost {
 public:
  IdleWindow() : WindowHost(options()) {}
  static win::WindowOptions options() {
    win::WindowOptions o;
    o.hidden = true;
    return o;
  }
  void wait(pc::Machine& machine, std::optional<uint64_t> deadline) override {
    if (!start) start = ticks();
    if (ticks() >= start + kIdle && !closed) {
      SDL_Event e{};
      e.type = SDL_QUIT;
      SDL_PushEvent(&e);
      closed = true;
    }
    // Without a deadline the wait would last until the close: as long as the idle time.
    if (!closed && (!deadline || *deadline > start + kIdle)) deadline = start + kIdle;
    WindowHost::wait(machine, deadline);
  }
  static constexpr uint64_t kIdle = 200;
  uint64_t start = 0;
  bool closed = false;
};

void idle(benchmark::State& state, bool graphic) {
  if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  double per_second = 0;
  for (auto _ : state) {
    IdleWindow host;
    std::vector<std::string> env;
    if (!graphic) env.push_back("FDGRAPH=FALSE");
    pc::Machine machine(host, std::filesystem::temp_directory_path(), env);
    try {
      formdemo::run(machine);
    } catch (const pc::ProgramEnd&) {
    }
    // The deadline added above for the close itself is one wakeup.
    per_second = static_cast<double>(host.wakeups() > 0 ? host.wakeups() - 1 : 0) / (IdleWindow::kIdle / 100.0);
  }
  state.counters["wakeups_per_second"] = per_second;
}

void BM_IdleWindowWithBlinkingCursor(benchmark::State& state) { idle(state, true); }
void BM_IdleWindowWithoutGraphicCharacters(benchmark::State& state) { idle(state, false); }
BENCHMARK(BM_IdleWindowWithBlinkingCursor)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleWindowWithoutGraphicCharacters)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
