#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace pc {

namespace {

SaveFaultHook& fault_hook() {
  static SaveFaultHook hook;
  return hook;
}

// errno of an injected fault for this step, 0 when none.
int injected(SaveStep step) {
  const SaveFaultHook& hook = fault_hook();
  return hook ? hook(step) : 0;
}

constexpr std::size_t kReadChunk = 64 * 1024;
constexpr std::size_t kWriteChunk = 64 * 1024;

// Writes all of `data`, resuming after short writes and signals.
bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    if (int e = injected(SaveStep::Write)) {
      errno = e;
      return false;
    }
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = EIO;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Follows symbolic links so that a save replaces the file a link points to
// and leaves the link itself in place. The result need not exist yet.
std::filesystem::path resolve_links(std::filesystem::path p) {
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    std::error_code ec;
    std::filesystem::path target = std::filesystem::read_symlink(p, ec);
    if (ec) return p;
    p = target.is_absolute() ? target : p.parent_path() / target;
  }
  return p;  // a loop: the rename fails like any other
}

int open_directory_of(const std::filesystem::path& file) {
  std::filesystem::path d = file.parent_path();
  if (d.empty()) d = ".";
  return ::open(d.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace

void set_save_fault_hook(SaveFaultHook hook) { fault_hook() = std::move(hook); }

struct TextFile::Impl {
  int fd = -1;
  bool output = false;

  // Input.
  std::string buffer;
  std::size_t pos = 0;
  bool at_end = false;
  bool read_error = false;

  // Output: written to `temp`, renamed over `target` at close.
  std::filesystem::path target;
  std::filesystem::path temp;
  bool write_error = false;
  int error = 0;  // errno of the first failure

  void note(int e) {
    if (error == 0) error = e ? e : EIO;
  }

  ~Impl() {
    if (fd >= 0) ::close(fd);
    if (!temp.empty()) ::unlink(temp.c_str());
  }

  // Reads more input; false at end of file or on an error.
  bool fill() {
    if (at_end || read_error) return false;
    if (pos > 0) {
      buffer.erase(0, pos);
      pos = 0;
    }
    std::size_t old = buffer.size();
    buffer.resize(old + kReadChunk);
    ssize_t n;
    do n = ::read(fd, buffer.data() + old, kReadChunk);
    while (n < 0 && errno == EINTR);
    buffer.resize(old + static_cast<std::size_t>(n > 0 ? n : 0));
    if (n < 0) {
      read_error = true;
      note(errno);
    }
    if (n == 0) at_end = true;
    return n > 0;
  }

  bool flush() {
    if (write_error) return false;
    if (!write_all(fd, buffer.data(), buffer.size())) {
      write_error = true;
      note(errno);
    }
    buffer.clear();
    return !write_error;
  }

  // The steps that make the new content the file's content; on failure the
  // temporary file goes and the old file stays as it was.
  FileStatus commit() {
    bool ok = flush();
    if (ok) {
      int e = injected(SaveStep::Fsync);
      if (e) errno = e;
      ok = !e && ::fsync(fd) == 0;
      if (!ok) note(errno);
    }
    int e = injected(SaveStep::Close);
    // close() is not retried on EINTR: the descriptor is gone either way.
    if (::close(fd) != 0 || e) {
      if (ok) note(e ? e : errno);
      ok = false;
    }
    fd = -1;
    if (!ok) return file_status::kWriteFailed;
    e = injected(SaveStep::Rename);
    if (e || ::rename(temp.c_str(), target.c_str()) != 0) {
      note(e ? e : errno);
      return file_status::kWriteFailed;
    }
    temp.clear();
    // The rename is only durable once the directory is on disk too.
    int dir = open_directory_of(target);
    if (dir < 0) {
      note(errno);
      return file_status::kPermanent;
    }
    e = injected(SaveStep::SyncDirectory);
    bool synced = !e && (::fsync(dir) == 0 || errno == EINVAL);
    if (!synced) note(e ? e : errno);
    ::close(dir);
    return synced ? file_status::kOk : file_status::kPermanent;
  }
};

TextFile::~TextFile() { delete impl_; }
bool TextFile::is_open() const { return impl_ != nullptr; }

FileStatus TextFile::failure(FileStatus status, int error) {
  error_ = error ? error : EIO;
  return status;
}

FileStatus TextFile::open_input(std::string_view name) {
  if (impl_) return failure(file_status::kOther, EBUSY);
  std::filesystem::path p = dir_ / std::string(name);
  int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int e = errno;
    return failure(e == ENOENT || e == ENOTDIR ? file_status::kNotFound : file_status::kPermanent, e);
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    const int e = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd);
    return failure(file_status::kPermanent, e);
  }
  impl_ = new Impl;
  impl_->fd = fd;
  return file_status::kOk;
}

