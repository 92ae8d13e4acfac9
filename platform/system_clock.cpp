/*
 * Elapsed time comes from the steady clock, so setting the system time does not disturb it; time
 * of day and date are read afresh as local time.
 */
#include "platform/system_clock.h"

#include <ctime>

namespace pc {

namespace {
struct tm local_now(long* hundredths) {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  struct tm t {};
  localtime_r(&ts.tv_sec, &t);
  // Cut off, not rounded, so it stays within 0 to 99: 987654321 ns gives 98.
  if (hundredths) *hundredths = ts.tv_nsec / 10000000;
  return t;
}
}  // namespace

uint64_t SystemClock::milliseconds() const {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count());
}

TimeOfDay SystemClock::time_of_day() {
  long hundredths = 0;
  struct tm t = local_now(&hundredths);
  return {static_cast<uint8_t>(t.tm_hour), static_cast<uint8_t>(t.tm_min), static_cast<uint8_t>(t.tm_sec),
          static_cast<uint8_t>(hundredths)};
}

Date SystemClock::today() {
  struct tm t = local_now(nullptr);
  return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday};
}

}  // namespace pc
