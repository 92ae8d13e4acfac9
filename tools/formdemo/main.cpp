// formdemo: field entry, in the terminal or a window.
#include <string>

#include "platform/command_line.h"
#include "platform/front_end/front_end.h"
#include "tools/formdemo/formdemo.h"
#include "tools/formdemo/menu_demo.h"

namespace {

// One text serves both modes, so keys that belong to the menus alone are marked with --menu. The
// main function appends the front end's options and settings, each under a heading of its own.
constexpr const char* kHelp =
    "Aufruf: formdemo [--menu] [--window] [--screenshot DATEI.png]\n"
    "        formdemo -h | --help | -V | --version\n"
    "\n"
    "Ein Formular mit Textfeld, Zahl mit Vorzeichen, Betrag, Kontrollk\u00e4stchen,\n"
    "Optionsfeldern und Schaltfl\u00e4chen zum Ausprobieren der Eingabe.\n"
    "  --menu   stattdessen eine Men\u00fczeile mit Pull-down-Men\u00fcs\n"
    "\n"
    "Tasten:\n"
    "  Enter, Tab, \u2193        n\u00e4chstes Feld\n"
    "  \u2191                    voriges Feld\n"
    "  Mausklick            Feld w\u00e4hlen, Schaltfl\u00e4che dr\u00fccken\n"
    "  Einfg                Einf\u00fcgen/\u00dcberschreiben\n"
    "  Umschalt+\u2190\u2192         markieren\n"
    "  Strg+Einfg           kopieren\n"
    "  Umschalt+Entf        ausschneiden\n"
    "  Umschalt+Einfg       einf\u00fcgen\n"
    "  Strg+R\u00fcck            Wort l\u00f6schen\n"
    "  F2                   Empf\u00e4nger aus einer Auswahlliste\n"
    "  Alt+Buchstabe        Men\u00fc \u00f6ffnen (mit --menu)\n"
    "  Alt+X                Ende\n";

}  // namespace

int main(int argc, char** argv) {
  pc::Arguments args;
  const std::string help = std::string(kHelp) + "\nOptionen:\n" + ui::kFrontEndHelp + "\nEinstellungen:\n" +
                           ui::kSettingsHelp;
  // --menu is the one flag this program adds itself; with_front_end_options supplies the rest. A
  // flag has to be listed here for args.has to ask about it below.
  const pc::CommandLine spec{.program = "formdemo", .help = help, .flags = {"--menu"}};
  if (auto code = pc::read_command_line(argc, argv, ui::with_front_end_options(spec), args)) return *code;
  // Both demos take the machine and answer an int, so the choice is just between two functions,
  // and the front end runs either in the same way.
  return ui::run(args, args.has("--menu") ? formdemo::run_menus : formdemo::run, "formdemo");
}
