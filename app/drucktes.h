// DRUCKTES: the printer test, a module called by name with one 1-byte field
// that receives LPT1's status byte (0x90 is ready).
#pragma once

#include <string_view>

#include "platform/modules.h"

namespace app {

inline constexpr std::string_view kDrucktesModule = "drucktes";

void register_drucktes(pc::ModuleRegistry& modules);

}  // namespace app
