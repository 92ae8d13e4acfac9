#pragma once

#include "formlib/items.h"

namespace adapter {

// "01" to "99" is a failure; "00" and anything that is not two digits is not.
inline bool failed(const fd::Status& s) {
  const char a = s[0], b = s[1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return false;
  return a != '0' || b != '0';
}

}  // namespace adapter
