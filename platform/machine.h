// The emulated PC that the library, the adapter and the programs run on.
// A front end (Host) shows it to a person or scripts it for tests; the
// machine itself never touches the terminal.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/directory_lock.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/modules.h"
#include "platform/mouse.h"
#include "platform/printer.h"

namespace pc {

struct TimeOfDay {
  uint8_t hours = 0, minutes = 0, seconds = 0, hundredths = 0;
  // ((HH * 60 + MM) * 60 + SS) * 100 + hh
  uint32_t in_hundredths() const {
    return ((hours * 60u + minutes) * 60u + seconds) * 100u + hundredths;
  }
};

struct Date {
  int year = 1994, month = 12, day = 24;
  std::string yymmdd() const;  // six digits
};

// The pointer is over cell (row, col), both from 0, with these buttons held.
// A front end that knows the pointer finer gives its position in the
// driver's pixels too (x 0..639, y 0..199; -1: only the cell is known).
struct MouseEvent {
  int row = 0, col = 0;
  uint8_t buttons = 0;
  int x = -1, y = -1;
  bool operator==(const MouseEvent&) const = default;
};

using InputEvent = std::variant<Key, MouseEvent>;

class Machine;

// A front end: the clock, the way to wait for input, and the view.
class Host {
 public:
  virtual ~Host() = default;
  // Monotonic time in hundredths of a second.
  virtual uint64_t ticks() = 0;
  virtual TimeOfDay time_of_day() = 0;
  virtual Date today() = 0;
  // Blocks until input arrives (posted with Machine::post) or the deadline
  // (in ticks) passes; no deadline: until input. Never spins.
  virtual void wait(Machine& machine, std::optional<uint64_t> deadline) = 0;
  // Shows the displayed page; called before every wait.
  virtual void present(const Machine&) {}
  virtual void bell() {}
};

// Thrown to end the program with an exit code (the run-time's "end program").
// A message (UTF-8) is for the user once the screen is given back.
struct ProgramEnd {
  explicit ProgramEnd(int exit_code = 0, std::string text = {}) : code(exit_code), message(std::move(text)) {}
  int code;
  std::string message;
};

// Exit code of a program ended by a failed data file operation.
inline constexpr int kFileFailureExitCode = 3;

enum class FileOperation { Read, Write };

class Machine {
 public:
  // `dir` is the current directory for data files and LPT1.PRN.
  Machine(Host& host, std::filesystem::path dir, std::vector<std::string> environment);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Display& display() { return display_; }
  const Display& display() const { return display_; }
  Keyboard& keyboard() { return keyboard_; }
  const Keyboard& keyboard() const { return keyboard_; }
  Mouse& mouse() { return mouse_; }
  const Mouse& mouse() const { return mouse_; }
  ModuleRegistry& modules() { return modules_; }
  Printer& printer();
  // Replaces where LPT1 goes (tests capture the printer this way).
  void set_printer_sink(std::unique_ptr<PrinterSink> sink);
  // What the printer does while its target takes nothing: the screen is
  // shown and input is taken as at any wait (a lost terminal ends the
  // program there); Esc or Ctrl+Break answers false, which gives the print
  // up; other keys are dropped, as nothing reads them meanwhile.
  bool printer_may_wait();
  Host& host() { return host_; }

  // Clock.
  uint64_t ticks() { return host_.ticks(); }
  TimeOfDay time_of_day() { return host_.time_of_day(); }
  std::string today_yymmdd() { return host_.today().yymmdd(); }
  void beep();
  uint64_t beeps() const { return beeps_; }

  // Waiting: every polling loop calls this between polls. Returns at once if
  // input is pending, else shows the screen and blocks until input arrives
  // or the deadline (in ticks) passes.
  void wait(std::optional<uint64_t> deadline);
  // A pause that is no wait for input (a delay between two screens): the
  // screen is shown, input arriving meanwhile is kept, and a key typed during
  // it while nothing else is queued is typed ahead: it goes straight into the
  // keyboard buffer, as the PC's keyboard interrupt would put it there.
  void sleep_until(uint64_t deadline);
  // Inside sleep_until: the program pauses rather than waits for input.
  bool sleeping() const { return sleeping_; }
  // Front ends post input here. Input reaches the keyboard buffer and the
  // mouse driver one event per wait, when the program waits again, so that a
  // press and its release are both seen by a poll.
  void post(const InputEvent& event);
  // Shows the displayed page now: for a program that works a while without
  // waiting, such as printing behind a window that must be seen meanwhile.
  void show() { host_.present(*this); }
  bool input_pending() const { return !queue_.empty(); }

  // Environment strings, "NAME=value" as stored.
  const std::vector<std::string>& environment() const { return environment_; }
  std::optional<std::string> getenv(std::string_view name) const;

  // Plain console output through the BIOS teletype on the active page
  // (CR, LF, BEL, backspace and scrolling), and single-keystroke input.
  void console_write(std::string_view cp437_text);
  Key console_read_key();
  const std::string& console_log() const { return console_log_; }

  // Files.
  const std::filesystem::path& directory() const { return dir_; }
  // The data directory's lock, taken at the first call and held as long as
  // the machine lives: whether this program may save there.
  const DirectoryLock& directory_lock();

  // Program end: hooks registered here run once when the program ends
  // (end_program, normal return through run_exit_hooks, or exit()).
  void at_program_end(std::function<void()> hook);
  [[noreturn]] void end_program(int code);
  // The run-time's handling of a failed file operation: the program ends
  // with kFileFailureExitCode and a message naming the file, what failed,
  // the reason (`error` is the system error number) and the file status.
  [[noreturn]] void fail_file(FileOperation operation, std::string_view name, FileStatus status, int error);
  void run_exit_hooks();

 private:
  bool apply_queued();

  Host& host_;
  std::filesystem::path dir_;
  std::vector<std::string> environment_;
  Display display_;
  Keyboard keyboard_;
  Mouse mouse_;
  ModuleRegistry modules_;
  std::unique_ptr<Printer> printer_;
  std::unique_ptr<DirectoryLock> lock_;
  std::deque<InputEvent> queue_;
  std::vector<std::function<void()>> exit_hooks_;
  std::string console_log_;
  uint64_t beeps_ = 0;
  bool sleeping_ = false;
};

// "Die Datei NAME kann nicht gelesen werden: REASON (Dateistatus SS)." (UTF-8)
std::string file_failure_text(FileOperation operation, std::string_view name, FileStatus status, int error);

// Code page 437 upper case (umlauts included), as the country-aware DOS service gives it.
uint8_t cp437_upper(uint8_t c);
void cp437_upper(std::span<uint8_t> text);

}  // namespace pc
