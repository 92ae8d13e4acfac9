/*
 * Turns the two file names of a help request into a parsed index and a page library, each held in
 * an entry of its own. load() runs read() for the index first and then for the library; read()
 * gets a path from locate(), checks the size, fills a buffer through read_whole() and passes it to
 * the entry's parser. An entry counts as loaded only once its parser has succeeded. The pointers
 * that load() returns lead into these entries, so a later load() with other names changes what
 * they show.
 */
#include "help/file_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/error_text.h"

namespace help {
namespace {

// Far more than any help text needs; a bigger file is not a help file.
constexpr uint64_t kMaxIndexBytes = 1u << 20;
constexpr uint64_t kMaxLibraryBytes = 64u << 20;

}  // namespace

// Built at the first call and then kept; the order is the search order. If the link to the
// executable can't be read, its directories are left out and just the compiled-in one can remain.
const std::vector<std::string>& help_directories() {
  static const std::vector<std::string> dirs = [] {
    std::vector<std::string> d;
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
      d.push_back(exe.parent_path().string());
#ifdef UEBER_HELP_BESIDE_PROGRAM
      // The path is tidied as text, without touching the disk: "/opt/x/bin" with "../share"
      // becomes "/opt/x/share".
      d.push_back((exe.parent_path() / UEBER_HELP_BESIDE_PROGRAM).lexically_normal().string());
#endif
    }
#ifdef UEBER_HELP_INSTALL_DIR
    d.emplace_back(UEBER_HELP_INSTALL_DIR);
#endif
    return d;
  }();
  return dirs;
}

std::string locate(const std::filesystem::path& current_dir, std::string_view name,
                   const std::vector<std::string>& dirs) {
  const std::filesystem::path file(name);
  // An absolute name replaces current_dir in this join, so it is tried as it stands.
  std::vector<std::string> candidates{(current_dir / file).string()};
  // A name with a directory in it means that place only.
  if (!file.has_parent_path())
    for (const std::string& dir : dirs) candidates.push_back(dir + "/" + std::string(name));
  for (const std::string& path : candidates) {
    struct stat st;
    // A directory of the same name doesn't end the search, while a symbolic link to a regular file
    // is accepted.
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return path;
  }
  return {};
}

struct FileCache::Entry {
  bool loaded = false;
  std::string name;  // as the help block gave it
  HelpIndex index;
  PageLibrary pages;
};

namespace {

// Fills `bytes` from the start of the file; 0, or why not. Plain reads, not
// a file stream: a stream brings the whole locale machinery into the program.
int read_whole(const std::string& path, std::vector<uint8_t>& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  std::size_t done = 0;
  int err = 0;
  // One read may bring less than was asked for. A file that has grown since it was measured is
  // read up to the buffer's size and no further.
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      err = n < 0 ? errno : EIO;  // shorter than it said it was
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  // The error was copied before close(), which may overwrite errno.
  return err;
}

}  // namespace

FileCache::FileCache(std::vector<std::string> dirs)
    : dirs_(std::move(dirs)), library_(std::make_unique<Entry>()), index_(std::make_unique<Entry>()) {}
FileCache::~FileCache() = default;

bool FileCache::read(Entry& e, const std::filesystem::path& current_dir, std::string_view name, bool is_index,
                     std::string& problem) {
  if (e.loaded && e.name == name) return true;
  // Cleared before the first step that can fail: the parsers discard the old content, so after a
  // failure the entry must not pass for a loaded one.
  e.loaded = false;
  e.name = std::string(name);
  const std::string shown = "Datei " + std::string(name);
  if (name.empty()) {
    problem = is_index ? "kein Hilfeindex angegeben" : "keine Hilfedatei angegeben";
    return false;
  }
  const std::string path = locate(current_dir, name, dirs_);
  if (path.empty()) {
    problem = shown + " nicht gefunden";
    return false;
  }
  std::error_code ec;
  const uint64_t size = std::filesystem::file_size(path, ec);
  // Checked before the buffer is allocated. The limit itself still passes: an index of 1048576
  // bytes is read.
  if (!ec && size > (is_index ? kMaxIndexBytes : kMaxLibraryBytes)) {
    problem = shown + " ist beschädigt (zu groß)";
    return false;
  }
  std::vector<uint8_t> bytes(ec ? 0 : static_cast<std::size_t>(size));
  // A failed size query takes the same path as a failed read, so both end in one message with the
  // system's reason.
  const int err = ec ? ec.value() : read_whole(path, bytes);
  if (err != 0) {
    problem = shown + " nicht lesbar (" + pc::error_text(err) + ")";
    return false;
  }
  std::string error;
  const bool ok = is_index ? e.index.parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error)
                           : e.pages.load(std::move(bytes), error);
  if (!ok) {
    problem = shown + " ist beschädigt (" + error + ")";
    return false;
  }
  e.loaded = true;
  return true;
}

FileCache::Files FileCache::load(const std::filesystem::path& current_dir, std::string_view library_name,
                                 std::string_view index_name) {
  Files files;
  // Both pointers are still null on either early return. If the library fails, the index stays
  // loaded and the next request with the same names retries just the library.
  if (!read(*index_, current_dir, index_name, true, files.problem)) return files;
  if (!read(*library_, current_dir, library_name, false, files.problem)) return files;
  files.index = &index_->index;
  files.pages = &library_->pages;
  return files;
}

}  // namespace help
