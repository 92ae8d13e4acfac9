// What the terminal front end costs on a real pseudo terminal with its own
// output writer: bytes for one changed cell, a typed letter (at 80 x 25 and
// through a window onto the screen) and a full repaint, and the time from a
// key reaching the terminal to the repainted cells leaving the program.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/masks.h"
#include "formlib/library.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "platform/terminal/output_writer.h"
#include "platform/terminal/terminal_host.h"
#include "tools/keycheck/keycheck.h"

namespace {

struct Pty {
  int master = -1, slave = -1;
  explicit Pty(int rows = 25, int cols = 80) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) throw std::runtime_error("openpty");
    fcntl(master, F_SETFL, O_NONBLOCK);
  }
  ~Pty() {
    close(master);
    close(slave);
  }
  std::size_t drain() const {
    std::size_t total = 0;
    char buf[65536];
    ssize_t n;
    while ((n = ::read(master, buf, sizeof buf)) > 0) total += static_cast<std::size_t>(n);
    return total;
  }
};

term::TerminalOptions bench_options() {
  term::TerminalOptions o;
  o.term_type = "xterm-256color";
  o.handle_signals = false;
  return o;
}

// The host on the pty's slave; a reader thread counts what reaches the
// master, so that a large repaint never blocks on a full pty buffer.
struct Screen {
  explicit Screen(int rows = 25, int cols = 80) : pty(rows, cols) {
    std::setlocale(LC_ALL, "C.UTF-8");
    machine.display().set_blink(false);
  }
  Pty pty;
  std::atomic<std::size_t> received{0};
  std::atomic<bool> stop{false};
  std::thread reader{[this] {
    char buf[65536];
    while (!stop) {
      pollfd p{pty.master, POLLIN, 0};
      if (poll(&p, 1, 20) == 1) {
        ssize_t n = ::read(pty.master, buf, sizeof buf);
        if (n > 0) received += static_cast<std::size_t>(n);
      }
    }
  }};
  term::TerminalHost host{pty.slave, pty.slave, bench_options()};
  pc::Machine machine{host, ".", {}};

