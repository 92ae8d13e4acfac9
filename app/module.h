// UEBER as a module called by name, and the program around it.
#pragma once

#include <string_view>

#include "formlib/library.h"
#include "platform/machine.h"

namespace app {

inline constexpr std::string_view kModuleName = "UEBER";

// Registers UEBER; every call runs the program on `library` until the user
// ends it (through the platform's program end, with fdend's code).
void register_ueber(pc::ModuleRegistry& modules, fd::FormLibrary& library);

// The whole program on `machine`: registers the form library, the
// calculator, the printer test and UEBER, then calls UEBER. Answers the
// exit code when the program returns instead of ending.
int run_program(pc::Machine& machine);

}  // namespace app
