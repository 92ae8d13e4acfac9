#include "platform/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>

#include <cerrno>
#include <charconv>
#include <string>

namespace pc {

namespace {

// A lock file that could be made to lead elsewhere (a symlink, a second
// name of another file, a FIFO that would block the open) is not used:
// the process id is written into it.
int open_lock_file(const std::filesystem::path& path) {
  constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | kFlags, 0644);
  if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(path.c_str(), O_RDONLY | kFlags);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
    ::close(fd);
    return -1;
  }
  return fd;
}

pid_t read_holder(int fd) {
  char buf[32];
  const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
  if (n <= 0) return 0;
  pid_t pid = 0;
  const auto [end, ec] = std::from_chars(buf, buf + n, pid);
  if (ec != std::errc() || pid <= 0 || (end != buf + n && *end != '\n')) return 0;
  // A holder that could not write its own id leaves the one before it, who may be gone.
  if (::kill(pid, 0) != 0 && errno == ESRCH) return 0;
  return pid;
}

}  // namespace

DirectoryLock::DirectoryLock(const std::filesystem::path& dir) {
  fd_ = open_lock_file(dir / std::string(kLockFile));
  if (fd_ < 0) return;
  int r;
  do r = ::flock(fd_, LOCK_EX | LOCK_NB);
  while (r != 0 && errno == EINTR);
  if (r == 0) {
    // Opened for reading only (another user's lock file), the id stays unwritten.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd_, 0) == 0 && ::pwrite(fd_, pid.data(), pid.size(), 0) < 0) {
    }
    return;
  }
  if (errno == EWOULDBLOCK) {
    held_ = false;
    holder_ = read_holder(fd_);
  }
  // Not held, or no locks on this file system (then as before, unlocked).
  ::close(fd_);
  fd_ = -1;
}

DirectoryLock::~DirectoryLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace pc
