/*
 * Writes bytes to a file through the platform's TextFile and turns a failure at any step into one
 * German message.
 */
#include "print/save.h"

#include <cerrno>

#include "platform/error_text.h"
#include "platform/files.h"

namespace printout {

Outcome save_file(const std::filesystem::path& dir, const std::filesystem::path& file, std::string_view bytes,
                  std::string_view what) {
  // An absolute file replaces dir here; a relative one is appended to it.
  const std::filesystem::path path = dir / file;
  const std::string start = std::string(what) + " „" + file.string() + "“ lässt sich nicht schreiben: ";
  if (!path.has_filename()) return Failure{start + "kein Dateiname."};
  const std::filesystem::path folder = path.parent_path();
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec))
    return Failure{start + "der Ordner ist nicht vorhanden."};  // the name given says which
  pc::TextFile out(folder);
  pc::FileStatus st = out.open_output(path.filename().string());
  if (st.ok()) st = out.write_bytes(bytes);
  // Each step runs only if the one before succeeded, and the save counts as done only after a good
  // close.
  if (st.ok()) st = out.close();
  if (!st.ok()) return Failure{start + pc::error_text(out.error()) + "."};
  return Done{};
}

}  // namespace printout
