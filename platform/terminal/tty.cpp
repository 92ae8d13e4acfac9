#include "platform/terminal/tty.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "platform/fd_write.h"

namespace term::tty {

namespace {

enum class Kind : uint8_t { Write, Termios, Signal, Call, Defaults };

struct Entry {
  Kind kind = Kind::Write;
  int fd = -1;
  int sig = 0;
  termios tio{};
  struct sigaction action {};
  sigset_t defaults{};  // Defaults: the signals to give their default action back
  void (*orderly)(void*) = nullptr;
  void* arg = nullptr;
  uint8_t len = 0;
  char bytes[255] = {};
};

constexpr std::size_t kCapacity = 48;
std::array<Entry, kCapacity> g_stack;
std::atomic<std::size_t> g_top{0};
// Set while a fatal signal unwinds: orderly calls are no longer safe.
std::atomic<bool> g_in_signal{false};

int g_pipe[2] = {-1, -1};
std::atomic<uint32_t> g_pending{0};
std::atomic<int> g_exit_signals{0};
std::terminate_handler g_previous_terminate = nullptr;
bool g_installed = false;

Entry* push(Kind kind) {
  std::size_t top = g_top.load();
  if (top >= kCapacity) std::abort();  // a programming error: far more modes than anyone switches on
  Entry& e = g_stack[top];
  e = Entry{};
  e.kind = kind;
  return &e;
}

void commit() { g_top.fetch_add(1); }

void set_bytes(Entry& e, std::string_view bytes) {
  e.len = static_cast<uint8_t>(std::min<std::size_t>(bytes.size(), sizeof e.bytes));
  if (e.len) std::memcpy(e.bytes, bytes.data(), e.len);
}

void run(const Entry& e, bool in_signal) {
  switch (e.kind) {
    case Kind::Write: pc::write_all(e.fd, {e.bytes, e.len}); break;
    case Kind::Termios: tcsetattr(e.fd, TCSAFLUSH, &e.tio); break;
    case Kind::Signal: sigaction(e.sig, &e.action, nullptr); break;
    case Kind::Call:
      if (!in_signal) e.orderly(e.arg);
      else pc::write_all(e.fd, {e.bytes, e.len});
      break;
    case Kind::Defaults: {
      struct sigaction dfl {};
      dfl.sa_handler = SIG_DFL;
      sigemptyset(&dfl.sa_mask);
      for (int sig = 1; sig < NSIG; ++sig)
        if (sigismember(&e.defaults, sig) == 1) sigaction(sig, &dfl, nullptr);
      break;
    }
  }
}

void unwind_impl(std::size_t mark, bool in_signal) {
  for (;;) {
    std::size_t top = g_top.load();
    if (top <= mark) return;
    // Pop first: a signal arriving meanwhile does not run the entry twice.
    if (!g_top.compare_exchange_strong(top, top - 1)) continue;
    run(g_stack[top - 1], in_signal);
  }
}

void wake(int sig) {
  g_pending.fetch_or(1u << sig);
  if (g_pipe[1] >= 0) {
    char b = static_cast<char>(sig);
    ssize_t ignored = ::write(g_pipe[1], &b, 1);  // a full pipe already wakes the reader
    (void)ignored;
  }
}

void reraise(int sig) {
  // The stack put the previous handler back; one that ignores a fatal
  // signal would loop forever, so it dies by the default action then.
  struct sigaction current {};
  sigaction(sig, nullptr, &current);
  if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN) {
    signal(sig, SIG_DFL);
  }
  raise(sig);
}

void on_fatal(int sig) {
  g_in_signal.store(true);
  unwind_impl(0, true);
  reraise(sig);  // delivered when this handler returns (the signal is blocked until then)
}

// A write into a closed pipe or past the file size limit fails where it is made.
void on_ignored(int) {}

// Whether a signal's default action ends the process.
bool ends_by_default(int sig) {
  switch (sig) {
    case SIGCHLD: case SIGCONT: case SIGSTOP: case SIGTSTP: case SIGTTIN: case SIGTTOU: case SIGURG: case SIGWINCH:
    case SIGKILL:
      return false;
    default:
      return true;
  }
}

// Every other signal that would end the process with its default action
// (SIGUSR1, SIGALRM, the real-time signals, ...) restores the terminal first;
// one entry gives them all their default back.
void install_the_rest() {
  Entry* e = push(Kind::Defaults);
  sigemptyset(&e->defaults);
  struct sigaction sa {};
  sa.sa_handler = on_fatal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int sig = 1; sig < NSIG; ++sig) {
    struct sigaction current {};
    if (!ends_by_default(sig) || sigaction(sig, nullptr, &current) != 0) continue;  // some are the C library's own
    if ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL) continue;  // handled already
    if (sigaction(sig, &sa, nullptr) == 0) sigaddset(&e->defaults, sig);
  }
  commit();
}

