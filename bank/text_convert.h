// Text from outside into code page 437: ISO 8859-1 and -15 (the bank code
// files and the account check library) and UTF-8. A character the code page
// lacks becomes '?', a control character a space.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace bank {

// Valid UTF-8 with at least one character beyond ASCII: ISO 8859-1 text with
// letters beyond ASCII is almost never that.
bool is_utf8_beyond_ascii(std::string_view bytes);
std::string cp437_from_utf8_text(std::string_view utf8);
// ISO 8859-15 differs from 8859-1 in eight codes (the euro sign among them).
void append_cp437_from_latin1(std::string& out, std::string_view text, bool latin9 = false);

// Reads a regular file of at most 64 MiB whole, without blocking on a FIFO
// or a device; 0 or the errno of the failure.
int read_small_file(const std::filesystem::path& path, std::string& bytes);

}  // namespace bank
