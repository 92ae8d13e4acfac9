// The whole program on the headless machine: files in a temporary
// directory, the printer captured, today 24.12.2026. A script of keys and
// clicks runs until the program ends or waits for more; the screen, the
// files and the printer bytes are then what a user would find.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "app/module.h"
#include "platform/cp437.h"
#include "platform/headless.h"

namespace app::test {

// "01" to "99".
inline std::string two_digits(int k) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", k % 100);
  return buf;
}

class Program {
 public:
  // In a directory of its own, or in another program's.
  explicit Program(std::vector<std::string> environment = {}, std::filesystem::path shared = {})
      : h(std::move(environment), std::move(shared)) {
    h.host.set_today({2026, 12, 24});
  }

  pc::Headless h;
  std::string farewell;  // the message of a program end, if any

  // Runs the program on the script. The exit code when the program ended,
  // nullopt when it waits for input the script does not have.
  std::optional<int> run() {
    try {
      app::run_program(h.m());
      ADD_FAILURE() << "the program returned without ending";
      return -1;
    } catch (const pc::ScriptExhausted&) {
      return std::nullopt;
    } catch (const pc::ProgramEnd& end) {
      farewell = end.message;
      return end.code;
    }
  }

  // Script helpers.
  void key(uint8_t ch, uint8_t scan, uint8_t shift = 0) { h.host.key(ch, scan, shift); }
  void type(std::string_view utf8) { h.host.type(pc::cp437_from_utf8(utf8)); }
  void enter() { key(13, pc::scan::kEnter); }
  void tab() { key(9, pc::scan::kTab); }
  void esc() { key(27, pc::scan::kEsc); }
  void fkey(int n) { key(0, static_cast<uint8_t>(n <= 10 ? 0x3A + n : 0x85 + n - 11)); }
  void alt_fkey(int n) { key(0, static_cast<uint8_t>(0x67 + n), pc::shift::kAlt); }
  void alt(char letter) { key(0, pc::letter_scan(letter), pc::shift::kAlt); }
  void up() { key(0xE0, pc::scan::kUp); }
  void down() { key(0xE0, pc::scan::kDown); }
  void left() { key(0xE0, pc::scan::kLeft); }
  void right() { key(0xE0, pc::scan::kRight); }
  void page_up() { key(0xE0, pc::scan::kPgUp); }
  void page_down() { key(0xE0, pc::scan::kPgDn); }
  // A left click on the cell at (row, col), both from 1.
  void click(int row, int col) { h.host.click(row - 1, col - 1); }
  // Past the title screen onto the transfer screen.
  void start() { tab(); }

  // The screen: text (UTF-8, trailing spaces kept) of `count` cells from (row, col), from 1.
  std::string text(int row, int col, int count) const {
    std::string s = h.region(row - 1, col - 1, 1, count);
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
  }
  std::string trimmed(int row, int col, int count) const {
    std::string s = text(row, col, count);
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  uint8_t attr(int row, int col) const { return h.attr_at(row - 1, col - 1); }
  std::string message_line() const { return trimmed(25, 1, 80); }

  // Files of the program's directory.
  std::filesystem::path path(std::string_view name) const { return h.dir / std::string(name); }
  std::string file(std::string_view name) const {
    std::ifstream in(path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void write(std::string_view name, std::string_view bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  const std::string& printed() const { return *h.printed; }
};

}  // namespace app::test
