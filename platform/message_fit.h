// Texts for the message line, which has 80 columns: a message longer than
// that is said within them rather than cut off in the middle of a word.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pc {

inline constexpr std::size_t kMessageColumns = 80;

// `head` + `name` + `tail` (UTF-8, one column a character) in at most
// `columns`: a name too long gives up its beginning to "...", so that the
// end of a path, the file's own name, stays; what still does not fit is cut
// with "..." at the end.
std::string fit_message(std::string_view head, std::string_view name, std::string_view tail,
                        std::size_t columns = kMessageColumns);

}  // namespace pc
