// The headless machine for tests and benchmarks: scripted keys and mouse
// events, a virtual clock that advances only while the program waits, the
// screen readable as text and attributes, files in a temporary directory and
// the printer captured in memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace pc {

// The program waited for input the script no longer has.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("headless script exhausted while the program waits for input") {}
};

class HeadlessHost : public Host {
 public:
  explicit HeadlessHost(Date date = {}, TimeOfDay start = {10, 0, 0, 0}) : date_(date), start_(start) {}

  // Scripting. Events are due at the script time, which starts at the
  // current virtual time; pause() moves it on.
  void key(Key k) { schedule(k); }
  void key(uint8_t ch, uint8_t scan, uint8_t shift = 0) { schedule(Key{ch, scan, shift}); }
  // Plain characters, already in code page 437; each with its usual scan code.
  void type(std::string_view cp437_text);
  void mouse(int row, int col, uint8_t buttons) { schedule(MouseEvent{row, col, buttons}); }
  // The same in the mouse driver's pixels (x 0..639, y 0..199).
  void mouse_pixel(int x, int y, uint8_t buttons) { schedule(MouseEvent{y / 8, x / 8, buttons, x, y}); }
  // A left click at cell (row, col) from 0: press, then release.
  void click(int row, int col);
  void pause(uint64_t hundredths);
  bool script_empty() const { return script_.empty(); }

  uint64_t ticks() override { return now_; }
  void advance(uint64_t hundredths) { now_ += hundredths; }
  TimeOfDay time_of_day() override;
  Date today() override { return date_; }
  void set_today(Date d) { date_ = d; }
  // Once the script is used up, a program that keeps waiting with deadlines
  // (a blinking cursor) for this long is taken as waiting for input.
  static constexpr uint64_t kIdleLimit = 12000;  // two minutes
  // Shorter for a test that ends in such a wait (a print the printer does not take).
  void set_idle_limit(uint64_t hundredths) { idle_limit_ = hundredths; }
  void wait(Machine& machine, std::optional<uint64_t> deadline) override;
  void present(const Machine&) override { ++presents_; }
  void bell() override { ++bells_; }

  uint64_t bells() const { return bells_; }
  uint64_t presents() const { return presents_; }
  uint64_t waits() const { return waits_; }

 private:
  struct Scheduled {
    uint64_t at;
    InputEvent event;
  };
  void schedule(const InputEvent& ev);

  Date date_;
  TimeOfDay start_;
  uint64_t now_ = 0;
  uint64_t script_time_ = 0;
  std::vector<Scheduled> script_;  // in time order
  std::size_t next_ = 0;
  uint64_t idle_since_ = 0;  // when the last scripted event was posted
  uint64_t idle_limit_ = kIdleLimit;
  uint64_t bells_ = 0, presents_ = 0, waits_ = 0;
};

// Captures everything sent to LPT1.
class MemoryPrinter : public PrinterSink {
 public:
  explicit MemoryPrinter(std::shared_ptr<std::string> out, uint8_t status = printer_status::kReady)
      : out_(std::move(out)), status_(std::make_shared<uint8_t>(status)) {}
  bool open() override { return true; }
  bool write(std::string_view bytes) override { out_->append(bytes); return true; }
  bool close() override { return true; }
  uint8_t status() override { return *status_; }
  std::shared_ptr<uint8_t> status_cell() { return status_; }

 private:
  std::shared_ptr<std::string> out_;
  std::shared_ptr<uint8_t> status_;
};

// A complete headless PC in a fresh temporary directory, removed afterwards,
// or in `shared`, another one's directory, which stays.
// Its display has no EGA/VGA character generator, as a terminal's.
class Headless {
 public:
  explicit Headless(std::vector<std::string> environment = {}, std::filesystem::path shared = {});
  ~Headless();

  HeadlessHost host;
  std::filesystem::path dir;
  std::unique_ptr<Machine> machine;
  std::shared_ptr<std::string> printed = std::make_shared<std::string>();
  void set_printer_status(uint8_t status) { *printer_status_ = status; }

  Machine& m() { return *machine; }
  // Row `row` (from 0) of the displayed page as UTF-8 text.
  std::string row_text(int row) const;
  // The whole displayed page, 25 lines joined by '\n'.
  std::string screen_text() const;
  // A rectangle of the displayed page: text lines, and when `with_attrs`
  // a second block of two-digit hex attributes per cell.
  std::string region(int row, int col, int rows, int cols, bool with_attrs = false) const;
  uint8_t char_at(int row, int col) const;
  uint8_t attr_at(int row, int col) const;

 private:
  std::shared_ptr<uint8_t> printer_status_;
  bool own_dir_ = true;
};

}  // namespace pc
