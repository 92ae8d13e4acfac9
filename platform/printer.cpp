#include "platform/printer.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/error_text.h"

extern char** environ;

namespace pc {

constexpr int kPauseMs = 20;  // the longest a stalled target is waited for between two questions

bool PrinterSink::pause(int fd, short events) {
  // Back at once when the target is ready; the question comes either way,
  // as a device that takes no data may still say it is ready.
  pollfd p{fd, events, 0};
  ::poll(&p, fd >= 0 ? 1 : 0, kPauseMs);
  if (!keep_waiting_ || keep_waiting_()) return true;
  errno = ECANCELED;
  return false;
}

bool PrinterSink::send(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EAGAIN) {
      if (!pause(fd, POLLOUT)) return false;
    } else if (n == 0 || errno != EINTR) {
      if (n == 0) errno = EIO;
      return false;
    }
  }
  return true;
}

namespace {

constexpr unsigned kUsbCharMajor = 180;  // usblp: /dev/usb/lp*
constexpr const char* kTakesNothing = "nimmt keine Daten an";

// A printer device or a file. Which one is decided when the target opens.
// A print into a file that fails leaves the file as it was before it.
class PathSink : public PrinterSink {
 public:
  PathSink(std::filesystem::path path, bool may_create, std::string shown)
      : path_(std::move(path)), may_create_(may_create), shown_(std::move(shown)) {}
  ~PathSink() override {
    if (started_) roll_back();  // the program ends in the middle of a print
    close_fd();
  }

  bool open() override {
    if (!started_) {
      started_ = true;
      failed_ = false;
      why_.clear();
      open_target(may_create_);
    }
    return true;
  }

  bool write(std::string_view bytes) override {
    if (failed_) return false;
    if (fd_ < 0 && !open_target(may_create_)) failed_ = true;
    if (!failed_ && !send(fd_, bytes)) {
      failed_ = true;
      if (errno == ECANCELED) why_ = kTakesNothing;
    }
    return !failed_;
  }

