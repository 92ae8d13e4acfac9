// Running the library's exit entry fdexp when the program ends, through the
// machine's program-end hook.
#pragma once

#include "formlib/library.h"

namespace fd {

// Registers fdexp to run once at program end; a second install while one is
// in place changes nothing.
void install_exit_entry(FormLibrary& library);
// Takes the registration back: the hook then does nothing. Destroying the
// library has the same effect.
void remove_exit_entry(FormLibrary& library);

}  // namespace fd
