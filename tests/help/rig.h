// A calling program with the help program registered, on the headless
// machine: its own adapter instance has started the session and names the
// help files as the application does. Every screen shown while the machine
// waits is kept, so tests can look back at what the user saw.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/masks.h"
#include "help/file_cache.h"
#include "help/files.h"
#include "help/module.h"
#include "help/source.h"
#include "tests/adapter/rig.h"

namespace help_test {

using adapter::test::ext;
using adapter::test::kEnter;
using adapter::test::kEsc;

inline const pc::Key kF1 = ext(pc::scan::kF1);
inline const pc::Key kPageUp = ext(pc::scan::kPgUp);
inline const pc::Key kPageDown = ext(0x51);
inline const pc::Key kHome = ext(pc::scan::kHome);
inline const pc::Key kEnd = ext(0x4F);
inline const pc::Key kTab{9, pc::scan::kTab, 0};

using Page = std::array<uint8_t, pc::kScreenBytes>;

struct Seen {
  std::string text;  // 25 lines of UTF-8, '\n' after each
  Page page;
};

class HelpRig : public adapter::test::Rig {
 public:
  std::vector<Seen> seen;

  HelpRig() {
    // Only the current directory: help files installed on this machine play no part.
    help::register_formghlp(m().modules(), *lib, {});
    host.probe = [this](const pc::Machine&) { seen.push_back({screen(), page()}); };
    ad().tmstart();
    ad().help.library.set("ueberhlp.frm");
    ad().help.index.set("ueberref.idd");
    ad().help.program.set("UEBER");
  }

  std::string screen() const {
    std::string s;
    for (int r = 0; r < pc::kRows; ++r) s += row(r) + "\n";
    return s;
  }
  Page page() const {
    Page p{};
    const pc::Display& d = machine->display();
    auto shown = d.page(d.displayed_page());
    std::copy_n(shown.begin(), p.size(), p.begin());
    return p;
  }
  bool saw(std::string_view utf8) const {
    for (const Seen& s : seen)
      if (s.text.find(utf8) != std::string::npos) return true;
    return false;
  }

  // Help files made from `source` in the current directory.
  void write_help(std::string_view source) {
    const help::HelpFiles files = help::compile_help(source, "test.txt");
    std::string error;
    ASSERT_TRUE(help::write_help_files(files, dir / "ueberhlp.frm", dir / "ueberref.idd", error)) << error;
  }
  // The files the build made from the program's own help source.
  void use_built_help() {
    for (const char* name : {"ueberhlp.frm", "ueberref.idd"})
      std::filesystem::copy_file(std::filesystem::path(UEBER_HELP_FILES_DIR) / name, dir / name,
                                 std::filesystem::copy_options::overwrite_existing);
  }

  void open_app(int zone, std::string_view mask, std::string_view position) {
    const auto image = app::mask_catalogue().find(mask);
    ASSERT_TRUE(image) << mask;
    open(zone, mask, position, std::vector<uint8_t>(image->begin(), image->end()));
  }

  // Calls the help program as F1 in a key wait on `mask` would.
  void call_help(std::string_view mask, std::string_view object = "") {
    ad().help.mask_name.set(mask);
    ad().help.object_name.set(object);
    auto* bytes = reinterpret_cast<uint8_t*>(&ad().help);
    const pc::ModuleArg args[] = {pc::ModuleArg(bytes, sizeof(adapter::HelpBlock))};
    ASSERT_TRUE(m().modules().call(m(), adapter::kHelpModule, args));
  }

  // Each key in a wait of its own, so that every screen is shown.
  void keys(std::initializer_list<pc::Key> ks) {
    for (const pc::Key& k : ks) {
      host.pause(1);
      host.key(k);
    }
  }
};

inline std::string file_text(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
inline void write_text(const std::filesystem::path& p, std::string_view bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace help_test
