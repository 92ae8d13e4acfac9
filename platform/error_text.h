// Why a file operation failed, in German words for the user (UTF-8).
#pragma once

#include <string>

namespace pc {

// The reason for the system error number `err`; the system's own text for
// the rare ones.
std::string error_text(int err);

}  // namespace pc
