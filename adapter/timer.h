// The adapter's timers run on the time of day in hundredths of a second:
// ((HH * 60 + MM) * 60 + SS) * 100 + hh.
#pragma once

#include <cstdint>

#include "platform/machine.h"

namespace adapter {

inline uint32_t time_in_hundredths(pc::Machine& machine) { return machine.time_of_day().in_hundredths(); }

struct Timer {
  int64_t start = 0;
  int64_t interval = 0;
  bool expired = false;

  // Expired when the interval has passed since start.
  bool check(uint32_t now) {
    expired = static_cast<int64_t>(now) - interval > start;
    return expired;
  }
};

}  // namespace adapter
