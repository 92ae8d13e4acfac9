#include "platform/message_fit.h"

#include <algorithm>
#include <vector>

namespace pc {

namespace {

constexpr std::string_view kEllipsis = "...";

// Byte offsets of the characters of a UTF-8 text (a stray byte counts as one).
std::vector<std::size_t> characters(std::string_view s) {
  std::vector<std::size_t> at;
  for (std::size_t i = 0; i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) at.push_back(i);
  return at;
}

std::size_t columns_of(std::string_view s) { return characters(s).size(); }

// The first `n` characters.
std::string_view first(std::string_view s, std::size_t n) {
  const std::vector<std::size_t> at = characters(s);
  return n >= at.size() ? s : s.substr(0, at[n]);
}

// The last `n` characters.
std::string_view last(std::string_view s, std::size_t n) {
  const std::vector<std::size_t> at = characters(s);
  return n >= at.size() ? s : s.substr(at[at.size() - n]);
}

}  // namespace

std::string fit_message(std::string_view head, std::string_view name, std::string_view tail, std::size_t columns) {
  const std::size_t fixed = columns_of(head) + columns_of(tail);
  const std::size_t dots = kEllipsis.size();
  std::string text(head);
  const std::size_t length = columns_of(name);
  // The end of a name stays recognisable even where the tail must give way then.
  const std::size_t room = columns > fixed + dots ? columns - fixed - dots : 0;
  const std::size_t keep = std::max(room, std::min<std::size_t>(length, 12));
  if (fixed + length <= columns || keep >= length) {
    text += name;
  } else {
    text += kEllipsis;
    text += last(name, keep);
  }
  text += tail;
  if (columns_of(text) <= columns) return text;
  std::string cut(first(text, columns > dots ? columns - dots : 0));
  return cut + std::string(kEllipsis.substr(0, std::min(dots, columns)));
}

}  // namespace pc
