// A started library on a headless machine, one mask on the screen, and a
// small key-script language for driving field entry:
//   plain characters are typed; <Name> is a key, <S-Name> the same with Shift;
//   <pause> lets one hundredth pass before the following keys arrive.
// Keys: Home End Left Right Up Down PgUp PgDn Ins Del BS Enter Esc Tab Break
//       C-Left C-Right C-Home C-End C-PgUp C-PgDn C-Ins C-BS F1 F5 A-X
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "formlib/library.h"
#include "platform/headless.h"
#include "tests/formlib/mask_bytes.h"

namespace fd::test {

// Calls back at every wait, so a test can look at the screen mid-entry.
class RecordingHost : public pc::HeadlessHost {
 public:
  std::function<void()> on_wait;
  void wait(pc::Machine& machine, std::optional<uint64_t> deadline) override {
    if (on_wait) on_wait();
    HeadlessHost::wait(machine, deadline);
  }
};

struct NamedKey {
  std::string_view name;
  uint8_t ch, scan;
};

inline constexpr NamedKey kKeys[] = {
    {"Home", 0, 0x47},   {"End", 0, 0x4F},     {"Left", 0, 0x4B},    {"Right", 0, 0x4D},
    {"Up", 0, 0x48},     {"Down", 0, 0x50},    {"PgUp", 0, 0x49},    {"PgDn", 0, 0x51},
    {"Ins", 0, 0x52},    {"Del", 0, 0x53},     {"BS", 8, 0x0E},      {"Enter", 13, 0x1C},
    {"Esc", 27, 0x01},   {"Tab", 9, 0x0F},     {"Break", 0, 0},      {"C-Left", 0, 0x73},
    {"C-Right", 0, 0x74}, {"C-Home", 0, 0x77}, {"C-End", 0, 0x75},   {"C-PgUp", 0, 0x84},
    {"C-PgDn", 0, 0x76}, {"C-Ins", 0, 0x92},   {"C-BS", 127, 0x0E},  {"F1", 0, 0x3B},
    {"F5", 0, 0x3F},     {"A-X", 0, 0x2D},     {"GreyEnd", 0xE0, 0x4F},
};

struct EntryResult {
  std::string status;
  std::string function;
  int cursor = 0;
  std::string mouse;
  char type = ' ';
};

class Rig {
 public:
  explicit Rig(std::string_view options = "1110") {
    Status s;
    OptionFlags o(options);
    lib.formdlg(s, o);
    if (!s.ok()) throw std::runtime_error("formdlg failed");
  }

  RecordingHost host;
  pc::Machine machine{host, std::filesystem::temp_directory_path(), {}};
  FormLibrary lib{machine};
  std::vector<uint8_t> mask;
  Position window{"0101"};

  // Draws `bytes` (header and records, the end marker added) at the window position.
  void show(Bytes bytes) {
    bytes.end();
    mask = bytes.padded();
    Status s;
    lib.fdshowform(s, window, mask);
    if (!s.ok()) throw std::runtime_error("fdshowform failed");
  }

  void keys(std::string_view script) {
    for (std::size_t i = 0; i < script.size(); ++i) {
      if (script[i] != '<') {
        host.type(script.substr(i, 1));
        continue;
      }
      std::size_t close = script.find('>', i);
      std::string_view name = script.substr(i + 1, close - i - 1);
      i = close;
      if (name == "pause") {
        host.pause(1);
        continue;
      }
      uint8_t shift = 0;
      if (name.starts_with("S-")) {
        shift = pc::shift::kLeftShift;
        name.remove_prefix(2);
      }
      const NamedKey* k = nullptr;
      for (const NamedKey& nk : kKeys)
        if (nk.name == name) k = &nk;
      if (!k) throw std::invalid_argument("unknown key " + std::string(name));
      host.key(k->ch, k->scan, shift);
    }
  }

  void set_overwrite(bool on) { machine.keyboard().set_shift_state(on ? pc::shift::kInsert : 0); }
  bool overwrite() const { return machine.keyboard().insert_toggle(); }

  EntryResult entry(std::string_view name, int cursor = 0, std::string_view limit = "0000") {
    Status s;
    FunctionCode fc;
    CursorOffset off;
    off.set_value(cursor);
    ObjectType type;
    lib.fduserentry(s, WaitLimit(limit), window, mask, ObjectName(name), fc, mouse_position, off, type);
    return {s.str(), fc.str(), static_cast<int>(off.value()), mouse_position.str(), type[0]};
  }
  // Runs the script into the entry; a short waiting limit ends it with "09"
  // once the script is used up.
  EntryResult run(std::string_view name, std::string_view script, int cursor = 0) {
    keys(script);
    return entry(name, cursor, "0005");
  }

  // The content of the first field, check box or button named `name`.
  std::string content(std::string_view name) const {
    MaskWalker w(mask);
    Record r;
    while (w.next(r)) {
      if (!r.is_object() || std::string_view(reinterpret_cast<const char*>(&mask[r.name_at]), r.name_len) != name)
        continue;
      if (r.kind == RecordKind::Check) return std::string(1, static_cast<char>(mask[r.state_at]));
      return std::string(reinterpret_cast<const char*>(&mask[r.content_at]), r.content_len);
    }
    throw std::invalid_argument("no object " + std::string(name));
  }

  // Screen text of `len` cells from (row, col), both from 1.
  std::string screen(int row, int col, int len) const {
    std::string out;
    for (int i = 0; i < len; ++i) out += static_cast<char>(char_at(row, col + i));
    return out;
  }
  uint8_t char_at(int row, int col) const {
    const pc::Display& d = machine.display();
    return d.char_at(d.displayed_page(), row - 1, col - 1);
  }
  uint8_t attr_at(int row, int col) const {
    const pc::Display& d = machine.display();
    return d.attr_at(d.displayed_page(), row - 1, col - 1);
  }

  Position mouse_position{"0000"};
};

}  // namespace fd::test
