// keycheck: shows what the emulated PC receives from the terminal or the window.
#include <string>

#include "platform/command_line.h"
#include "platform/front_end/front_end.h"
#include "tools/keycheck/keycheck.h"

namespace {

constexpr const char* kHelp =
    "Aufruf: keycheck [--window] [--screenshot DATEI.png]\n"
    "        keycheck -h | --help | -V | --version\n"
    "\n"
    "Zeigt die Zeichentabelle (Codepage 437) und, was der PC vom Terminal erh\u00e4lt:\n"
    "f\u00fcr die letzte Taste Zeichen- und Scancode mit dem Umschaltzustand, f\u00fcr das\n"
    "letzte Mausereignis Zelle und Tasten.\n"
    "\n"
    "Tasten:\n"
    "  jede Taste, Mausklick  wird angezeigt\n"
    "  Alt+X                  Ende\n";

}  // namespace

int main(int argc, char** argv) {
  pc::Arguments args;
  // The tool's own text comes first, then the front end's options and the settings, so the help
  // also covers what is handled outside this tool.
  const std::string help = std::string(kHelp) + "\nOptionen:\n" + ui::kFrontEndHelp + "\nEinstellungen:\n" +
                           ui::kSettingsHelp;
  // A returned value is the exit code and ends the program here; without one, the run goes on with
  // args.
  if (auto code = pc::read_command_line(argc, argv, ui::with_front_end_options({.program = "keycheck", .help = help}), args))
    return *code;
  // The function itself is passed, because the front end supplies the Machine it needs.
  return ui::run(args, keycheck::run, "keycheck");
}
