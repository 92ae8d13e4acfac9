// formdemo --menu: a menu bar with pull-down menus, run through the adapter.
#pragma once

#include "platform/machine.h"

namespace formdemo {

// Runs the menu demo on `machine` until Alt+X or "Beenden"; answers fdend's status.
int run_menus(pc::Machine& machine);

}  // namespace formdemo
