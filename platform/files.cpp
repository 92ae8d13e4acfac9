#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <memory>

#include "platform/error_text.h"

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
// and leaves the link itself in place. The result need not exist yet; a
// loop, or a chain too long to follow, is no target (ELOOP).
std::optional<std::filesystem::path> resolve_links(std::filesystem::path p) {
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    std::error_code ec;
    std::filesystem::path target = std::filesystem::read_symlink(p, ec);
    if (ec) return p;
    p = target.is_absolute() ? target : p.parent_path() / target;
  }
  errno = ELOOP;
  return std::nullopt;
}

std::filesystem::path directory_of(const std::filesystem::path& file) {
  std::filesystem::path d = file.parent_path();
  return d.empty() ? "." : d;
}

// ".NAME.<pid>-<n>.tmp": the name a save's new content has before the rename.
std::filesystem::path temp_path(const std::filesystem::path& target, unsigned n) {
  // Appended piece by piece: "." + string&& trips a false -Wrestrict of g++ 12 at -O3.
  std::string name = ".";
  name += target.filename().string();
  name += '.';
  name += std::to_string(::getpid());
  name += '-';
  name += std::to_string(n);
  name += ".tmp";
  return directory_of(target) / name;
}

// The process that made `name`, when it is a temporary file of `base`.
std::optional<pid_t> temp_owner(std::string_view name, std::string_view base) {
  if (name.size() < base.size() + 2 || name[0] != '.' || name.substr(1, base.size()) != base ||
      name[base.size() + 1] != '.' || !name.ends_with(".tmp"))
    return std::nullopt;
  std::string_view rest = name.substr(base.size() + 2, name.size() - base.size() - 6);
  const std::size_t dash = rest.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  auto number = [](std::string_view digits, long& value) {
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return !digits.empty() && digits[0] != '-' && ec == std::errc() && end == digits.data() + digits.size();
  };
  long pid = 0, n = 0;
  if (!number(rest.substr(0, dash), pid) || !number(rest.substr(dash + 1), n) || pid <= 0 || pid > 0x7FFFFFFF)
    return std::nullopt;
  return static_cast<pid_t>(pid);
}

