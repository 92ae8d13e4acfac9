#include "platform/terminal/tinfo.h"

#include <term.h>

#include <string_view>

namespace tinfo {

bool load(const char* type) {
  int err = 0;
  // Only the database entry is wanted: no output descriptor, nothing sent.
  return setupterm(type, -1, &err) == 0;  // OK
}

namespace {

// Delays such as "$<5>" or "$<2*/>" are for terminals on slow serial lines,
// where tputs turns them into pauses; sent as they stand they show as text.
std::string without_padding(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '$' && i + 1 < s.size() && s[i + 1] == '<') {
      const std::size_t end = s.find('>', i + 2);
      const std::string_view inside = s.substr(i + 2, end == std::string_view::npos ? 0 : end - i - 2);
      const bool delay = end != std::string_view::npos && !inside.empty() &&
                         inside.find_first_not_of("0123456789.*/") == std::string_view::npos;
      if (delay) {
        i = end;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

}  // namespace

std::string string_cap(const char* name) {
  char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return without_padding(s);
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
