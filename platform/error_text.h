// Why a file operation failed, in German words for the user (UTF-8).
#pragma once

#include <string>

namespace pc {

// No system error number: the target exists and is no regular file (a
// device, a FIFO, a socket), so it is neither replaced nor written.
inline constexpr int kNotARegularFile = 0x10000;

// The reason for the system error number `err`; the system's own text for
// the rare ones.
std::string error_text(int err);

}  // namespace pc
