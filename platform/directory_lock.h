// Who works on a data directory: one program at a time may save into it.
// The lock is an advisory flock on "UEBER.LCK" in the directory, held for
// as long as the holder lives and released by the system when it ends, so
// a lock file left by a program that died never blocks. The file names the
// holder's process id for the others' messages.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string_view>

namespace pc {

inline constexpr std::string_view kLockFile = "UEBER.LCK";

class DirectoryLock {
 public:
  // Tries the lock of `dir` without waiting. Where no lock file can be made
  // or opened (a read-only directory, a lock file that is no regular file)
  // nobody can hold it, and this program goes on as the holder.
  explicit DirectoryLock(const std::filesystem::path& dir);
  ~DirectoryLock();
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

  // Whether this program may save into the directory.
  bool held() const { return held_; }
  // When not held: the process that holds the lock, 0 when it is not known.
  pid_t holder() const { return holder_; }

 private:
  int fd_ = -1;
  bool held_ = true;
  pid_t holder_ = 0;
};

}  // namespace pc
