// The lines of a text file as our readers take them: CR LF or LF ends a
// line, a last line without one counts, and the DOS end-of-file mark (0x1A)
// at the start of a line ends the text. Lines that cannot be read are
// skipped and reported by number, so the rest is kept.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace bank {

struct ReadReport {
  std::vector<std::size_t> skipped_lines;  // 1-based numbers of lines that could not be read
  bool complete() const { return skipped_lines.empty(); }
};

// Calls `each(line, number)` for every line, without its line end.
template <class Each>
void for_each_line(std::string_view text, Each each) {
  std::size_t number = 0, at = 0;
  while (at < text.size() && text[at] != '\x1A') {
    std::size_t end = text.find('\n', at);
    const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    if (end > at && text[end - 1] == '\r') --end;
    each(text.substr(at, end - at), ++number);
    at = next;
  }
}

// `s` without the spaces at its end.
inline std::string_view trim_end(std::string_view s) {
  const std::size_t e = s.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string_view() : s.substr(0, e + 1);
}

}  // namespace bank