FileStatus TextFile::open_output(std::string_view name) {
  if (impl_) return failure(file_status::kOther, EBUSY);
  std::filesystem::path target = resolve_links(dir_ / std::string(name));
  struct stat old;
  bool has_old = ::stat(target.c_str(), &old) == 0;
  if (has_old && !S_ISREG(old.st_mode)) return failure(file_status::kPermanent, S_ISDIR(old.st_mode) ? EISDIR : EINVAL);
  // The rename needs only the directory: a file the user may not write stays unwritten.
  if (has_old && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
    return failure(file_status::kPermanent, errno);

  // The temporary file lives beside the target so that the rename stays
  // within one file system; O_EXCL never reuses a file someone else made.
  std::string base = target.filename().string();
  int fd = -1;
  std::filesystem::path temp;
  for (unsigned attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = target.parent_path() / ("." + base + "." + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp");
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return failure(file_status::kPermanent, errno);
  if (has_old && ::fchmod(fd, old.st_mode & 07777) != 0) {
    const int e = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    return failure(file_status::kPermanent, e);
  }
  impl_ = new Impl;
  impl_->fd = fd;
  impl_->output = true;
  impl_->target = std::move(target);
  impl_->temp = std::move(temp);
  return file_status::kOk;
}

FileStatus TextFile::read_line(std::string& line) {
  if (!impl_ || impl_->output) return failure(file_status::kNotOpen, EBADF);
  Impl& f = *impl_;
  std::size_t scanned = f.pos;
  for (;;) {
    std::size_t nl = f.buffer.find('\n', scanned);
    if (nl != std::string::npos) {
      std::size_t end = nl > f.pos && f.buffer[nl - 1] == '\r' ? nl - 1 : nl;
      line.assign(f.buffer, f.pos, end - f.pos);
      f.pos = nl + 1;
      return file_status::kOk;
    }
    scanned = f.buffer.size() - f.pos;  // relative: fill() moves the rest to the front
    if (!f.fill()) break;
  }
  if (f.read_error) return failure(file_status::kPermanent, f.error);
  if (f.pos >= f.buffer.size()) return file_status::kEof;
  // A last line without its line end still counts.
  std::size_t end = f.buffer.size();
  if (f.buffer[end - 1] == '\r') --end;
  line.assign(f.buffer, f.pos, end - f.pos);
  f.pos = f.buffer.size();
  return file_status::kOk;
}

FileStatus TextFile::write_line(std::string_view text) {
  if (!impl_ || !impl_->output) return failure(file_status::kNotOpen, EBADF);
  Impl& f = *impl_;
  if (f.write_error) return failure(file_status::kWriteFailed, f.error);
  f.buffer.append(text);
  f.buffer += "\r\n";
  if (f.buffer.size() >= kWriteChunk && !f.flush()) return failure(file_status::kWriteFailed, f.error);
  return file_status::kOk;
}

FileStatus TextFile::close() {
  if (!impl_) return failure(file_status::kNotOpen, EBADF);
  FileStatus result = file_status::kOk;
  if (impl_->output) {
    result = impl_->commit();
    if (!result.ok()) failure(result, impl_->error);
  }
  delete impl_;  // removes a temporary file that was not renamed
  impl_ = nullptr;
  return result;
}

std::optional<uint64_t> file_size(const std::filesystem::path& dir, std::string_view name) {
  struct stat st;
  std::filesystem::path p = dir / std::string(name);
  if (::stat(p.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return std::nullopt;
  return static_cast<uint64_t>(st.st_size);
}

}  // namespace pc
