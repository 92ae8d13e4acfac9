#include "platform/terminal/terminal_host.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "platform/fd_write.h"
#include "platform/program_run.h"
#include "platform/system_clock.h"
#include "platform/terminal/output_writer.h"
#include "platform/terminal/terminfo.h"
#include "platform/terminal/tty.h"

namespace term {

namespace {

constexpr const char* kMouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
constexpr const char* kMouseOff = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";

bool is_alt_x(const pc::Key& key) { return key.ch == 0 && key.scan == 0x2D; }

uint64_t now_ms(std::chrono::steady_clock::time_point start) {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

bool terminal_size(int fd, int& rows, int& cols) {
  winsize ws{};
  if (ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return false;
  rows = ws.ws_row;
  cols = ws.ws_col;
  return true;
}

}  // namespace

int esc_delay_from(const char* value) {
  if (value == nullptr || *value == '\0') return 50;
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(value, &end, 10);
  if (errno != 0 || *end != '\0' || v < 0 || v > 10000) return 50;
  return static_cast<int>(v);
}

struct TerminalHost::Impl {
  Impl(int in, int out, const TerminalOptions& options)
      : in_fd(in), out_fd(out), decoder(options.esc_delay_ms), start(std::chrono::steady_clock::now()) {}

  int in_fd, out_fd;
  InputDecoder decoder;
  std::chrono::steady_clock::time_point start;
  std::size_t mark = 0;  // undo stack depth before this host
  bool restored = false;
  Caps caps;
  ColorMode mode = ColorMode::None;
  termios saved_modes{}, raw_modes{};
  bool have_modes = false;
  std::string enter, leave;  // what switches the terminal's modes on (start, resume) and off (suspend, end)
  std::unique_ptr<OutputWriter> writer;
  std::unique_ptr<ScreenView> view;
  std::vector<Decoded> decoded;
  bool gone = false;  // the terminal hung up

  void send(std::string_view bytes) {
    if (!gone && !pc::write_all(out_fd, bytes)) gone = true;  // noticed at the next wait
  }

  void start_terminal(const TerminalOptions& options, const termios* saved) {
    caps = read_caps(options.term_type);
    if (!options.no_color && !caps.setaf.empty() && !caps.setab.empty()) {
      if (caps.colors >= 16) mode = ColorMode::Sixteen;
      else if (caps.colors >= 8) mode = ColorMode::Eight;
    }
    const char* type = options.term_type.empty() ? std::getenv("TERM") : options.term_type.c_str();
    ask_for_whole_screen(type);
    if (saved) {
      saved_modes = *saved;
      have_modes = true;
      // Raw: no signals from keys (Ctrl+C reaches the decoder), Enter as CR,
      // no output processing (a line feed only moves down).
      raw_modes = *saved;
      raw_modes.c_lflag &= ~(ICANON | ECHO | ISIG | IEXTEN);
      raw_modes.c_iflag &= ~(IXON | ICRNL | INLCR | IGNCR | BRKINT | PARMRK | ISTRIP);
      raw_modes.c_oflag &= ~OPOST;
      raw_modes.c_cflag |= CS8;
      raw_modes.c_cc[VMIN] = 1;
      raw_modes.c_cc[VTIME] = 0;
      tcsetattr(out_fd, TCSAFLUSH, &raw_modes);
    }
    enter = caps.smcup + caps.rmam + kMouseOn;
    leave = std::string(kMouseOff) + caps.sgr0 + caps.cnorm + (caps.Ss.empty() ? "" : caps.Se) + caps.smam + caps.rmcup;
    send(enter);
    tty::push_write(out_fd, leave);
    writer = std::make_unique<OutputWriter>(caps, mode, [this](std::string_view bytes) { send(bytes); });
    view = std::make_unique<ScreenView>(*writer, mode);
    update_size();
  }

  void update_size() {
    int rows = pc::kRows, cols = pc::kCols;
    terminal_size(out_fd, rows, cols);
    if (rows != view->rows() || cols != view->cols() || !sized) writer->resize(rows, cols);
    sized = true;
    view->resize(rows, cols);
    note_granted(rows, cols);
  }
  bool sized = false;

  // The terminal did as asked: it gets its own size back at the end.
  void note_granted(int rows, int cols) {
    if (!asked_rows || rows != asked_rows || cols != asked_cols) return;
    tty::push_write(out_fd, "\x1b[8;" + std::to_string(found_rows) + ";" + std::to_string(found_cols) + "t");
    asked_rows = asked_cols = 0;
  }

  // A terminal window smaller than the screen is asked to grow to it, once:
  // xterm and the terminals that follow it do so (others ignore the request,
  // and the program shows a window onto the screen instead).
  void ask_for_whole_screen(const char* type) {
    if (!type || std::strncmp(type, "xterm", 5) != 0) return;
    if (!terminal_size(out_fd, found_rows, found_cols)) return;
    if (found_rows >= pc::kRows && found_cols >= pc::kCols) return;
    asked_rows = std::max(found_rows, pc::kRows);
    asked_cols = std::max(found_cols, pc::kCols);
    pc::write_all(out_fd, "\x1b[8;" + std::to_string(asked_rows) + ";" + std::to_string(asked_cols) + "t");
  }
  int found_rows = 0, found_cols = 0;  // the size found at start
  int asked_rows = 0, asked_cols = 0;  // the size asked for, until the terminal has it

  void repaint(const pc::Machine* machine) {
    view->invalidate();
    if (machine) view->present(machine->display());
  }

  void suspend() {
    send(leave);
    if (have_modes) tcsetattr(out_fd, TCSADRAIN, &saved_modes);
    tty::stop_self();
    // Continued: the shell may have changed the modes and the screen.
    resume();
  }

  void resume() {
    if (have_modes) tcsetattr(out_fd, TCSADRAIN, &raw_modes);
    send(enter);
    writer->forget();
    update_size();
  }

  void handle_signals(pc::Machine& machine) {
    uint32_t sigs = tty::take_signals();
    if (sigs == 0) return;
    for (int sig : {SIGTERM, SIGHUP, SIGINT})
      if (tty::has(sigs, sig)) throw pc::ProgramEnd{128 + sig};
    if (tty::has(sigs, SIGTSTP)) suspend();
    else if (tty::has(sigs, SIGCONT)) resume();
    if (sigs & ((1u << SIGTSTP) | (1u << SIGCONT) | (1u << SIGWINCH))) {
      update_size();
      repaint(&machine);
    }
  }

  void hang_up() {
    gone = true;
    throw pc::ProgramEnd{128 + SIGHUP};
  }

  uint8_t posted_buttons = 0;  // the buttons of the last mouse report posted

  // Returns whether anything reached the machine.
  bool dispatch(pc::Machine& machine) {
    bool posted = false, refused = false;
    for (const Decoded& d : decoded) {
      switch (d.kind) {
        case Decoded::Kind::Key:
          // While the screen cannot be seen only the key that ends the program gets through.
          if (view->too_small() && !is_alt_x(d.key)) refused = true;
          else {
            machine.post(d.key);
            posted = true;
          }
          break;
        case Decoded::Kind::Mouse: {
          // While the screen cannot be seen only a release gets through, so
          // that no button stays held in the program after the resize back.
          pc::MouseEvent ev = d.mouse;
          if (auto at = view->screen_cell(ev.row, ev.col)) ev.row = at->row, ev.col = at->col;
          else if (ev.buttons != 0 || posted_buttons == 0) break;
          machine.post(ev);
          posted_buttons = ev.buttons;
          posted = true;
          break;
        }
        case Decoded::Kind::Bell: refused = true; break;
        case Decoded::Kind::Suspend:
          suspend();
          repaint(&machine);
          break;
      }
    }
    decoded.clear();
    if (refused) {
      // One bell for a burst of refused keys, at once when nothing else follows.
      writer->ring();
      if (!posted) writer->flush();
    }
    return posted;
  }
};

TerminalHost::TerminalHost(int in_fd, int out_fd, TerminalOptions options)
    : impl_(std::make_unique<Impl>(in_fd, out_fd, options)) {
  impl_->mark = tty::depth();
  try {
    if (options.handle_signals) tty::install_signal_handlers();
    termios saved{};
    bool have = tcgetattr(out_fd, &saved) == 0;
    if (have) tty::push_termios(out_fd, saved);
    impl_->start_terminal(options, have ? &saved : nullptr);
  } catch (...) {
    restore();
    throw;
  }
}

TerminalHost::~TerminalHost() { restore(); }

void TerminalHost::restore() {
  Impl& im = *impl_;
  if (im.restored) return;
  im.restored = true;
  int rows = 0, cols = 0;
  if (!im.gone && terminal_size(im.out_fd, rows, cols)) im.note_granted(rows, cols);  // a resize not yet seen
  tty::unwind(im.mark);
}

ColorMode TerminalHost::color_mode() const { return impl_->mode; }

uint64_t TerminalHost::ticks() { return now_ms(impl_->start) / 10; }

pc::TimeOfDay TerminalHost::time_of_day() { return pc::SystemClock::time_of_day(); }

pc::Date TerminalHost::today() { return pc::SystemClock::today(); }

void TerminalHost::present(const pc::Machine& machine) {
  if (impl_->restored || impl_->gone) return;
  impl_->view->present(machine.display());
}

void TerminalHost::bell() {
  if (impl_->restored || impl_->gone) return;
  impl_->writer->ring();
}

void TerminalHost::wait(pc::Machine& machine, std::optional<uint64_t> deadline) {
  Impl& im = *impl_;
  // No terminal to wait on: a program polling for a key must not spin.
  if (im.restored || im.gone) throw pc::ProgramEnd{128 + SIGHUP};
  if (im.writer->ringing()) im.writer->flush();  // a bell rung since the last picture
  char buf[4096];
  for (;;) {
    im.handle_signals(machine);
    uint64_t now = now_ms(im.start);
    if (auto esc = im.decoder.deadline(); esc && now >= *esc) {
      im.decoder.expire(now, im.decoded);
      if (im.dispatch(machine)) return;
    }
    if (deadline && now / 10 >= *deadline) return;

    // Sleep until input, a signal, the deadline or the decoder's Esc timeout; nothing else is due.
    int timeout = -1;
    auto limit = [&](uint64_t at_ms) {
      uint64_t ms = at_ms > now ? at_ms - now : 0;
      if (ms > 60000) ms = 60000;
      if (timeout < 0 || static_cast<int>(ms) < timeout) timeout = static_cast<int>(ms);
    };
    if (deadline) limit(*deadline * 10);
    if (auto esc = im.decoder.deadline()) limit(*esc);

    pollfd fds[2] = {{im.in_fd, POLLIN, 0}, {tty::wake_fd(), POLLIN, 0}};
    int nfds = fds[1].fd >= 0 ? 2 : 1;
    int r = poll(fds, nfds, timeout);
    if (r < 0) {
      if (errno == EINTR) continue;
      im.hang_up();
    }
    if (r == 0) continue;
    // A signal's byte: the loop's start takes the signal itself.
    if (nfds > 1 && fds[1].revents) tty::drain_wake();
    if (fds[0].revents & POLLIN) {
      ssize_t n = ::read(im.in_fd, buf, sizeof buf);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) im.hang_up();
      im.decoder.feed(std::string_view(buf, static_cast<std::size_t>(n)), now_ms(im.start), im.decoded);
      if (im.dispatch(machine)) return;
    } else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
      im.hang_up();
    }
  }
}

int run_in_terminal(std::function<int(pc::Machine&)> program, const std::filesystem::path& dir) {
  int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    std::fprintf(stderr, "Kein Terminal: das Programm braucht ein Terminal (/dev/tty).\n");
    return 1;
  }
  TerminalOptions options;
  options.esc_delay_ms = esc_delay_from(std::getenv("UEBER_ESCDELAY"));
  const char* no_color = std::getenv("NO_COLOR");
  options.no_color = no_color && *no_color;
  pc::ProgramOutcome outcome;
  try {
    TerminalHost host(fd, fd, options);
    pc::Machine machine(host, dir, pc::process_environment());
    // A terminal cannot redefine glyphs: the library uses its text forms and
    // reads no character shapes, so no console font is loaded (that would be
    // most of the start-up).
    machine.display().set_adapter(pc::VideoAdapter::None);
    outcome = pc::run_program(machine, program);
  } catch (const std::exception& e) {
    outcome.failure = e.what();
  }
  close(fd);
  // The terminal is restored here: messages go to the shell's screen.
  return pc::report(outcome);
}

}  // namespace term