bool process_exists(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// A save killed after its new content got a name and before the rename
// leaves that name behind; this removes such files of `target` whose
// process is gone. Only regular files of ours with exactly our pattern.
void remove_leftovers(const std::filesystem::path& target) {
  const std::string base = target.filename().string();
  if (base.empty()) return;
  DIR* d = ::opendir(directory_of(target).c_str());
  if (!d) return;
  const int dfd = ::dirfd(d);
  const pid_t self = ::getpid();
  while (const dirent* e = ::readdir(d)) {
    const std::optional<pid_t> owner = temp_owner(e->d_name, base);
    if (!owner || *owner == self || process_exists(*owner)) continue;
    struct stat st;
    if (::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
      continue;
    ::unlinkat(dfd, e->d_name, 0);
  }
  ::closedir(d);
}

// An unnamed file in `dir`, -1 where the file system has none. It gets its
// name through /proc, so without /proc it is of no use.
int open_unnamed(const std::filesystem::path& dir) {
  if (injected(SaveStep::OpenUnnamed) != 0) return -1;
  static const bool have_proc = ::access("/proc/self/fd", X_OK) == 0;
  if (!have_proc) return -1;
  return ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
}

void ignore_signal(int) {}

int open_directory_of(const std::filesystem::path& file) {
  return ::open(directory_of(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace

void set_save_fault_hook(SaveFaultHook hook) { fault_hook() = std::move(hook); }

namespace {

// Installs a handler that does nothing for `sig` where it has its default
// action, rather than SIG_IGN: programs this one starts get the default
// back. A handler someone else set stays.
void survive(int sig) {
  struct sigaction current {};
  if (::sigaction(sig, nullptr, &current) != 0) return;
  if ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL) return;
  struct sigaction sa {};
  sa.sa_handler = ignore_signal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  ::sigaction(sig, &sa, nullptr);
}

}  // namespace

void fail_writes_past_size_limit() { survive(SIGXFSZ); }

void fail_writes_into_closed_pipes() { survive(SIGPIPE); }

struct TextFile::Impl {
  int fd = -1;
  bool output = false;

  // Input.
  std::string buffer;
  std::unique_ptr<char[]> chunk;  // input: what one read brings
  std::size_t pos = 0;
  bool at_end = false;
  bool read_error = false;

  // Output. Replace: written to `temp` (or to an unnamed file that gets that
  // name at close), renamed over `target`. Rewrite: a regular file whose
  // owner a new file could not keep, written over at close. Stream: a device
  // or FIFO, written as the bytes come.
  enum class Way { Replace, Rewrite, Stream };
  Way way = Way::Replace;
  bool durable = true;
  std::filesystem::path target;
  std::filesystem::path temp;
  bool unnamed = false;
  bool write_error = false;
  off_t old_size = 0;  // Rewrite: the file's size before
  int error = 0;  // errno of the first failure

  void note(int e) {
    if (error == 0) error = e ? e : EIO;
  }

  ~Impl() {
    if (fd >= 0) ::close(fd);
    if (!temp.empty()) ::unlink(temp.c_str());
  }

  // Gives the unnamed file a name of our pattern beside the target.
  bool link_unnamed() {
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    for (unsigned n = 0; n < 100; ++n) {
      std::filesystem::path name = temp_path(target, n);
      int e = injected(SaveStep::Link);
      if (e == 0 && ::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        temp = std::move(name);
        return true;
      }
      if (e == 0) e = errno;
      if (e != EEXIST) {
        note(e);
        return false;
      }
    }
    note(EEXIST);
    return false;
  }

  // Reads more input; false at end of file or on an error.
  bool fill() {
    if (at_end || read_error) return false;
    if (pos > 0) {
      buffer.erase(0, pos);
      pos = 0;
    }
    // Read into a chunk left uninitialised: growing the buffer by a chunk
    // would first clear all of it, for files that are mostly a few lines.
    if (!chunk) chunk.reset(new char[kReadChunk]);
    ssize_t n;
    do n = ::read(fd, chunk.get(), kReadChunk);
    while (n < 0 && errno == EINTR);
    if (n > 0) buffer.append(chunk.get(), static_cast<std::size_t>(n));
    if (n < 0) {
      read_error = true;
      note(errno);
    }
    if (n == 0) at_end = true;
    return n > 0;
  }

  // A rewrite keeps everything until close, so that the old content stays
  // as long as possible.
  bool holds_back() const { return way == Way::Rewrite; }

  bool flush() {
    if (write_error) return false;
    if (!write_all(fd, buffer.data(), buffer.size())) {
      write_error = true;
      note(errno);
    }
    buffer.clear();
    return !write_error;
  }

  bool sync() {
    int e = injected(SaveStep::Fsync);
    if (e) errno = e;
    if (!e && ::fsync(fd) == 0) return true;
    note(errno);
    return false;
  }

  bool close_fd() {
    int e = injected(SaveStep::Close);
    // close() is not retried on EINTR: the descriptor is gone either way.
    const bool closed = ::close(fd) == 0 && !e;
    if (!closed) note(e ? e : errno);
    fd = -1;
    return closed;
  }

  // The file's new content over its old one: room for it first, so that a
  // full disk fails before anything is overwritten; then the bytes, the
  // length, the disk.
  bool rewrite() {
    const off_t size = static_cast<off_t>(buffer.size());
    if (size > old_size) {
      const int e = ::posix_fallocate(fd, old_size, size - old_size);
      if (e != 0 && e != EOPNOTSUPP && e != EINVAL) {
        (void)::ftruncate(fd, old_size);
        note(e);
        return false;
      }
    }
    if (::lseek(fd, 0, SEEK_SET) != 0 || !flush() || ::ftruncate(fd, size) != 0) {
      note(errno);
      return false;
    }
    return sync();
  }

  // The steps that make the new content the file's content; on failure the
  // temporary file goes and the old file stays as it was.
  FileStatus commit() {
    if (way == Way::Rewrite) {
      const bool ok = rewrite();
      return close_fd() && ok ? file_status::kOk : file_status::kWriteFailed;
    }
    if (way == Way::Stream) {
      const bool ok = flush();
      return close_fd() && ok ? file_status::kOk : file_status::kWriteFailed;
    }
    bool ok = flush() && (!durable || sync());
    if (ok && unnamed) ok = link_unnamed();
    ok = close_fd() && ok;
    if (!ok) return file_status::kWriteFailed;
    // What became something else meanwhile is not renamed over either.
    struct stat now;
    if (::stat(target.c_str(), &now) == 0 && !S_ISREG(now.st_mode)) {
      note(kNotARegularFile);
      return file_status::kWriteFailed;
    }
    int e = injected(SaveStep::Rename);
    if (e || ::rename(temp.c_str(), target.c_str()) != 0) {
      note(e ? e : errno);
      return file_status::kWriteFailed;
    }
    temp.clear();
    if (!durable) return file_status::kOk;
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
  // The files a program reads at start are the ones it saves.
  if (std::optional<std::filesystem::path> target = resolve_links(p)) remove_leftovers(*target);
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

namespace {

// Opens an existing target for writing over it; -1 and errno on failure.
// Non-blocking, so that a FIFO without a reader fails instead of hanging;
// writes block again.
int open_existing(const std::filesystem::path& target) {
  int fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  const int fl = ::fcntl(fd, F_GETFL);
  if (fl < 0 || ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0) {
    const int e = errno;
    ::close(fd);
    errno = e;
    return -1;
  }
  return fd;
}

// The new file for a replacement, in `dir` beside the target: unnamed where
// the file system offers it (a save that dies leaves nothing), else a named
// one made with O_EXCL, so that it is never a file someone else made.
// Readable and writable by the owner only until it takes the old file's mode.
int open_new(const std::filesystem::path& target, std::filesystem::path& temp, bool& unnamed) {
  int fd = open_unnamed(directory_of(target));
  unnamed = fd >= 0;
  for (unsigned attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = temp_path(target, attempt);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) temp.clear();
  return fd;
}

}  // namespace

FileStatus TextFile::open_output(std::string_view name, OutputOptions options) {
  if (impl_) return failure(file_status::kOther, EBUSY);
  fail_writes_past_size_limit();
  fail_writes_into_closed_pipes();
  std::optional<std::filesystem::path> resolved = resolve_links(dir_ / std::string(name));
  if (!resolved) return failure(file_status::kPermanent, errno);
  std::filesystem::path target = std::move(*resolved);
  struct stat old;
  const bool has_old = ::stat(target.c_str(), &old) == 0;
  if (has_old && S_ISDIR(old.st_mode)) return failure(file_status::kPermanent, EISDIR);
  if (has_old && !S_ISREG(old.st_mode)) {
    // A device or FIFO is never renamed over: written where that is what it is named for.
    if (!options.devices_in_place) return failure(file_status::kPermanent, kNotARegularFile);
    const int fd = open_existing(target);
    if (fd < 0) return failure(file_status::kPermanent, errno);
    impl_ = new Impl;
    impl_->fd = fd;
    impl_->output = true;
    impl_->way = Impl::Way::Stream;
    impl_->target = std::move(target);
    return file_status::kOk;
  }
  // The rename needs only the directory: a file the user may not write stays unwritten.
  if (has_old && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
    return failure(file_status::kPermanent, errno);
  remove_leftovers(target);

  std::filesystem::path temp;
  bool unnamed = false;
  int fd = open_new(target, temp, unnamed);
  if (fd < 0) return failure(file_status::kPermanent, errno);
  auto drop = [&] {
    ::close(fd);
    if (!temp.empty()) ::unlink(temp.c_str());
  };
  Impl::Way way = Impl::Way::Replace;
  if (has_old) {
    // The file keeps its owner and group (root saving a user's file), then
    // its mode (a change of owner clears set-id bits). Where the system does
    // not let us give the new file the old owner, the old file is written
    // over instead, so that it stays whose it was.
    struct stat now;
    if (::fstat(fd, &now) != 0) {
      const int e = errno;
      drop();
      return failure(file_status::kPermanent, e);
    }
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
      const int e = errno;
      drop();
      if (e != EPERM) return failure(file_status::kPermanent, e);
      fd = open_existing(target);
      if (fd < 0) return failure(file_status::kPermanent, errno);
      temp.clear();
      unnamed = false;
      way = Impl::Way::Rewrite;
    } else if (::fchmod(fd, old.st_mode & 07777) != 0) {
      const int e = errno;
      drop();
      return failure(file_status::kPermanent, e);
    }
  }
  impl_ = new Impl;
  impl_->fd = fd;
  impl_->output = true;
  impl_->way = way;
  impl_->unnamed = unnamed;
  impl_->durable = options.durable;
  impl_->old_size = has_old ? old.st_size : 0;
  impl_->target = std::move(target);
  if (!unnamed) impl_->temp = std::move(temp);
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

FileStatus TextFile::write_line(std::string_view text) { return append(text, "\r\n"); }

FileStatus TextFile::write_bytes(std::string_view bytes) { return append(bytes, {}); }

FileStatus TextFile::append(std::string_view bytes, std::string_view end) {
  if (!impl_ || !impl_->output) return failure(file_status::kNotOpen, EBADF);
  Impl& f = *impl_;
  if (f.write_error) return failure(file_status::kWriteFailed, f.error);
  f.buffer.append(bytes);
  f.buffer.append(end);
  if (f.buffer.size() >= kWriteChunk && !f.holds_back() && !f.flush()) return failure(file_status::kWriteFailed, f.error);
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
