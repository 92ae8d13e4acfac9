#include "platform/printer.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/fd_write.h"

extern char** environ;

namespace pc {

namespace {

constexpr unsigned kUsbCharMajor = 180;  // usblp: /dev/usb/lp*

// A printer device or a file. Which one is decided when the target opens.
class PathSink : public PrinterSink {
 public:
  PathSink(std::filesystem::path path, bool may_create) : path_(std::move(path)), may_create_(may_create) {}
  ~PathSink() override { close_fd(); }

  bool open() override {
    if (!started_) {
      started_ = true;
      failed_ = false;
      open_target(may_create_);
    }
    return true;
  }

  bool write(std::string_view bytes) override {
    if (failed_) return false;
    if (fd_ < 0 && !open_target(may_create_)) failed_ = true;
    if (!failed_ && !write_all(fd_, bytes)) failed_ = true;
    return !failed_;
  }

  bool close() override {
    bool ok = !failed_;
    if (fd_ >= 0 && ::close(fd_) != 0) ok = false;
    fd_ = -1;
    started_ = false;
    failed_ = false;
    return ok;
  }

  uint8_t status() override {
    if (fd_ >= 0) return current_status();
    if (!started_) {
      // Asked before printing starts: look, but create nothing.
      if (open_target(false)) {
        uint8_t s = current_status();
        close_fd();
        return s;
      }
      return errno == ENOENT && may_create_ && parent_is_directory() ? printer_status::kReady
                                                                      : printer_status::kNotReady;
    }
    // Not ready when printing started: try again, the user may have fixed it.
    return open_target(may_create_) ? current_status() : printer_status::kNotReady;
  }

 private:
  bool open_target(bool create) {
    fail_writes_past_size_limit();  // a print file at the limit fails its write
    // Non-blocking so that opening a printer port never hangs; writes block again.
    int flags = O_WRONLY | O_APPEND | O_NOCTTY | O_NONBLOCK | O_CLOEXEC | (create ? O_CREAT : 0);
    int fd = ::open(path_.c_str(), flags, 0666);
    if (fd < 0) return false;
    struct stat st;
    int fl = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &st) != 0 || fl < 0 || ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0) {
      int e = errno;
      ::close(fd);
      errno = e;
      return false;
    }
    fd_ = fd;
    device_ = S_ISCHR(st.st_mode);
    usb_ = device_ && ::major(st.st_rdev) == kUsbCharMajor;
    return true;
  }

  uint8_t current_status() {
    if (!device_) return printer_status::kReady;
    int port = 0;
    if (::ioctl(fd_, LPGETSTATUS, &port) == 0) {
      auto p = static_cast<uint8_t>(port);
      return usb_ ? bios_status_from_usb_port(p) : bios_status_from_port(p);
    }
    // A character device that is no printer port (a serial line, /dev/null) takes the bytes.
    return errno == ENOTTY || errno == EINVAL ? printer_status::kReady : printer_status::kNotReady;
  }

  bool parent_is_directory() const {
    std::error_code ec;
    std::filesystem::path parent = path_.parent_path();
    return std::filesystem::is_directory(parent.empty() ? "." : parent, ec);
  }

  void close_fd() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  std::filesystem::path path_;
  bool may_create_;
  int fd_ = -1;
  bool device_ = false;
  bool usb_ = false;
  bool started_ = false;
  bool failed_ = false;
};

// "|command": the bytes go to the standard input of /bin/sh -c command.
class PipeSink : public PrinterSink {
 public:
  explicit PipeSink(std::string command) : command_(std::move(command)) {}
  ~PipeSink() override { finish(); }

  bool open() override {
    if (!started_) {
      started_ = true;
      failed_ = false;
      spawn();
    }
    return true;
  }

  bool write(std::string_view bytes) override {
    if (failed_) return false;
    if (pid_ < 0 && !spawn()) failed_ = true;
    if (!failed_) {
      // A command that has gone away must not take the program with it:
      // the write then fails with EPIPE instead.
      struct sigaction ignore{}, previous{};
      ignore.sa_handler = SIG_IGN;
      sigemptyset(&ignore.sa_mask);
      ::sigaction(SIGPIPE, &ignore, &previous);
      if (!write_all(fd_, bytes)) failed_ = true;
      ::sigaction(SIGPIPE, &previous, nullptr);
    }
    return !failed_;
  }