  ~Screen() {
    stop = true;
    reader.join();
  }
  std::span<uint8_t, pc::kPageBytes> page() { return machine.display().page(0); }
  void present() { host.present(machine); }
  // Everything sent so far has arrived: nothing new for 50 ms.
  std::size_t settle() {
    std::size_t last;
    do {
      last = received;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (received != last);
    return last;
  }
};

// A form-like screen: a title bar, a blue window, labels and fields.
// `variant` 0 and 1 differ in every cell.
void draw_form(std::span<uint8_t, pc::kPageBytes> page, int variant) {
  for (int r = 0; r < pc::kRows; ++r)
    for (int c = 0; c < pc::kCols; ++c) {
      int i = (r * pc::kCols + c) * 2;
      bool field = r % 3 == 1 && c >= 20 && c < 60;
      uint8_t ch = field ? static_cast<uint8_t>('0' + (r + c) % 10)
                         : (c % 9 == 0 ? 0xB3 : static_cast<uint8_t>('a' + (r * 7 + c) % 26));
      if (variant) ch = field ? static_cast<uint8_t>('A' + (r + c) % 26) : (c % 9 == 0 ? 0xBA : 0x81);
      page[i] = ch;
      page[i + 1] = r == 0 ? (variant ? 0x4E : 0x70) : field ? (variant ? 0x70 : 0x1E) : (variant ? 0x30 : 0x1F);
    }
}

// One cell changes character and colour. Arg 0: the hardware cursor hidden
// (as the form library keeps it) and a one-byte character; arg 1: the cursor
// shown mid-screen, so it must be put back, and a three-byte glyph.
void BM_OneChangedCell(benchmark::State& state) {
  bool worst = state.range(0) != 0;
  Screen s;
  draw_form(s.page(), 0);
  pc::Display& d = s.machine.display();
  if (worst) {
    d.set_cursor(0, {12, 40});
  } else {
    pc::CursorShape shape = d.cursor_shape();
    shape.start |= pc::CursorShape::kOffBit;
    d.set_cursor_shape(shape);
  }
  s.present();
  std::size_t before = s.settle(), presents = 0;
  const uint8_t a = worst ? 0xB1 : 'x', b = worst ? 0xDB : 'y';
  int cell = 0;
  for (auto _ : state) {
    int i = ((cell * 37) % pc::kCells) * 2;  // a cell somewhere else every time
    s.page()[i] = s.page()[i] == a ? b : a;
    s.page()[i + 1] ^= 0x01;
    s.present();
    ++presents;
    ++cell;
  }
  state.counters["bytes_per_cell"] = static_cast<double>(s.settle() - before) / static_cast<double>(presents);
}
BENCHMARK(BM_OneChangedCell)->Arg(0)->Arg(1)->ArgName("cursor_shown_glyph");

// Every cell changes: between two forms, and in the worst case a new colour in every cell.
void BM_FullRepaint(benchmark::State& state) {
  bool checkered = state.range(0) != 0;
  Screen s;
  s.present();
  std::size_t before = s.settle(), presents = 0;
  int variant = 0;
  for (auto _ : state) {
    variant ^= 1;
    if (checkered) {
      for (int i = 0; i < pc::kCells; ++i) {
        s.page()[i * 2] = static_cast<uint8_t>(0xB0 + (i + variant) % 3);
        s.page()[i * 2 + 1] = static_cast<uint8_t>(((i + variant) & 1) ? 0x1F : 0x4E);
      }
    } else {
      draw_form(s.page(), variant);
    }
    s.present();
    ++presents;
  }
  state.counters["bytes_per_repaint"] = static_cast<double>(s.settle() - before) / static_cast<double>(presents);
}
BENCHMARK(BM_FullRepaint)->Arg(0)->Arg(1)->ArgName("checkered");

// Typing letters into a field with the library's inverted cursor cell, as
// the library writes them (each cell noted in the display's damage record,
// the text cursor told to the front end): the letter's cell and the cursor
// cell moving on change, with every 52nd key the cursor back at the field's
// start. Args: terminal rows and columns (a window onto the screen below
// 80 x 25) and the field's width (10 fits any window, 52 is wider than 40
// columns, so the window moves with the cursor).
void BM_TypedLetter(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0)), cols = static_cast<int>(state.range(1));
  const int width = static_cast<int>(state.range(2));
  Screen s(rows, cols);
  draw_form(s.page(), 0);
  pc::Display& d = s.machine.display();
  d.set_cursor_shape({pc::CursorShape::kOffBit, 0});
  constexpr int kRow = 6, kCol = 21;
  constexpr uint8_t kField = 0x30, kCursor = 0x03;
  auto put = [&](int col, uint8_t ch, uint8_t attr) {
    uint8_t* p = d.write_cells(0, kRow * pc::kCols + kCol + col, 1) + (kRow * pc::kCols + kCol + col) * 2;
    p[0] = ch;
    p[1] = attr;
  };
  auto cursor_at = [&](int col) {
    const uint8_t ch = d.char_at(0, kRow, kCol + col);
    put(col, ch, kCursor);
    d.set_text_cursor(pc::TextCursor{{kRow, static_cast<uint8_t>(kCol + col)}, false, true, ch, kCursor, ch, kField});
  };
  for (int i = 0; i < width; ++i) put(i, ' ', kField);
  int at = 0;
  cursor_at(0);
  s.present();
  std::size_t before = s.settle(), keys = 0;
  for (auto _ : state) {
    const uint8_t ch = d.char_at(0, kRow, kCol + at);
    if (at + 1 < width) {
      put(at, static_cast<uint8_t>('a' + (keys % 26)), kField);
      ++at;
    } else {
      put(at, ch, kField);
      at = 0;
    }
    cursor_at(at);
    s.present();
    ++keys;
  }
  state.counters["bytes_per_key"] = static_cast<double>(s.settle() - before) / static_cast<double>(keys);
}
BENCHMARK(BM_TypedLetter)
    ->Args({25, 80, 10})
    ->Args({24, 80, 10})
    ->Args({10, 40, 10})
    ->Args({25, 80, 52})
    ->Args({24, 80, 52})
    ->Args({10, 40, 52})
    ->ArgNames({"rows", "cols", "width"});

