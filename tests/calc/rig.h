// A caller of the calculator on the headless machine: its own adapter
// instance has started the session and filled the screen; the calculator is
// called by name as the application calls it. Every screen the machine shows
// while it waits is kept with its time, so tests can look back at what the
// user saw.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "adapter/adapter.h"
#include "adapter/formdlg_module.h"
#include "calc/module.h"
#include "formlib/library.h"
#include "platform/cp437.h"
#include "platform/headless.h"

namespace calc_test {

using Page = std::array<uint8_t, pc::kScreenBytes>;

struct Shown {
  uint64_t at;
  Page page;
};

class RecordingHost : public pc::HeadlessHost {
 public:
  std::vector<Shown> shown;
  std::function<void(const pc::Machine&)> on_present;

  void present(const pc::Machine& m) override {
    HeadlessHost::present(m);
    const pc::Display& d = m.display();
    Shown s{ticks(), {}};
    auto page = d.page(d.displayed_page());
    std::copy_n(page.begin(), s.page.size(), s.page.begin());
    shown.push_back(s);
    if (on_present) on_present(m);
  }

  // The last screen shown at or before `t`.
  const Page& at(uint64_t t) const {
    const Shown* found = &shown.front();
    for (const Shown& s : shown)
      if (s.at <= t) found = &s;
    return found->page;
  }

  // Script helpers (rows and columns from 1, as the masks count them).
  void press_key(uint8_t ch, uint8_t scan) { key(ch, scan); }
  void fkey(int n) { key(0, static_cast<uint8_t>(n <= 10 ? 0x3A + n : 0x85 + n - 11)); }
  void esc() { key(27, pc::scan::kEsc); }
  void enter() { key(13, pc::scan::kEnter); }
  void click_at(int row, int col) { click(row - 1, col - 1); }
};

// Text of `count` cells from (row, col), both from 1, of a page.
inline std::string text(const Page& p, int row, int col, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    uint8_t ch = p[static_cast<std::size_t>(((row - 1) * pc::kCols + col - 1 + i) * 2)];
    pc::append_utf8(out, ch == 0 ? U' ' : pc::cp437_to_unicode(ch));
  }
  return out;
}
inline uint8_t attr(const Page& p, int row, int col) {
  return p[static_cast<std::size_t>(((row - 1) * pc::kCols + col - 1) * 2 + 1)];
}

// Cells of the calculator window at `pos` (mask row and column from 1).
struct At {
  int row, col;
  int r(int mask_row) const { return row + mask_row - 1; }
  int c(int mask_col) const { return col + mask_col - 1; }
};
inline constexpr At kStart{5, 22};

inline std::string display(const Page& p, At w = kStart) {
  std::string s = text(p, w.r(4), w.c(4), 21);
  return s.substr(s.find_first_not_of(' ') == std::string::npos ? s.size() : s.find_first_not_of(' '));
}

class Caller {
 public:
  RecordingHost host;
  pc::Machine machine{host, std::filesystem::temp_directory_path(), {}};
  fd::FormLibrary library{machine};
  adapter::Adapter adapter{library};
  Page screen{};  // what the caller shows

  explicit Caller(bool start_session = true) {
    adapter::register_formdlg(machine.modules());
    calc::register_fdrech(machine.modules(), library);
    // Text forms, as in a terminal: no mouse pointer drawn into the screens compared here.
    machine.display().set_adapter(pc::VideoAdapter::None);
    if (!start_session) return;
    adapter.tmstart();
    // A screen in which every cell differs from its neighbours.
    auto page = machine.display().page(0);
    for (int i = 0; i < pc::kCells; ++i) {
      page[static_cast<std::size_t>(2 * i)] = static_cast<uint8_t>('!' + i % 90);
      page[static_cast<std::size_t>(2 * i + 1)] = static_cast<uint8_t>(0x01 + i % 0x7E);
    }
    std::copy_n(page.begin(), screen.size(), screen.begin());
  }

  int call() { return machine.modules().call(machine, calc::kModuleName).value(); }

  // Runs the calculator until the script is used up, leaving its window on
  // the screen.
  void call_until_idle() { EXPECT_THROW(call(), pc::ScriptExhausted); }

  Page now() const {
    Page p{};
    const pc::Display& d = machine.display();
    auto page = d.page(d.displayed_page());
    std::copy_n(page.begin(), p.size(), p.begin());
    return p;
  }
  bool caller_screen_back() const { return machine.display().displayed_page() == 0 && now() == screen; }
};

}  // namespace calc_test
