// Finding and reading the two help files. A name without a directory is
// looked for in the program's current directory, then beside the running
// executable, then where the installation puts the help files. The files are
// read at the first help request of a run and kept in memory for the rest of
// it, so a later request costs no file access at all; after a problem they
// are looked for again at the next request.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "help/files.h"

namespace help {

// Directories searched after the current one: the executable's own, its
// installation's data directory, and the one the build was set up for.
const std::vector<std::string>& help_directories();

// Where a file of that name is found; empty when nowhere.
std::string locate(const std::filesystem::path& current_dir, std::string_view name,
                   const std::vector<std::string>& dirs = help_directories());

class FileCache {
 public:
  explicit FileCache(std::vector<std::string> dirs = help_directories());
  ~FileCache();
  FileCache(const FileCache&) = delete;
  FileCache& operator=(const FileCache&) = delete;

  // Both files named in a help block. On a problem both are nullptr and
  // `problem` says what is wrong, in German for the message line (UTF-8).
  struct Files {
    const HelpIndex* index = nullptr;
    const PageLibrary* pages = nullptr;
    std::string problem;
  };
  Files load(const std::filesystem::path& current_dir, std::string_view library_name, std::string_view index_name);

 private:
  struct Entry;
  // Reads the file `name` into `e` unless it holds it already; false with
  // `problem` set.
  bool read(Entry& e, const std::filesystem::path& current_dir, std::string_view name, bool is_index,
            std::string& problem);
  std::vector<std::string> dirs_;
  std::unique_ptr<Entry> library_, index_;
};

}  // namespace help
