// Rounding to the nearest whole number, halves away from zero (as lround),
// without the maths library: a program that only rounds a setting need not
// load it.
#pragma once

#include <limits>

namespace pc {

// x minus its whole part is exact, so halves are recognised exactly. What
// long cannot hold (and NaN) gives its least value, as lround does here.
inline long round_half_away(double x) {
  if (!(x > -9.2e18 && x < 9.2e18)) return std::numeric_limits<long>::min();
  const long whole = static_cast<long>(x);
  const double rest = x - static_cast<double>(whole);
  return rest >= 0.5 ? whole + 1 : rest <= -0.5 ? whole - 1 : whole;
}

}  // namespace pc
