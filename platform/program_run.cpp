/*
 * Runs a program to its end, gathers however it ended into one ProgramOutcome, and prints that
 * afterwards.
 */
#include "platform/program_run.h"

#include <cstdio>
#include <exception>

#include "platform/cp437.h"

extern char** environ;

namespace pc {

std::vector<std::string> process_environment() {
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) env.emplace_back(*e);
  return env;
}

std::string console_text(std::string_view cp437) {
  std::string out;
  for (const unsigned char c : cp437) {
    // Backspace is dropped, not applied: A, backspace, B comes out as AB.
    if (c == '\r' || c == 0x07 || c == 0x08) continue;
    if (c == '\n') out += '\n';
    else append_utf8(out, cp437_to_unicode(c));
  }
  if (!out.empty() && out.back() != '\n') out += '\n';
  return out;
}

ProgramOutcome run_program(Machine& machine, const std::function<int(Machine&)>& program) {
  ProgramOutcome out;
  try {
    out.code = program(machine);
  } catch (const ProgramEnd& end) {
    out.code = end.code;
    out.farewell = end.message;
  } catch (const std::exception& e) {
    // code keeps its initial 1 here, as the assignment from program never happened.
    out.failure = e.what();
  }
  // After the catch blocks, so that a ProgramEnd or a std::exception does not skip the hooks; the
  // log is read after them to include what they add.
  machine.run_exit_hooks();
  out.console = console_text(machine.console_log());
  return out;
}

int report(const ProgramOutcome& outcome) {
  if (!outcome.console.empty()) {
    std::fwrite(outcome.console.data(), 1, outcome.console.size(), stdout);
    // Flushed before anything goes to stderr, which is unbuffered and would otherwise overtake it.
    std::fflush(stdout);
  }
  if (!outcome.farewell.empty()) std::fprintf(stderr, "%s\n", outcome.farewell.c_str());
  if (outcome.failure.empty()) return outcome.code;
  std::fprintf(stderr, "Programmfehler: %s\n", outcome.failure.c_str());
  return 1;
}

}  // namespace pc
