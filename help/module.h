// The help program as a module called by name ("formghlp.dle"), with the
// help block as its only parameter.
#pragma once

#include <string>
#include <vector>

#include "formlib/library.h"
#include "help/file_cache.h"
#include "platform/modules.h"

namespace help {

// Registers the help program. Every call is a fresh program on `library`,
// the session of the program that registered it; only what was read of the
// help files is kept between calls. The files are looked for in the current
// directory, then in `dirs`.
void register_formghlp(pc::ModuleRegistry& modules, fd::FormLibrary& library,
                       std::vector<std::string> dirs = help_directories());

}  // namespace help
