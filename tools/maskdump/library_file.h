// Mask library files for maskdump: writing one from built-in masks and
// listing one record by record.
#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace maskdump {

struct NamedMask {
  std::string name;
  std::span<const uint8_t> image;
};

// Writes the masks called `names` (all of `available` when empty) to `path`.
// Exit code: 0 written, 1 a name unknown or the file not written.
int write_library(const std::string& path, const std::vector<std::string>& names,
                  const std::vector<NamedMask>& available, std::ostream& err);

// One line a record: number, name, stored length, and the check's verdict;
// then what follows the last whole record. Exit code 1 when the file cannot
// be read or a record has a problem.
int list_library(const std::string& path, std::ostream& out, std::ostream& err);

}  // namespace maskdump