void on_wake(int sig) {
  int saved = errno;
  wake(sig);
  errno = saved;
}

void on_exit_request(int sig) {
  int saved = errno;
  // The first one asks the program to end at its next wait; a second one
  // means it does not wait any more: restore and die by the signal.
  if (g_exit_signals.fetch_add(1) == 0) {
    wake(sig);
    errno = saved;
    return;
  }
  on_fatal(sig);
}

void on_terminate() {
  g_in_signal.store(true);
  unwind_impl(0, true);
  if (g_previous_terminate) g_previous_terminate();
  std::abort();
}

void restore_terminate(void*) {
  std::set_terminate(g_previous_terminate);
  g_installed = false;
}

void unwind_at_exit() { unwind_impl(0, g_in_signal.load()); }

void install(int sig, void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  struct sigaction previous {};
  if (sigaction(sig, &sa, &previous) == 0) push_sigaction(sig, previous);
}

}  // namespace

std::size_t depth() { return g_top.load(); }

void push_write(int fd, std::string_view bytes) {
  Entry* e = push(Kind::Write);
  e->fd = fd;
  set_bytes(*e, bytes);
  commit();
}

void push_termios(int fd, const termios& saved) {
  Entry* e = push(Kind::Termios);
  e->fd = fd;
  e->tio = saved;
  commit();
}

void push_sigaction(int sig, const struct sigaction& previous) {
  Entry* e = push(Kind::Signal);
  e->sig = sig;
  e->action = previous;
  commit();
}

void push_call(void (*orderly)(void*), void* arg, int fd, std::string_view fallback) {
  Entry* e = push(Kind::Call);
  e->orderly = orderly;
  e->arg = arg;
  e->fd = fd;
  set_bytes(*e, fallback);
  commit();
}

void unwind(std::size_t mark) { unwind_impl(mark, g_in_signal.load()); }

void install_signal_handlers() {
  if (g_installed) return;
  g_installed = true;
  static bool once = [] {
    if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) g_pipe[0] = g_pipe[1] = -1;
    std::atexit(unwind_at_exit);  // exit() from anywhere still restores the terminal
    return true;
  }();
  (void)once;
  g_exit_signals.store(0);
  g_previous_terminate = std::set_terminate(on_terminate);
  push_call(restore_terminate, nullptr, -1, {});
  for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGQUIT}) install(sig, on_fatal);
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) install(sig, on_exit_request);
  for (int sig : {SIGWINCH, SIGCONT, SIGTSTP}) install(sig, on_wake);
  for (int sig : {SIGPIPE, SIGXFSZ}) install(sig, on_ignored);
  install_the_rest();
}

int wake_fd() { return g_pipe[0]; }

uint32_t take_signals() { return g_pending.exchange(0); }

void drain_wake() {
  if (g_pipe[0] < 0) return;
  char buf[64];
  while (::read(g_pipe[0], buf, sizeof buf) > 0) {
  }
}

void stop_self() {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  struct sigaction mine {};
  sigaction(SIGTSTP, &dfl, &mine);
  sigset_t set, old;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, &old);
  raise(SIGTSTP);  // stopped here until the shell continues us
  sigprocmask(SIG_SETMASK, &old, nullptr);
  sigaction(SIGTSTP, &mine, nullptr);
}

}  // namespace term::tty
