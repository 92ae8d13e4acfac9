// Running a program on a machine for a person, the same on every front end:
// the process environment, the program's end by code or ProgramEnd, the
// program-end hooks, and what is said afterwards: what the program wrote to
// the console (its start banner), which the screen covered while it ran,
// and its message.
#pragma once

#include <functional>
#include <string_view>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace pc {

// The process's environment strings, "NAME=value".
std::vector<std::string> process_environment();

// Console output (code page 437, CR LF) as text for a terminal: UTF-8, LF
// line ends, without the bell.
std::string console_text(std::string_view cp437);

struct ProgramOutcome {
  int code = 1;
  std::string console;   // what it wrote to the console (UTF-8)
  std::string farewell;  // the program's message for the user (UTF-8)
  std::string failure;   // an exception that escaped it
};

// Runs `program`, then the program-end hooks (a hook told to end the program
// meanwhile stops only itself).
ProgramOutcome run_program(Machine& machine, const std::function<int(Machine&)>& program);

// Writes the console's text on standard output, then says the message and
// the failure on standard error, once the screen is given back; answers the
// exit code (1 after a failure).
int report(const ProgramOutcome& outcome);

}  // namespace pc
