/*
 * Writes a mask library file from masks held in memory, and prints a checked table of an existing
 * one. Writing first resolves each requested name against the masks on offer and then hands the
 * collected pairs of name and image to the adapter in a single call. Listing opens the file, walks
 * its records by index and runs check_mask on each image it could read. Both return 0 or 1 as an
 * exit code; failures that end the run go to err, while findings on single records stand in the
 * table on out.
 */
#include "tools/maskdump/library_file.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "adapter/mask_library.h"
#include "platform/cp437.h"
#include "platform/error_text.h"
#include "tools/maskdump/mask_listing.h"

namespace maskdump {

int write_library(const std::string& path, const std::vector<std::string>& names,
                  const std::vector<NamedMask>& available, std::ostream& err) {
  // Names are copied but images are only viewed, so the bytes behind available must live until the
  // write is done.
  std::vector<std::pair<std::string, std::span<const uint8_t>>> masks;
  if (names.empty()) {
    for (const NamedMask& m : available) masks.emplace_back(m.name, m.image);
  }
  // The requested order is kept, and a name given twice is passed on twice.
  for (const std::string& n : names) {
    auto it = std::find_if(available.begin(), available.end(), [&](const NamedMask& m) { return m.name == n; });
    if (it == available.end()) {
      err << "maskdump: keine eingebaute Maske \"" << n << "\"\n";
      // Leaving before the write means that one unknown name keeps path untouched.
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

namespace {

// A name as it can be shown: code page 437 as UTF-8, control codes, DEL and
// the backslash as \xHH, so a file's bytes never act on the terminal.
std::string printable(std::string_view cp437) {
  std::string out;
  for (unsigned char c : cp437) {
    if (c < 0x20 || c == 0x7F || c == '\\') {
      // Backslash, x, two digits and the closing null make five bytes; code 1B becomes \x1B.
      char esc[5];
      std::snprintf(esc, sizeof esc, "\\x%02X", c);
      out += esc;
    } else {
      pc::append_utf8(out, pc::cp437_to_unicode(c));
    }
  }
  return out;
}

}  // namespace

int list_library(const std::string& path, std::ostream& out, std::ostream& err) {
  adapter::MaskLibraryFile file;
  if (!file.open(path).ok()) {
    err << "maskdump: die Maskenbibliothek " << path << " ist nicht lesbar: " << pc::error_text(file.error()) << "\n";
    return 1;
  }
  const auto& names = file.names();
  // A file with no whole record but some stray bytes is not called empty; it goes on to the
  // trailing bytes report below.
  if (names.empty() && file.trailing_bytes() == 0) {
    err << "maskdump: die Maskenbibliothek " << path << " ist leer\n";
    return 1;
  }
  int code = 0;
  for (std::size_t i = 0; i < names.size(); ++i) {
    out << i + 1 << "\t" << printable(names[i].trimmed()) << "\t";
    // A later record of the same name is never read.
    if (file.first_of(i) != i) {
      // A hidden record leaves the exit code alone. The index counts from 0, the printed number
      // from 1, as in the first column.
      out << "-\thidden by record " << file.first_of(i) + 1 << "\n";
      continue;
    }
    adapter::MaskRecord record;
    if (!file.read_at(i, record).ok()) {
      out << "-\tnicht lesbar: " << pc::error_text(file.error()) << "\n";
      code = 1;
      continue;
    }
    // The search runs backwards to the last byte that is not a space, so the length leaves out the
    // padding: "AB" and three spaces give 2, an image of spaces gives 0.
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
