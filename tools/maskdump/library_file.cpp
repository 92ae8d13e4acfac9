#include "tools/maskdump/library_file.h"

#include <algorithm>
#include <utility>

#include "adapter/mask_library.h"
#include "tools/maskdump/mask_listing.h"

namespace maskdump {

int write_library(const std::string& path, const std::vector<std::string>& names,
                  const std::vector<NamedMask>& available, std::ostream& err) {
  std::vector<std::pair<std::string, std::span<const uint8_t>>> masks;
  if (names.empty()) {
    for (const NamedMask& m : available) masks.emplace_back(m.name, m.image);
  }
  for (const std::string& n : names) {
    auto it = std::find_if(available.begin(), available.end(), [&](const NamedMask& m) { return m.name == n; });
    if (it == available.end()) {
      err << "maskdump: no built-in mask \"" << n << "\"\n";
      return 1;
    }
    masks.emplace_back(it->name, it->image);
  }
  std::string error;
  if (!adapter::write_mask_library(path, masks, error)) {
    err << "maskdump: " << error << "\n";
    return 1;
  }
  return 0;
}

int list_library(const std::string& path, std::ostream& out, std::ostream& err) {
  adapter::MaskLibraryFile file;
  if (!file.open(path).ok()) {
    err << "maskdump: cannot read the mask library " << path << "\n";
    return 1;
  }
  int code = 0;
  int number = 0;
  const auto& names = file.names();
  for (const auto& name : names) {
    ++number;
    out << number << "\t" << name.trimmed() << "\t";
    // A later record of the same name is never read.
    if (std::find(names.begin(), names.end(), name) - names.begin() != number - 1) {
      out << "-\thidden by an earlier record\n";
      continue;
    }
    adapter::MaskRecord record;
    if (!file.read(name, record).ok()) {
      out << "-\tunreadable\n";
      code = 1;
      continue;
    }
    const auto last = std::find_if(record.image.rbegin(), record.image.rend(), [](uint8_t c) { return c != ' '; });
    out << static_cast<std::size_t>(record.image.rend() - last) << "\t";
    const auto problems = check_mask(record.image);
    if (problems.empty()) {
      out << "ok\n";
    } else {
      code = 1;
      out << problems.size() << " problem(s), first at " << problems.front().position << ": "
          << problems.front().text << "\n";
    }
  }
  if (file.trailing_bytes() != 0) {
    out << file.trailing_bytes() << " bytes after the last whole record\n";
    code = 1;
  }
  return code;
}

}  // namespace maskdump
