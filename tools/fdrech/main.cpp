// fdrech: the pop-up calculator on its own, in the terminal or a window.
#include "calc/module.h"
#include <string>

#include "platform/command_line.h"
#include "platform/front_end/front_end.h"

namespace {

constexpr const char* kHelp =
    "Aufruf: fdrech [--window] [--screenshot DATEI.png]\n"
    "        fdrech -h | --help | -V | --version\n"
    "\n"
    "Der Taschenrechner allein: Grundrechenarten, Prozent, Wurzel und ein Speicher,\n"
    "10 Vorkomma- und 8 Nachkommastellen.\n"
    "\n"
    "Tasten:\n"
    "  0-9 ,             Ziffern, Dezimalkomma\n"
    "  + - * /           Rechenart\n"
    "  Enter oder =      Ergebnis\n"
    "  W  P  C           Wurzel, Prozent, L\u00f6schen\n"
    "  F5 F6 F7 F8       MC, MR, M-, M+\n"
    "  F3 F4 F9 F10      Fenster verschieben (oder am \u2194 ziehen)\n"
    "  F1                Hilfe\n"
    "  Esc oder ENDE     Schlie\u00dfen (auch Alt+F4 und das Schlie\u00dfen des Fensters)\n";

}  // namespace

int main(int argc, char** argv) {
  pc::Arguments args;
  // A named string that lives until main returns, so the help text stays valid however long the
  // options refer to it.
  const std::string help = std::string(kHelp) + "\nOptionen:\n" + ui::kFrontEndHelp + "\nEinstellungen:\n" +
                           ui::kSettingsHelp;
  // The test is whether there is a code at all, not whether it is nonzero: an exit code of 0 ends
  // the program here too. Otherwise args goes on to the front end.
  if (auto code = pc::read_command_line(argc, argv, ui::with_front_end_options({.program = "fdrech", .help = help}), args))
    return *code;
  return ui::run(args, calc::run_standalone, "fdrech");
}
