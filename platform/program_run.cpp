#include "platform/program_run.h"

#include <cstdio>
#include <exception>

extern char** environ;

namespace pc {

std::vector<std::string> process_environment() {
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) env.emplace_back(*e);
  return env;
}

ProgramOutcome run_program(Machine& machine, const std::function<int(Machine&)>& program) {
  ProgramOutcome out;
  try {
    out.code = program(machine);
  } catch (const ProgramEnd& end) {
    out.code = end.code;
    out.farewell = end.message;
  } catch (const std::exception& e) {
    out.failure = e.what();
  }
  machine.run_exit_hooks();
  return out;
}

int report(const ProgramOutcome& outcome) {
  if (!outcome.farewell.empty()) std::fprintf(stderr, "%s\n", outcome.farewell.c_str());
  if (outcome.failure.empty()) return outcome.code;
  std::fprintf(stderr, "Programmfehler: %s\n", outcome.failure.c_str());
  return 1;
}

}  // namespace pc
