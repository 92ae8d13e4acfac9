// ueber: the transfer program in this terminal.
#include <string>

#include "app/module.h"
#include "platform/command_line.h"
#include "platform/front_end/front_end.h"

namespace {

constexpr std::string_view kHelp =
    "Aufruf: ueber [--window] [--screenshot DATEI.png] [--help] [--version]\n"
    "\n"
    "Überweisungen ausfüllen und auf Endlos-Überweisungsvordrucke an LPT1 drucken.\n"
    "Die Dateien BANKVERB.DAT (Bankverbindungen) und BANKNAME.DAT (Auftraggeber)\n"
    "liegen im aktuellen Verzeichnis.\n"
    "\n"
    "Tasten der Überweisung:\n"
    "  Cursor auf/ab, Enter  voriges/nächstes Feld   Bild auf/ab  erstes/letztes Feld\n"
    "  F4   Drucken                F8   Überweisung löschen\n"
    "  TAB  Bankverbindung wählen  F10  Auftraggeber und Druckoptionen ändern\n"
    "  F6   Taschenrechner         F1   Hilfe\n"
    "  ALT-X  Programmende\n"
    "\n"
    "  ALT-F4 oder Fenster schließen: wie ALT-X\n"
    "\n"
    "Einstellungen: LPT1 (Gerät, Datei oder |Befehl; sonst LPT1.PRN), FDDISP, FDGRAPH.\n"
    "Siehe auch: man ueber\n";

}  // namespace

int main(int argc, char** argv) {
  pc::Arguments args;
  const std::string help = std::string(kHelp) + "\nDarstellung:\n" + ui::kFrontEndHelp;
  if (auto code = pc::read_command_line(argc, argv, ui::with_front_end_options({"ueber", help}), args)) return *code;
  return ui::run(args, app::run_program, "UEBER");
}
