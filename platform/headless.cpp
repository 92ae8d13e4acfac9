/*
 * Runs a machine on scripted input and a virtual clock, so a test never sleeps in real time. Input
 * is queued with due times; when the program waits, the clock jumps to the next event or to the
 * deadline, and a wait that nothing can end throws ScriptExhausted. The wrapper class joins such a
 * host to a machine, a directory and a printer kept in memory, and reads the displayed page back
 * as text.
 */
#include "platform/headless.h"

#include <cstdio>
#include <cstdlib>

#include "platform/cp437.h"

namespace pc {

// The script time is never behind the clock and never moves back, which keeps `script_` in the
// time order wait() relies on.
void HeadlessHost::schedule(const InputEvent& ev) {
  if (script_time_ < now_) script_time_ = now_;
  script_.push_back({script_time_, ev});
}

void HeadlessHost::type(std::string_view text) {
  for (unsigned char c : text) {
    uint8_t shift = (c >= 'A' && c <= 'Z') ? shift::kLeftShift : 0;
    key(Key{c, scan_code_for(c), shift});
  }
}

void HeadlessHost::click(int row, int col) {
  mouse(row, col, button::kLeft);
  mouse(row, col, 0);
}

void HeadlessHost::pause(uint64_t hundredths) {
  if (script_time_ < now_) script_time_ = now_;
  script_time_ += hundredths;
}

TimeOfDay HeadlessHost::time_of_day() {
  // Wraps at midnight, 8640000 hundredths being a day: 8639900 + 150 becomes 50, half a second
  // past. The date does not move on with it.
  uint64_t t = (start_.in_hundredths() + now_) % 8640000;
  TimeOfDay d;
  d.hundredths = static_cast<uint8_t>(t % 100);
  d.seconds = static_cast<uint8_t>(t / 100 % 60);
  d.minutes = static_cast<uint8_t>(t / 6000 % 60);
  d.hours = static_cast<uint8_t>(t / 360000);
  return d;
}

void HeadlessHost::wait(Machine& machine, std::optional<uint64_t> deadline) {
  ++waits_;
  if (next_ < script_.size()) {
    uint64_t due = script_[next_].at;
    // With an event due at 50, a deadline of 80 moves the clock to 50 and posts it; a deadline of
    // 40 moves it to 40 and leaves the event for a later wait.
    if (!deadline || due <= *deadline) {
      if (due > now_) now_ = due;
      while (next_ < script_.size() && script_[next_].at <= now_) machine.post(script_[next_++].event);
      idle_since_ = now_;
      // Posted events stay in the vector until the last one is out, so script_empty() turns true
      // only here.
      if (next_ == script_.size()) {
        script_.clear();
        next_ = 0;
      }
      return;
    }
  }
  if (!deadline || (next_ >= script_.size() && now_ - idle_since_ >= idle_limit_)) throw ScriptExhausted();
  if (*deadline > now_) now_ = *deadline;
}

Headless::Headless(std::vector<std::string> environment, std::filesystem::path shared)
    : dir(std::move(shared)), own_dir_(dir.empty()) {
  if (own_dir_) {
    // mkdtemp writes the final name over the X's, so the string must be writable.
    std::string tmpl = (std::filesystem::temp_directory_path() / "ueber-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot create a temporary directory");
    dir = tmpl;
  }
  machine = std::make_unique<Machine>(host, dir, std::move(environment));
  // As in a terminal, the text forms: tests of the graphic ones ask for a VGA.
  machine->display().set_adapter(VideoAdapter::None);
  // The status cell is taken before the sink is handed over, so that set_printer_status() still
  // reaches it.
  auto sink = std::make_unique<MemoryPrinter>(printed);
  printer_status_ = sink->status_cell();
  machine->set_printer_sink(std::move(sink));
}

Headless::~Headless() {
  // The machine goes before its directory does; the error code keeps a failed removal from
  // throwing out of the destructor.
  machine.reset();
  if (!own_dir_) return;
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

uint8_t Headless::char_at(int row, int col) const {
  const Display& d = machine->display();
  return d.char_at(d.displayed_page(), row, col);
}

uint8_t Headless::attr_at(int row, int col) const {
  const Display& d = machine->display();
  return d.attr_at(d.displayed_page(), row, col);
}

std::string Headless::row_text(int row) const {
  std::string out;
  for (int c = 0; c < kCols; ++c) append_utf8(out, cp437_shown(char_at(row, c)));
  return out;
}

std::string Headless::screen_text() const {
  std::string out;
  for (int r = 0; r < kRows; ++r) {
    if (r) out += '\n';
    out += row_text(r);
  }
  return out;
}

// Cut off at the right and bottom edges only, so `row` and `col` must not be negative.
std::string Headless::region(int row, int col, int rows, int cols, bool with_attrs) const {
  std::string out;
  for (int r = row; r < row + rows && r < kRows; ++r) {
    for (int c = col; c < col + cols && c < kCols; ++c) append_utf8(out, cp437_shown(char_at(r, c)));
    out += '\n';
  }
  if (with_attrs) {
    for (int r = row; r < row + rows && r < kRows; ++r) {
      for (int c = col; c < col + cols && c < kCols; ++c) {
        char buf[4];
        std::snprintf(buf, sizeof buf, "%02X", attr_at(r, c));
        if (c > col) out += ' ';
        out += buf;
      }
      out += '\n';
    }
  }
  return out;
}

}  // namespace pc
