#include "platform/terminal/tinfo.h"

#include <term.h>

namespace tinfo {

bool load(const char* type) {
  int err = 0;
  // Only the database entry is wanted: no output descriptor, nothing sent.
  return setupterm(type, -1, &err) == 0;  // OK
}

std::string string_cap(const char* name) {
  char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

bool flag(const char* name) { return tigetflag(name) > 0; }

int number(const char* name) { return tigetnum(name); }

void unload() {
  TERMINAL* t = set_curterm(nullptr);
  if (t) del_curterm(t);
}

std::string expand(const std::string& cap, int a, int b, int count) {
  const char* s = count == 1 ? tiparm(cap.c_str(), a) : tiparm(cap.c_str(), a, b);
  return s ? s : "";
}

}  // namespace tinfo
