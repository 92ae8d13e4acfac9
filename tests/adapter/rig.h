// An adapter on a headless machine with the library module registered, the
// texts shown in the message line recorded as they appear, and helpers for
// small masks and keys.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "adapter/adapter.h"
#include "adapter/formdlg_module.h"
#include "formlib/library.h"
#include "formlib/mask_builder.h"
#include "platform/cp437.h"
#include "platform/headless.h"

namespace adapter::test {

// Records every new text of the bottom screen line seen before a wait.
class MessageHost : public pc::HeadlessHost {
 public:
  std::vector<std::string> messages;
  std::vector<uint8_t> message_attrs;  // of the first cell, with each message
  std::function<void(const pc::Machine&)> probe;  // runs at every wait

  void present(const pc::Machine& m) override {
    HeadlessHost::present(m);
    const pc::Display& d = m.display();
    std::string line;
    for (int c = 0; c < pc::kCols; ++c) line += static_cast<char>(d.char_at(d.displayed_page(), 24, c));
    line = pc::utf8_from_cp437(line);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (!line.empty() && (messages.empty() || messages.back() != line)) {
      messages.push_back(line);
      message_attrs.push_back(d.attr_at(d.displayed_page(), 24, 0));
    }
    if (probe) probe(m);
  }
};

// Key presses as the keyboard delivers them.
inline pc::Key ext(uint8_t scan, uint8_t shift = 0) { return pc::Key{0, scan, shift}; }
inline pc::Key alt_letter(char letter) { return pc::Key{0, pc::letter_scan(letter), pc::shift::kAlt}; }
inline const pc::Key kEnter{13, 0x1C, 0};
inline const pc::Key kEsc{27, 0x01, 0};

class Rig {
 public:
  explicit Rig(std::vector<std::string> environment = {}) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "adapter-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("no temporary directory");
    dir = tmpl;
    machine = std::make_unique<pc::Machine>(host, dir, std::move(environment));
    // As in a terminal, the text forms: no mouse pointer drawn into the screens compared here.
    machine->display().set_adapter(pc::VideoAdapter::None);
    register_formdlg(machine->modules());
    lib = std::make_unique<fd::FormLibrary>(*machine);
    a = std::make_unique<Adapter>(*lib);
  }
  ~Rig() {
    a.reset();
    lib.reset();
    machine.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  MessageHost host;
  std::filesystem::path dir;
  std::unique_ptr<pc::Machine> machine;
  std::unique_ptr<fd::FormLibrary> lib;
  std::unique_ptr<Adapter> a;

  Adapter& ad() { return *a; }
  pc::Machine& m() { return *machine; }

  // Places `image` in zone `zone` at `position` and draws it.
  void open(int zone, std::string_view name, std::string_view position, const std::vector<uint8_t>& image,
            bool show = true) {
    a->zone_number.set_value(zone);
    a->mask_name_in.set(name);
    a->position_in = fd::Position(position);
    a->tmopenzone(image);
    if (show) a->tmshowform();
  }

  // Row `row` (from 0) of display page `page`, as UTF-8 without trailing spaces.
  std::string row(int row, int page = -1) const {
    const pc::Display& d = machine->display();
    if (page < 0) page = d.displayed_page();
    std::string line;
    for (int c = 0; c < pc::kCols; ++c) line += static_cast<char>(d.char_at(page, row, c));
    line = pc::utf8_from_cp437(line);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
  }
  uint8_t attr(int row, int col, int page = 0) const { return machine->display().attr_at(page, row, col); }

  // Keys for messages: each arrives in a wait of its own, after the message is up.
  void answer(int count = 1, pc::Key key = kEnter) {
    for (int i = 0; i < count; ++i) {
      host.pause(1);
      host.key(key);
    }
  }

  bool shown(std::string_view utf8) const {
    for (const std::string& m : host.messages)
      if (m.find(utf8) != std::string::npos) return true;
    return false;
  }
};

// Records each call of the help program.
struct HelpCalls {
  std::vector<std::string> blocks;
};
class FakeHelp : public pc::Module {
 public:
  explicit FakeHelp(HelpCalls& calls) : calls_(calls) {}
  int call(pc::Machine&, std::span<const pc::ModuleArg> args) override {
    calls_.blocks.emplace_back(reinterpret_cast<const char*>(args[0].data()), args[0].size());
    return 0;
  }

 private:
  HelpCalls& calls_;
};

// A small window: `rows` x `cols`, drawn and filled in `colour`, no frame.
inline fd::MaskBuilder window(int rows, int cols, uint8_t colour = 0x70) {
  return fd::MaskBuilder(rows, cols, fd::box_flag::kFilled, colour);
}

// An image of exactly `length` bytes (no trailing spaces): a valid mask
// followed by filler the walker never reaches.
inline std::vector<uint8_t> image_of_length(std::size_t length, uint8_t filler = 'x') {
  std::vector<uint8_t> image = window(2, 10).end();
  image.resize(length, filler);
  return image;
}

}  // namespace adapter::test
