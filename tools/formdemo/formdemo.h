// formdemo: one mask with a field of every kind, edited field by field.
#pragma once

#include "platform/machine.h"

namespace formdemo {

// Runs the demo on `machine` until Alt+X; answers fdend's status as a number.
int run(pc::Machine& machine);

}  // namespace formdemo
