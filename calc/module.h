// The calculator as a module called by name, and as a program of its own.
#pragma once

#include <string_view>

#include "formlib/library.h"
#include "platform/machine.h"

namespace calc {

inline constexpr std::string_view kModuleName = "fdrech";

// Registers the calculator under its name. Every call runs a fresh window
// (memory 0, display "0") on `library`, the session of the program that
// registered it; the module takes no parameters and hands nothing back.
// `alone`: the calculator is the program itself (Alt+F4 ends it too).
void register_fdrech(pc::ModuleRegistry& modules, fd::FormLibrary& library, bool alone = false);

// The calculator alone: registers the library module and the calculator,
// which finds no session, starts one and ends it; Esc or Alt+F4 (closing
// its window) ends it. Answers the exit code.
int run_standalone(pc::Machine& machine);

}  // namespace calc
