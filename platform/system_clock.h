// The real clock for the front ends that run a program for a person: a
// monotonic tick counter in hundredths and the local time and date.
#pragma once

#include <chrono>
#include <cstdint>

#include "platform/machine.h"

namespace pc {

class SystemClock {
 public:
  SystemClock() : start_(std::chrono::steady_clock::now()) {}
  uint64_t milliseconds() const;
  uint64_t ticks() const { return milliseconds() / 10; }
  static TimeOfDay time_of_day();
  static Date today();

 private:
  std::chrono::steady_clock::time_point start_;
};

}  // namespace pc
