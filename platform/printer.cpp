// Placeholder until the device, file and pipe sinks land.
#include "platform/printer.h"

#include <fstream>

namespace pc {

namespace {
class FileSink : public PrinterSink {
 public:
  explicit FileSink(std::filesystem::path p) : path_(std::move(p)) {}
  bool open() override { f_.open(path_, std::ios::app | std::ios::binary); return bool(f_); }
  bool write(std::string_view b) override { f_ << b; return bool(f_); }
  bool close() override { f_.close(); return true; }
  uint8_t status() override { return printer_status::kReady; }
 private:
  std::filesystem::path path_;
  std::ofstream f_;
};
}  // namespace

std::unique_ptr<PrinterSink> make_printer_sink(const std::string& setting, const std::filesystem::path& dir) {
  return std::make_unique<FileSink>(setting.empty() ? dir / "LPT1.PRN" : std::filesystem::path(setting));
}

FileStatus Printer::open() {
  if (!sink_->open()) return file_status::kPermanent;
  open_ = true;
  return file_status::kOk;
}

FileStatus Printer::write_line(std::string_view text, int advance) {
  if (!open_) return file_status::kNotOpen;
  std::string out(static_cast<std::size_t>(advance > 0 ? advance : 0), '\n');
  out.append(text);
  out += '\r';
  return sink_->write(out) ? file_status::kOk : file_status::kWriteFailed;
}

FileStatus Printer::close() {
  if (!open_) return file_status::kNotOpen;
  open_ = false;
  return sink_->close() ? file_status::kOk : file_status::kWriteFailed;
}

}  // namespace pc
