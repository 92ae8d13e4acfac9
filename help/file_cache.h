// Finding and reading the two help files. A name without a directory is
// looked for in the program's current directory, then beside the running
// executable, then where the installation puts the help files. The files are
// read again only when they changed on disk (another file, size or time), so
// a help request costs a look at the file system and no reading.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "help/files.h"

namespace help {

// Directories searched after the current one, in order.
std::vector<std::filesystem::path> help_directories();

// Where a file of that name is found; empty when nowhere.
std::filesystem::path locate(const std::filesystem::path& current_dir, std::string_view name);

class FileCache {
 public:
  FileCache();
  ~FileCache();
  FileCache(const FileCache&) = delete;
  FileCache& operator=(const FileCache&) = delete;

  // Both files named in a help block, read or taken from the last read.
  // On a problem both are nullptr and `problem` says what is wrong, in
  // German for the message line (UTF-8).
  struct Files {
    const HelpIndex* index = nullptr;
    const PageLibrary* pages = nullptr;
    std::string problem;
  };
  Files load(const std::filesystem::path& current_dir, std::string_view library_name, std::string_view index_name);

 private:
  struct Entry;
  // Brings `e` up to date with the file `name`; false with `problem` set.
  bool refresh(Entry& e, const std::filesystem::path& current_dir, std::string_view name, bool is_index,
               std::string& problem);
  std::unique_ptr<Entry> library_, index_;
};

}  // namespace help
