// ueber: the transfer program in this terminal.
#include "app/module.h"
#include "platform/command_line.h"
#include "platform/terminal/terminal_host.h"

namespace {

constexpr std::string_view kHelp =
    "Aufruf: ueber [--help] [--version]\n"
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
    "Einstellungen: LPT1 (Gerät, Datei oder |Befehl; sonst LPT1.PRN), FDDISP, FDGRAPH.\n"
    "Siehe auch: man ueber\n";

}  // namespace

int main(int argc, char** argv) {
  pc::Arguments args;
  if (auto code = pc::read_command_line(argc, argv, {"ueber", kHelp, {}}, args)) return *code;
  return term::run_in_terminal(app::run_program);
}
