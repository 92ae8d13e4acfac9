// The printer LPT1: sequential output with line advances and the BIOS status byte.
// Where LPT1 goes is the environment setting LPT1: a printer device, a file,
// or "|command" for a print queue; unset, output is appended to LPT1.PRN.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace pc {

namespace printer_status {
constexpr uint8_t kReady = 0x90;     // not busy, selected
constexpr uint8_t kNotReady = 0x08;  // I/O error, what the BIOS gives for a dead port
}  // namespace printer_status

// Where printer output goes; tests use a memory sink.
// Like the PC's LPT1, opening never fails for a target that is merely not
// ready: status() reports it (and tries the target again), writes fail.
// A target that takes nothing for a while (a FIFO nobody reads, a printer
// that stalls, a print command that does not end) holds the print, not the
// program: between tries the sink asks keep_waiting, whose false gives the
// print up.
class PrinterSink {
 public:
  virtual ~PrinterSink() = default;
  virtual bool open() = 0;
  virtual bool write(std::string_view bytes) = 0;
  virtual bool close() = 0;
  virtual uint8_t status() = 0;
  // The target as the user named it, for messages: "LPT1.PRN", "/dev/usb/lp0", "|lpr".
  virtual std::string target() const { return "LPT1"; }
  // Why the last print or status failed where a system error number does
  // not say it (a command's exit status), in German; empty otherwise.
  virtual std::string failure() const { return {}; }

  // Unset, the sink waits as long as the target takes.
  void set_waiting(std::function<bool()> keep_waiting) { keep_waiting_ = std::move(keep_waiting); }

 protected:
  // One pause of a stalled print: a short while for `fd` to become ready
  // for `events`, then the question; false (errno ECANCELED) gives it up.
  bool pause(int fd, short events);
  // All of `bytes` to a non-blocking descriptor, pausing while it takes nothing.
  bool send(int fd, std::string_view bytes);

 private:
  std::function<bool()> keep_waiting_;
};

// Builds the sink from the LPT1 setting (empty: LPT1.PRN in `dir`).
std::unique_ptr<PrinterSink> make_printer_sink(const std::string& setting, const std::filesystem::path& dir);

// BIOS status from the kernel's printer port status (LPGETSTATUS).
inline uint8_t bios_status_from_port(uint8_t port_status) {
  return static_cast<uint8_t>((port_status & 0xF8) ^ 0x48);
}

// A USB printer reports only paper out, select and error; busy and
// acknowledge read as idle.
inline uint8_t bios_status_from_usb_port(uint8_t port_status) {
  return bios_status_from_port(static_cast<uint8_t>((port_status & 0x38) | 0xC0));
}

// Output is collected and sent in large pieces (at the latest at close), so
// that a print of many forms costs about one write; a failure shows at the
// write or close that sends the piece.
class Printer {
 public:
  explicit Printer(std::unique_ptr<PrinterSink> sink) : sink_(std::move(sink)) {}

  FileStatus open();
  // `advance` line feeds, the text, one carriage return.
  FileStatus write_line(std::string_view text, int advance);
  // The text, one carriage return, then `advance` line feeds (a form's end).
  FileStatus write_line_before_advance(std::string_view text, int advance);
  FileStatus close();
  bool is_open() const { return open_; }
  uint8_t status() { return sink_->status(); }
  PrinterSink& sink() { return *sink_; }
  std::string target() const { return sink_->target(); }
  // The system error number of the last failed write or close, 0 when none failed.
  int error() const { return error_; }
  // Why the last print failed, in German.
  std::string failure_text() const;
  // Why the target is not ready, in German, when more is known than the status byte.
  std::string not_ready_text(uint8_t status) const;

 private:
  static constexpr std::size_t kPiece = 64 * 1024;
  FileStatus queue(std::string_view bytes);
  bool flush();

  std::unique_ptr<PrinterSink> sink_;
  bool open_ = false;
  bool failed_ = false;
  std::string pending_;
  int error_ = 0;
};

}  // namespace pc
