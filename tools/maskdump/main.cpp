// maskdump: lists, checks and draws the built-in masks, and writes and lists
// mask library files; kHelp below says how.
#include <algorithm>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "adapter/message_mask.h"
#include "app/masks.h"
#include "calc/masks.h"
#include "formlib/items.h"
#include "platform/command_line.h"
#include "platform/front_end/front_end.h"
#include "tools/maskdump/draw.h"
#include "tools/maskdump/library_file.h"
#include "tools/maskdump/mask_listing.h"

namespace {

// The catalogue is held as a function and called at each use, so building kModules does not itself
// fetch a catalogue.
struct Module {
  const char* name;
  const fd::MaskCatalogue& (*catalogue)();
};

// The order counts: find takes the first module that has a name, and --list prints the modules in
// this order.
const Module kModules[] = {
    {"app", app::mask_catalogue},
    {"calc", calc::mask_catalogue},
    {"adapter", adapter::mask_catalogue},
};

// Returns a view of the catalogue's bytes, or nothing when no module knows the name. If two
// modules had the same name, the earlier one in kModules would win.
std::optional<std::span<const uint8_t>> find(std::string_view name) {
  for (const Module& m : kModules)
    if (auto mask = m.catalogue().find(name)) return mask;
  return std::nullopt;
}

constexpr const char* kUsage =
    "Aufruf: maskdump NAME | maskdump --list | maskdump --draw NAME [ZZSS] [--window] [--screenshot DATEI.png]\n"
    "        maskdump --write-library DATEI [NAME...] | maskdump --list-library DATEI\n"
    "        maskdump -h | --help | -V | --version\n";

constexpr const char* kHelp =
    "Aufruf: maskdump NAME | maskdump --list | maskdump --draw NAME [ZZSS] [--window] [--screenshot DATEI.png]\n"
    "        maskdump --write-library DATEI [NAME...] | maskdump --list-library DATEI\n"
    "        maskdump -h | --help | -V | --version\n"
    "\n"
    "  NAME                    zeigt eine eingebaute Maske Satz f\u00fcr Satz und pr\u00fcft sie\n"
    "  --list                  die Namen der eingebauten Masken und ihre Module\n"
    "  --draw NAME [ZZSS]      zeigt die Maske im Terminal an der Fensterposition ZZSS\n"
    "                          (Zeile, Spalte; sonst 0101); eine Taste beendet\n"
    "    --window              zeigt sie in einem Fenster, mit grafischen Kontrollk\u00e4stchen\n"
    "    --screenshot DATEI.png schreibt das Bild (mit --window: bei Druck und am Ende;\n"
    "                          sonst ohne Bildschirm, Tasten von der Standardeingabe)\n"
    "  --write-library DATEI [NAME...]\n"
    "                          schreibt eine Maskenbibliothek der genannten eingebauten\n"
    "                          Masken, ohne Namen aller\n"
    "  --list-library DATEI    zeigt die S\u00e4tze einer Maskenbibliothek und pr\u00fcft sie\n"
    "  -h, --help              diese Hilfe\n"
    "  -V, --version           die Version\n"
    "\n"
    "R\u00fcckgabewert 1, wenn eine Maske einen Fehler hat, fehlt oder nicht an die\n"
    "genannte Stelle passt oder eine Datei nicht lesbar oder schreibbar ist; 2 bei\n"
    "falschem Aufruf.\n";

// Exit code 2 is kept for a wrong call, so a script can tell it from 1, a mask or file that
// failed.
int usage() {
  std::cerr << kUsage;
  return 2;
}

// Tests the form only: "0101" passes, "101" and "01a1" do not. "9999" passes too; whether the
// window fits there is found out when the library draws it.
bool is_position(std::string_view s) {
  return s.size() == 4 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The name is looked up before ui::run, so an unknown one is reported without starting the front
// end. The callback can return only an int, so it leaves the library's answer in result, which is
// judged once ui::run has returned.
int draw(const pc::Arguments& args, std::string_view name, std::string_view position) {
  auto mask = find(name);
  if (!mask) {
    std::cerr << "maskdump: keine eingebaute Maske \"" << name << "\"\n";
    return 1;
  }
  maskdump::DrawResult result;
  int code = ui::run(
      args,
      [&](pc::Machine& machine) {
        result = maskdump::draw_and_wait(machine, *mask, std::string(position));
        return 0;
      },
      "maskdump");
  // This comes before the status tests because result may still be empty when the front end
  // reports a failure of its own.
  if (code != 0) return code;
  // The mask was shown, but at the corrected position, so the call still counts as failed. The
  // message gives both the position asked for and the one used.
  if (result.status == fd::Status::kWindowMisfit) {
    std::cerr << "maskdump: das Fenster passt nicht an " << position << ", gezeigt an "
              << result.position << "\n";
    return 1;
  }
  if (result.status != fd::Status::kDone) {
    std::cerr << "maskdump: die Bibliothek antwortet " << result.status << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  pc::Arguments args;
  const pc::CommandLine spec{.program = "maskdump",
                             .help = kHelp,
                             .flags = {"--list", "--draw", "--write-library", "--list-library"},
                             .operands = true};
  if (auto code = pc::read_command_line(argc, argv, ui::with_front_end_options(spec), args)) return *code;
  // The front end's options go with --draw only.
  std::vector<std::string> modes;
  // --window arrives among the flags but selects no mode, so it is left out of the count. --list
  // together with --draw leaves two entries and is refused.
  for (const std::string& f : args.flags)
    if (f != "--window") modes.push_back(f);
  if (modes.size() > 1) return usage();
  const std::vector<std::string>& ops = args.operands;
  // An empty mode stands for the plain call with a NAME, handled at the end of main.
  const std::string mode = modes.empty() ? "" : modes.front();
  if (mode != "--draw" && (args.has("--window") || !args.values.empty())) return usage();

  if (mode == "--draw") {
    // The position is optional, but a second operand that is not four digits is a wrong call and
    // not a failed drawing.
    if (ops.empty() || ops.size() > 2 || (ops.size() == 2 && !is_position(ops[1]))) return usage();
    return draw(args, ops[0], ops.size() == 2 ? ops[1] : "0101");
  }
  if (mode == "--write-library") {
    if (ops.empty()) return usage();
    std::vector<maskdump::NamedMask> all;
    // The result of find can be dereferenced unchecked because n comes from the same catalogue.
    // Names are copied, images stay views into the catalogues.
    for (const Module& m : kModules)
      for (std::string_view n : m.catalogue().names()) all.push_back({std::string(n), *m.catalogue().find(n)});
    // The first operand is the file and the rest are names; with no names, write_library takes all
    // the masks collected here.
    return maskdump::write_library(ops[0], std::vector<std::string>(ops.begin() + 1, ops.end()), all, std::cerr);
  }
  if (mode == "--list-library") {
    if (ops.size() != 1) return usage();
    return maskdump::list_library(ops[0], std::cout, std::cerr);
  }
  if (mode == "--list") {
    if (!ops.empty()) return usage();
    for (const Module& m : kModules)
      for (std::string_view n : m.catalogue().names()) std::cout << n << "\t" << m.name << "\n";
    return 0;
  }
  if (ops.size() != 1) return usage();
  const std::string& name = ops[0];
  auto mask = find(name);
  if (!mask) {
    std::cerr << "maskdump: keine eingebaute Maske \"" << name << "\"\n";
    return 1;
  }
  maskdump::dump(std::cout, name, *mask);
  // dump prints the problems but returns nothing, so the check runs once more for the exit code.
  return maskdump::check_mask(*mask).empty() ? 0 : 1;
}
