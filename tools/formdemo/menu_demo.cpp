#include "tools/formdemo/menu_demo.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "adapter/screens.h"
#include "adapter/formdlg_module.h"
#include "adapter/mask_library.h"
#include "formlib/mask_builder.h"
#include "platform/cp437.h"

namespace formdemo {
namespace {

using fd::MaskBuilder;

constexpr uint8_t kBar = 0x70, kHotLetter = 0x74;  // red on grey

// A title: a field of its whole word, so that a click anywhere on it opens
// the menu, and over the first letter a field of that letter alone, its hot
// letter for Alt+letter, in a colour of its own.
void title(MaskBuilder& b, int col, std::string_view name, std::string_view word) {
  b.colour(kBar).text_field(1, col, name, word);
  b.colour(kHotLetter).text_field(1, col, name, word.substr(0, 1));
}

// The bar, a plain line under it, and a field to type into.
std::vector<uint8_t> bar_mask() {
  MaskBuilder b(25, 80, 0x40, kBar);
  title(b, 3, "_datei", "Datei");
  title(b, 12, "_bearb", "Bearbeiten");
  title(b, 26, "_hilfe", "Hilfe");
  b.colour(kBar);
  b.text(1, 66, "Alt+X: Ende");
  b.text(2, 1, fd::horizontal_rule(80));
  b.text(5, 5, "Maus auf einen Titel oder Alt+Buchstabe \u00f6ffnet ein Men\u00fc;");
  b.text(6, 5, "\u2191\u2193 Pos1 Ende w\u00e4hlen, \u2190\u2192 Nachbarmen\u00fc, Enter/Buchstabe nimmt, Esc schlie\u00dft.");
  b.text(9, 5, "Eingabe:");
  b.text(11, 5, "Gew\u00e4hlt:");
  b.colour(0x30).text_field(9, 15, "F010", 30);
  b.colour(0x70).text_field(11, 15, "F020", 50);
  return b.end();
}

std::vector<uint8_t> pulldown(const std::vector<std::pair<std::string, std::string>>& items) {
  int width = 4;
  for (const auto& [name, label] : items) width = std::max(width, static_cast<int>(label.size()) + 4);
  MaskBuilder m(static_cast<int>(items.size()) + 2, width, 0x41, 0x30, fd::kSingleFrame);
  int row = 2;
  m.colour(0x30);
  for (const auto& [name, label] : items) {
    std::string text = fd::mask_text(label);
    text.resize(static_cast<std::size_t>(width - 2), ' ');
    m.text_field(row++, 2, name, pc::utf8_from_cp437(text));
  }
  return m.end();
}

bool write_menus(const std::filesystem::path& path) {
  const std::vector<std::pair<std::string, std::vector<uint8_t>>> menus = {
      {"_datei", pulldown({{"#F2", "Neu"}, {"#F3", "Laden"}, {"_export", "Exportieren >"}, {"#ALT-X", "Beenden"}})},
      {"_export", pulldown({{"#F5", "als Text"}, {"#F6", "als Liste"}})},
      {"_bearb", pulldown({{"#F7", "Kopieren"}, {"#F8", "Einf\u00fcgen"}, {"#F9", "L\u00f6schen"}})},
      {"_hilfe", pulldown({{"#F1", "Hilfe"}, {"#F11", "Info"}})},
  };
  std::vector<std::pair<std::string, std::span<const uint8_t>>> records;
  for (const auto& [name, image] : menus) records.emplace_back(name, image);
  std::string error;
  return adapter::write_mask_library(path, records, error);
}

}  // namespace

int run_menus(pc::Machine& machine) {
  // The pull-downs live in a mask library of their own, written for this run.
  std::string tmpl = (std::filesystem::temp_directory_path() / "formdemo-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) return 1;
  const std::filesystem::path dir = tmpl;
  const std::filesystem::path library = dir / "forms.frm";
  struct Cleanup {
    std::filesystem::path dir;
    ~Cleanup() {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    }
  } cleanup{dir};
  if (!write_menus(library) || library.string().size() > 64) return 1;

  adapter::register_formdlg(machine.modules());
  fd::FormLibrary lib(machine);
  adapter::Screens screens(lib);
  screens.start_with_mask_library(library.string());
  screens.open(adapter::Zone(1), "menudemo", bar_mask(), fd::Position("0101"));
  screens.draw();

  for (;;) {
    const adapter::Ending e = screens.enter("F010");
    if (e.key == adapter::key::kAltX) break;  // Alt+X, or "Beenden"
    const bool key = e.key >= adapter::key::kEsc && e.key <= adapter::key::kLastDefined;
    if (!key && e.hit[0] != '#') continue;
    std::string shown = "Taste " + fd::Digits<2>(e.key).str();
    if (e.hit[0] == '#') shown += "  (" + std::string(e.hit.trimmed()) + ")";
    screens.show("F020", shown);
  }
  return screens.end();
}

}  // namespace formdemo
