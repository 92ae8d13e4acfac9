// Files this module writes (the PDF, a picture) go through the platform's
// atomic save: there whole, or as before after a failure.
#pragma once

#include <filesystem>
#include <string_view>

#include "print/result.h"

namespace printout {

// `what` names the file in the message ("Die PDF-Datei"); a relative `file`
// is taken from `dir`.
Outcome save_file(const std::filesystem::path& dir, const std::filesystem::path& file, std::string_view bytes,
                  std::string_view what);

}  // namespace printout
