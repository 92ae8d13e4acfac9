#include "platform/machine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/error_text.h"

namespace pc {

namespace {
// exit() from anywhere still runs the program-end hooks of the live machine.
Machine* g_live_machine = nullptr;
bool g_atexit_registered = false;
void run_hooks_at_exit() {
  if (g_live_machine) g_live_machine->run_exit_hooks();
}
}  // namespace

std::string Date::yymmdd() const {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d%02d%02d", (year % 100 + 100) % 100, (month % 100 + 100) % 100, (day % 100 + 100) % 100);
  return buf;
}

Machine::Machine(Host& host, std::filesystem::path dir, std::vector<std::string> environment)
    : host_(host), dir_(std::move(dir)), environment_(std::move(environment)) {
  g_live_machine = this;
  if (!g_atexit_registered) {
    std::atexit(run_hooks_at_exit);
    g_atexit_registered = true;
  }
}

Machine::~Machine() {
  if (g_live_machine == this) g_live_machine = nullptr;
}

Printer& Machine::printer() {
  if (!printer_) set_printer_sink(make_printer_sink(getenv("LPT1").value_or(""), dir_));
  return *printer_;
}

const DirectoryLock& Machine::directory_lock() {
  if (!lock_) lock_ = std::make_unique<DirectoryLock>(dir_);
  return *lock_;
}

void Machine::set_printer_sink(std::unique_ptr<PrinterSink> sink) {
  sink->set_waiting([this] { return printer_may_wait(); });
  printer_ = std::make_unique<Printer>(std::move(sink));
}

bool Machine::printer_may_wait() {
  constexpr uint64_t kTry = 1;  // hundredths for input between two tries of the target
  wait(ticks() + kTry);
  while (keyboard_.has_key()) {
    const Key k = keyboard_.read();
    const bool ctrl_break = k.ch == 0 && k.scan == 0 && (k.shift & shift::kCtrl);
    if (k.scan == scan::kEsc || ctrl_break) return false;
  }
  return true;
}

void Machine::beep() {
  ++beeps_;
  host_.bell();
}

bool Machine::apply_queued() {
  // One event per wait: keys that arrive together (a paste, fast typing over
  // a slow line) reach the keyboard buffer one by one as the program asks for
  // them, as a typist's keys would, so that a program discarding typed-ahead
  // keys between two fields loses none of them. One mouse change per wait,
  // too, so that every poll sees each state.
  if (queue_.empty()) return false;
  const InputEvent& ev = queue_.front();
  if (const Key* k = std::get_if<Key>(&ev)) {
    if (!keyboard_.push(*k)) return false;  // buffer full: keep it queued
  } else {
    const MouseEvent& m = std::get<MouseEvent>(ev);
    if (m.x >= 0 && m.y >= 0) mouse_.move_to(m.x, m.y);
    else mouse_.move_to_cell(m.row, m.col);
    mouse_.set_buttons(m.buttons);
  }
  queue_.pop_front();
  return true;
}

void Machine::wait(std::optional<uint64_t> deadline) {
  if (apply_queued()) return;
  if (deadline && host_.ticks() >= *deadline) return;
  host_.present(*this);
  host_.wait(*this, deadline);
  apply_queued();
}

void Machine::sleep_until(uint64_t deadline) {
  sleeping_ = true;
  while (host_.ticks() < deadline) {
    host_.present(*this);
    try {
      host_.wait(*this, deadline);
    } catch (...) {
      sleeping_ = false;
      throw;
    }
  }
  sleeping_ = false;
}

void Machine::post(const InputEvent& event) {
  const Key* key = std::get_if<Key>(&event);
  if (sleeping_ && key && queue_.empty() && keyboard_.push(*key)) return;
  queue_.push_back(event);
}

std::optional<std::string> Machine::getenv(std::string_view name) const {
  for (const auto& s : environment_) {
    auto eq = s.find('=');
    if (eq != std::string::npos && std::string_view(s).substr(0, eq) == name) return s.substr(eq + 1);
  }
  return std::nullopt;
}

void Machine::console_write(std::string_view text) {
  console_log_.append(text);
  Display& d = display_;
  int page = d.active_page();
  auto buf = d.page(page);
  for (unsigned char c : text) {
    CursorPos pos = d.cursor(page);
    // A cursor set beyond the screen writes at its edge, never past the page.
    int row = std::min<int>(pos.row, kRows - 1), col = std::min<int>(pos.col, kCols - 1);
    switch (c) {
      case '\r': col = 0; break;
      case '\n': ++row; break;
      case 0x07: beep(); break;
      case 0x08: if (col > 0) --col; break;
      default:
        if (d.has_text_buffer()) buf[(row * kCols + col) * 2] = c;
        if (++col >= kCols) { col = 0; ++row; }
    }
    if (row >= kRows) {
      // Scroll the page up one line; the new line is blank in light grey.
      if (d.has_text_buffer()) {
        std::copy(buf.begin() + kCols * 2, buf.begin() + kScreenBytes, buf.begin());
        for (int i = (kRows - 1) * kCols * 2; i < kScreenBytes; i += 2) { buf[i] = ' '; buf[i + 1] = 0x07; }
      }
      row = kRows - 1;
    }
    d.set_cursor(page, {static_cast<uint8_t>(row), static_cast<uint8_t>(col)});
  }
}

Key Machine::console_read_key() {
  while (!keyboard_.has_key()) wait(std::nullopt);
  return keyboard_.read();
}

void Machine::at_program_end(std::function<void()> hook) { exit_hooks_.push_back(std::move(hook)); }

void Machine::end_program(int code) {
  run_exit_hooks();
  throw ProgramEnd{code};
}

std::string file_failure_text(FileOperation operation, std::string_view name, FileStatus status, int error) {
  std::string text = "Die Datei " + std::string(name);
  text += operation == FileOperation::Read ? " kann nicht gelesen werden: " : " kann nicht geschrieben werden: ";
  text += error_text(error);
  text += " (Dateistatus " + status.str() + ").";
  return text;
}

void Machine::fail_file(FileOperation operation, std::string_view name, FileStatus status, int error) {
  run_exit_hooks();
  throw ProgramEnd{kFileFailureExitCode, file_failure_text(operation, name, status, error)};
}

void Machine::run_exit_hooks() {
  auto hooks = std::move(exit_hooks_);
  exit_hooks_.clear();
  // The program is ending already: a hook that waits and is told to end the
  // program (a lost terminal, a signal) must not keep the others from running,
  // nor throw out of an exit() handler.
  for (auto& h : hooks) {
    try {
      h();
    } catch (const ProgramEnd&) {
    }
  }
}

uint8_t cp437_upper(uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 0x20);
  switch (c) {
    case 0x81: return 0x9A;  // ü
    case 0x84: return 0x8E;  // ä
    case 0x94: return 0x99;  // ö
    case 0x82: return 0x90;  // é
    case 0x86: return 0x8F;  // å
    case 0x87: return 0x80;  // ç
    case 0x91: return 0x92;  // æ
    case 0xA4: return 0xA5;  // ñ
    default: return c;
  }
}

void cp437_upper(std::span<uint8_t> text) {
  for (auto& c : text) c = cp437_upper(c);
}

}  // namespace pc
