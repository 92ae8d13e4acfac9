// A FIFO that someone holds open and never reads, its buffer already full:
// a printer that takes nothing, for tests.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace testing_support {

class StuckFifo {
 public:
  explicit StuckFifo(std::filesystem::path at) : path(std::move(at)) {
    ::mkfifo(path.c_str(), 0600);
    reader_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // no program the test starts holds it
    const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    const std::string block(4096, 'f');
    while (::write(writer, block.data(), block.size()) > 0) {
    }
    ::close(writer);
  }
  ~StuckFifo() { leave(); }
  StuckFifo(const StuckFifo&) = delete;
  StuckFifo& operator=(const StuckFifo&) = delete;

  // Reads what is in it now.
  std::string drain() {
    std::string got;
    char buf[4096];
    for (ssize_t n; (n = ::read(reader_, buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(n));
    return got;
  }
  // The reader goes away.
  void leave() {
    if (reader_ >= 0) ::close(reader_);
    reader_ = -1;
  }

  const std::filesystem::path path;

 private:
  int reader_ = -1;
};

}  // namespace testing_support
