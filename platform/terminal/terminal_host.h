// The terminal front end: shows the emulated PC in a terminal (terminfo for
// what the terminal can do, our own output writer) and turns the terminal's
// bytes into PC keys and mouse events.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/machine.h"
#include "platform/terminal/input_decoder.h"
#include "platform/terminal/screen_view.h"

namespace term {

struct TerminalOptions {
  int esc_delay_ms = 50;
  // Terminal type; empty: $TERM.
  std::string term_type;
  // Process-wide signal handlers, std::terminate and exit hooks. Off for a
  // host run inside a test or benchmark process on a pseudo terminal.
  bool handle_signals = true;
  // Honour NO_COLOR (set and not empty: no colours).
  bool no_color = false;
};

// UEBER_ESCDELAY in milliseconds; unset or not a number: 50.
int esc_delay_from(const char* value);

class TerminalHost : public pc::Host {
 public:
  // `in_fd` and `out_fd` are the terminal (usually the same tty); they stay
  // owned by the caller. Throws std::runtime_error when the terminal type
  // is unknown.
  TerminalHost(int in_fd, int out_fd, TerminalOptions options = {});
  ~TerminalHost() override;
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  uint64_t ticks() override;
  pc::TimeOfDay time_of_day() override;
  pc::Date today() override;
  void wait(pc::Machine& machine, std::optional<uint64_t> deadline) override;
  void present(const pc::Machine& machine) override;
  void bell() override;

  // Puts the terminal back as it was found; safe to call more than once.
  void restore();

  ColorMode color_mode() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Runs `program` on an emulated PC in the controlling terminal: `dir` for
// its files, the process environment, no EGA/VGA character generator.
// Returns the program's exit code (pc::ProgramEnd included) after the exit
// hooks ran and the terminal is restored; a terminating signal ends it
// with 128 + the signal number.
int run_in_terminal(std::function<int(pc::Machine&)> program, const std::filesystem::path& dir);

}  // namespace term
