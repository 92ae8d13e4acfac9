// The form library as a loadable module: programs register it at start, and
// the adapter asks the module registry for it before it starts a session.
#pragma once

#include <string_view>

#include "platform/modules.h"

namespace adapter {

inline constexpr std::string_view kLibraryModule = "FORMDLG";
inline constexpr std::string_view kHelpModule = "formghlp.dle";

void register_formdlg(pc::ModuleRegistry& modules);

}  // namespace adapter