  bool close() override {
    bool ok = !failed_;
    if (!ok) roll_back();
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

  std::string target() const override { return shown_; }
  std::string failure() const override {
    if (!why_.empty()) return why_;
    return open_error_ ? error_text(open_error_) : std::string();
  }

 private:
  bool open_target(bool create) {
    fail_writes_past_size_limit();  // a print file at the limit fails its write
    fail_writes_into_closed_pipes();  // a FIFO whose reader went
    // Non-blocking, so that neither opening a printer port nor a write into
    // a target that takes nothing hangs the program.
    int flags = O_WRONLY | O_APPEND | O_NOCTTY | O_NONBLOCK | O_CLOEXEC | (create ? O_CREAT : 0);
    int fd = ::open(path_.c_str(), flags, 0600);
    struct stat st;
    if (fd >= 0 && ::fstat(fd, &st) != 0) {
      const int e = errno;
      ::close(fd);
      errno = e;
      fd = -1;
    }
    if (fd < 0) {
      open_error_ = errno;
      return false;
    }
    open_error_ = 0;
    fd_ = fd;
    device_ = S_ISCHR(st.st_mode);
    usb_ = device_ && ::major(st.st_rdev) == kUsbCharMajor;
    mark_ = S_ISREG(st.st_mode) ? st.st_size : -1;
    return true;
  }

  // Cuts a print file back to its length before this print.
  void roll_back() {
    if (fd_ >= 0 && mark_ >= 0) (void)::ftruncate(fd_, mark_);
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
  std::string shown_;
  int fd_ = -1;
  bool device_ = false;
  bool usb_ = false;
  off_t mark_ = -1;  // a print file's length when the print started
  bool started_ = false;
  bool failed_ = false;
  int open_error_ = 0;
  std::string why_;
};

// "|command": the bytes go to the standard input of /bin/sh -c command, run
// in a process group of its own, so that a print given up ends all of it.
class PipeSink : public PrinterSink {
 public:
  explicit PipeSink(std::string command) : command_(std::move(command)) {}
  ~PipeSink() override { end_command(); }

  bool open() override {
    if (!started_) {
      started_ = true;
      failed_ = false;
      why_.clear();
      spawn();
    }
    return true;
  }

  bool write(std::string_view bytes) override {
    if (failed_) return false;
    if (pid_ < 0 && !spawn()) failed_ = true;
    if (!failed_ && !send(fd_, bytes)) {
      failed_ = true;
      // Given up: the command gets no end of its input that it could take for a whole job.
      if (errno == ECANCELED) {
        why_ = "Befehl nimmt keine Daten an";
        end_command();
      }
    }
    return !failed_;
  }

  bool close() override {
    const int e = errno;  // the exit status says more than what waiting left in errno
    bool ok = finish() && !failed_;
    errno = e;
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

  std::string target() const override { return "|" + command_; }
  std::string failure() const override {
    if (!why_.empty()) return why_;
    if (!runnable()) return "kein Befehl";
    if (WIFSIGNALED(exit_status_)) return "Befehl durch Signal " + std::to_string(WTERMSIG(exit_status_)) + " beendet";
    if (!WIFEXITED(exit_status_) || WEXITSTATUS(exit_status_) == 0) return {};
    const int code = WEXITSTATUS(exit_status_);
    // The shell's own codes for a command it could not start.
    if (code == 127) return "Befehl nicht gefunden (Status 127)";
    if (code == 126) return "Befehl nicht ausführbar (Status 126)";
    return "Befehl endete mit Status " + std::to_string(code);
  }

 private:
  bool runnable() const { return command_.find_first_not_of(" \t") != std::string::npos; }

  bool spawn() {
    if (!runnable()) return false;
    fail_writes_into_closed_pipes();  // a command that has gone away fails the write with EPIPE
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
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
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
    ::fcntl(p[1], F_SETFL, O_NONBLOCK);
    pid_ = pid;
    fd_ = p[1];
    exit_status_ = 0;
    return true;
  }

  void close_input() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  // The command has ended (its status kept) or is gone.
  bool reaped(int options) {
    int status = 0;
    pid_t r;
    do r = ::waitpid(pid_, &status, options);
    while (r < 0 && errno == EINTR);
    if (r == 0) return false;
    if (r == pid_) exit_status_ = status;
    pid_ = -1;
    return true;
  }

  // Ends the input and waits for the command; true when it exited with 0.
  // A command that does not end holds the print until it is given up.
  bool finish() {
    if (pid_ < 0) return why_.empty();
    close_input();
    // Readable once the command has ended; without one, pauses just take their time.
    const int ended = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    bool given_up = false;
    while (!given_up && !reaped(WNOHANG)) given_up = !pause(ended, POLLIN);
    if (ended >= 0) ::close(ended);
    if (given_up) {
      why_ = "Befehl endet nicht";
      end_command();
      return false;
    }
    return WIFEXITED(exit_status_) && WEXITSTATUS(exit_status_) == 0;
  }

  // Ends the command's process group: politely, and after half a second for good.
  void end_command() {
    close_input();
    if (pid_ < 0) return;
    ::kill(-pid_, SIGTERM);
    for (int i = 0; i < 25 && !reaped(WNOHANG); ++i) ::poll(nullptr, 0, kPauseMs);
    if (pid_ < 0) return;
    ::kill(-pid_, SIGKILL);
    reaped(0);
  }

  std::string command_;
  pid_t pid_ = -1;
  int fd_ = -1;
  int exit_status_ = 0;
  bool started_ = false;
  bool failed_ = false;
  std::string why_;
};

// How the default print file is named in messages: as the user finds it
// from the current directory.
std::string shown_name(const std::filesystem::path& file) {
  std::error_code ec;
  const std::filesystem::path here = std::filesystem::current_path(ec);
  if (!ec) {
    const std::filesystem::path rel = file.lexically_proximate(here);
    if (!rel.empty() && *rel.begin() != "..") return rel.string();
  }
  return file.string();
}

}  // namespace

std::unique_ptr<PrinterSink> make_printer_sink(const std::string& setting, const std::filesystem::path& dir) {
  if (setting.empty()) {
    const std::filesystem::path file = dir / "LPT1.PRN";
    return std::make_unique<PathSink>(file, true, shown_name(file));
  }
  if (setting[0] == '|') return std::make_unique<PipeSink>(setting.substr(1));
  // A missing device node is a printer switched off, not a file to create.
  bool is_device_path = setting.rfind("/dev/", 0) == 0;
  return std::make_unique<PathSink>(dir / setting, !is_device_path, setting);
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

std::string Printer::failure_text() const {
  const std::string why = sink_->failure();
  return why.empty() ? error_text(error_) : why;
}

std::string Printer::not_ready_text(uint8_t status) const {
  std::string why = sink_->failure();
  if (!why.empty()) return why;
  if (status & 0x20) return "kein Papier";
  if (!(status & 0x10)) return "nicht angewählt";
  return {};
}

}  // namespace pc
