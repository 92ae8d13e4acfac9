#include "help/file_cache.h"

#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <system_error>

#include "platform/error_text.h"

namespace help {
namespace {

// Far more than any help text needs; a bigger file is not a help file.
constexpr uint64_t kMaxIndexBytes = 1u << 20;
constexpr uint64_t kMaxLibraryBytes = 64u << 20;

const std::filesystem::path& executable_directory() {
  static const std::filesystem::path dir = [] {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
  }();
  return dir;
}

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// The first candidate that is a regular file, with what stat says of it.
std::filesystem::path find(const std::filesystem::path& current_dir, std::string_view name, struct stat& st) {
  const std::filesystem::path file(name);
  std::vector<std::filesystem::path> candidates{current_dir / file};
  // A name with a directory in it means that place only.
  if (!file.has_parent_path())
    for (const auto& dir : help_directories()) candidates.push_back(dir / file);
  for (const auto& path : candidates)
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return path;
  return {};
}

}  // namespace

std::vector<std::filesystem::path> help_directories() {
  std::vector<std::filesystem::path> dirs;
  if (!executable_directory().empty()) dirs.push_back(executable_directory());
#ifdef UEBER_HELP_INSTALL_DIR
  dirs.emplace_back(UEBER_HELP_INSTALL_DIR);
#endif
  return dirs;
}

std::filesystem::path locate(const std::filesystem::path& current_dir, std::string_view name) {
  struct stat st;
  return find(current_dir, name, st);
}

struct FileCache::Entry {
  std::filesystem::path path;
  struct stat st {};
  bool read = false;  // path and st describe what was read
  std::string problem;
  HelpIndex index;
  PageLibrary pages;
};

FileCache::FileCache() : library_(std::make_unique<Entry>()), index_(std::make_unique<Entry>()) {}
FileCache::~FileCache() = default;

bool FileCache::refresh(Entry& e, const std::filesystem::path& current_dir, std::string_view name, bool is_index,
                        std::string& problem) {
  const std::string shown = "Datei " + std::string(name);
  struct stat st;
  const std::filesystem::path path = name.empty() ? std::filesystem::path() : find(current_dir, name, st);
  if (path.empty()) {
    e.read = false;
    problem = name.empty() ? std::string(is_index ? "kein Hilfeindex angegeben" : "keine Hilfedatei angegeben")
                           : shown + " nicht gefunden";
    return false;
  }
  if (e.read && e.path == path && same_file(e.st, st)) {
    problem = e.problem;
    return problem.empty();
  }

  e.path = path;
  e.st = st;
  e.read = true;
  e.problem.clear();
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  std::vector<uint8_t> bytes;
  std::string error;
  if (size > (is_index ? kMaxIndexBytes : kMaxLibraryBytes)) {
    e.problem = shown + " ist beschädigt (zu groß)";
  } else {
    bytes.resize(static_cast<std::size_t>(size));
    std::ifstream in(path, std::ios::binary);
    errno = 0;
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
      const int err = errno ? errno : EIO;
      e.problem = shown + " nicht lesbar (" + pc::error_text(err) + ")";
    } else if (is_index) {
      if (!e.index.parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error))
        e.problem = shown + " ist beschädigt (" + error + ")";
    } else if (!e.pages.load(std::move(bytes), error)) {
      e.problem = shown + " ist beschädigt (" + error + ")";
    }
  }
  problem = e.problem;
  return problem.empty();
}

FileCache::Files FileCache::load(const std::filesystem::path& current_dir, std::string_view library_name,
                                 std::string_view index_name) {
  Files files;
  if (!refresh(*index_, current_dir, index_name, true, files.problem)) return files;
  if (!refresh(*library_, current_dir, library_name, false, files.problem)) return files;
  files.index = &index_->index;
  files.pages = &library_->pages;
  return files;
}

}  // namespace help