  bool close() override {
    bool ok = !failed_ && finish();
    started_ = false;
    failed_ = false;
    return ok;
  }

  uint8_t status() override {
    if (pid_ >= 0) return printer_status::kReady;
    if (!runnable()) return printer_status::kNotReady;
    if (!started_) return ::access("/bin/sh", X_OK) == 0 ? printer_status::kReady : printer_status::kNotReady;
    return spawn() ? printer_status::kReady : printer_status::kNotReady;
  }

 private:
  bool runnable() const { return command_.find_first_not_of(" \t") != std::string::npos; }

  bool spawn() {
    if (!runnable()) return false;
    int p[2];
    if (::pipe2(p, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_adddup2(&actions, p[0], 0);
    // The command's own output would land on the program's screen.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    sigset_t none, pipe_only;
    sigemptyset(&none);
    sigemptyset(&pipe_only);
    sigaddset(&pipe_only, SIGPIPE);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &pipe_only);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const char* argv[] = {"sh", "-c", command_.c_str(), nullptr};
    pid_t pid = -1;
    int rc = ::posix_spawn(&pid, "/bin/sh", &actions, &attr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(p[0]);
    if (rc != 0) {
      ::close(p[1]);
      return false;
    }
    pid_ = pid;
    fd_ = p[1];
    return true;
  }

  // Ends the input and waits for the command; true when it exited with 0.
  bool finish() {
    if (pid_ < 0) return true;
    bool ok = ::close(fd_) == 0;
    fd_ = -1;
    int status = 0;
    pid_t r;
    do r = ::waitpid(pid_, &status, 0);
    while (r < 0 && errno == EINTR);
    pid_ = -1;
    return ok && r > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  std::string command_;
  pid_t pid_ = -1;
  int fd_ = -1;
  bool started_ = false;
  bool failed_ = false;
};

}  // namespace

std::unique_ptr<PrinterSink> make_printer_sink(const std::string& setting, const std::filesystem::path& dir) {
  if (setting.empty()) return std::make_unique<PathSink>(dir / "LPT1.PRN", true);
  if (setting[0] == '|') return std::make_unique<PipeSink>(setting.substr(1));
  // A missing device node is a printer switched off, not a file to create.
  bool is_device_path = setting.rfind("/dev/", 0) == 0;
  return std::make_unique<PathSink>(dir / setting, !is_device_path);
}

FileStatus Printer::open() {
  if (open_) return file_status::kOther;
  if (!sink_->open()) return file_status::kPermanent;
  open_ = true;
  failed_ = false;
  error_ = 0;
  pending_.clear();
  return file_status::kOk;
}

bool Printer::flush() {
  if (!failed_ && !pending_.empty()) {
    errno = 0;
    if (!sink_->write(pending_)) {
      failed_ = true;
      error_ = errno ? errno : EIO;
    }
  }
  pending_.clear();
  return !failed_;
}

FileStatus Printer::queue(std::string_view bytes) {
  if (failed_) return file_status::kWriteFailed;
  pending_.append(bytes);
  if (pending_.size() >= kPiece && !flush()) return file_status::kWriteFailed;
  return file_status::kOk;
}

FileStatus Printer::write_line(std::string_view text, int advance) {
  if (!open_) return file_status::kNotOpen;
  if (failed_) return file_status::kWriteFailed;
  pending_.append(static_cast<std::size_t>(advance > 0 ? advance : 0), '\n');
  pending_.append(text);
  return queue("\r");
}

FileStatus Printer::write_line_before_advance(std::string_view text, int advance) {
  if (!open_) return file_status::kNotOpen;
  if (failed_) return file_status::kWriteFailed;
  pending_.append(text);
  pending_ += '\r';
  return queue(std::string(static_cast<std::size_t>(advance > 0 ? advance : 0), '\n'));
}

FileStatus Printer::close() {
  if (!open_) return file_status::kNotOpen;
  open_ = false;
  const bool sent = flush();
  errno = 0;
  const bool closed = sink_->close();
  if (sent && !closed) error_ = errno ? errno : EIO;
  return sent && closed ? file_status::kOk : file_status::kWriteFailed;
}

}  // namespace pc