// At 80 x 24 the window onto the screen moves by a row when the cursor goes
// between row 1 and row 25: the bytes of that move.
void BM_WindowMovesOneRow(benchmark::State& state) {
  Screen s(24, 80);
  draw_form(s.page(), 0);
  for (int c = 0; c < pc::kCols; ++c) s.page()[(24 * pc::kCols + c) * 2] = 0xC4;  // a frame, no message
  pc::Display& d = s.machine.display();
  d.set_cursor_shape({pc::CursorShape::kOffBit, 0});
  d.set_text_cursor(pc::TextCursor{{0, 10}, false, false});
  s.present();
  std::size_t before = s.settle(), moves = 0;
  for (auto _ : state) {
    d.set_text_cursor(pc::TextCursor{{static_cast<uint8_t>(moves % 2 ? 0 : 24), 10}, false, false});
    s.present();
    ++moves;
  }
  state.counters["bytes_per_move"] = static_cast<double>(s.settle() - before) / static_cast<double>(moves);
}
BENCHMARK(BM_WindowMovesOneRow);

// The transfer screen drawn whole, as after a resize or a resume, on an
// xterm-256color: the bytes the writer sends for it.
void BM_TransferScreenRepaint(benchmark::State& state) {
  std::setlocale(LC_ALL, "C.UTF-8");
  pc::HeadlessHost host;
  pc::Machine machine(host, ".", {});
  fd::FormLibrary lib(machine);
  fd::Status s;
  fd::OptionFlags options("1111");
  lib.formdlg(s, options);
  auto image = app::mask_catalogue().find("ueber");
  if (!image) throw std::runtime_error("no transfer screen");
  std::vector<uint8_t> mask(image->begin(), image->end());
  mask.resize(fd::kMaxMaskBytes, ' ');
  fd::Position window("0101");
  lib.fdshowform(s, window, mask);
  std::size_t bytes = 0, repaints = 0;
  term::OutputWriter writer(term::read_caps("xterm-256color"), term::ColorMode::Sixteen,
                            [&](std::string_view b) { bytes += b.size(); });
  term::ScreenView view(writer, term::ColorMode::Sixteen);
  writer.resize(25, 80);
  for (auto _ : state) {
    view.invalidate();
    view.present(machine.display());
    ++repaints;
  }
  state.counters["bytes_per_repaint"] = static_cast<double>(bytes) / static_cast<double>(repaints);
}
BENCHMARK(BM_TransferScreenRepaint);

// keycheck on the pty's slave side; the benchmark types into the master and
// times until the repaint's first bytes come back.
void BM_KeyToRepaint(benchmark::State& state) {
  std::setlocale(LC_ALL, "C.UTF-8");
  Pty pty;
  std::thread program([&] {
    term::TerminalHost host(pty.slave, pty.slave, bench_options());
    pc::Machine machine(host, ".", {});
    keycheck::run(machine);
  });
  auto wait_output = [&](int timeout_ms) {
    pollfd p{pty.master, POLLIN, 0};
    return poll(&p, 1, timeout_ms) == 1;
  };
  // Until the first screen is out.
  while (wait_output(200)) pty.drain();

  std::vector<double> micros;
  const char keys[] = "ab";
  for (auto _ : state) {
    for (int k = 0; k < 100; ++k) {
      auto t0 = std::chrono::steady_clock::now();
      if (::write(pty.master, &keys[k & 1], 1) != 1) break;
      if (!wait_output(1000)) break;
      auto t1 = std::chrono::steady_clock::now();
      micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
      while (wait_output(5)) pty.drain();  // the rest of the repaint
    }
  }
  ::write(pty.master, "\x1bx", 2);  // Alt+X ends keycheck
  program.join();
  std::sort(micros.begin(), micros.end());
  if (!micros.empty()) {
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p90_us"] = micros[micros.size() * 9 / 10];
    state.counters["max_us"] = micros.back();
  }
}
BENCHMARK(BM_KeyToRepaint)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
