// ueber: the transfer program in this terminal or a window.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/module.h"
#include "platform/command_line.h"
#include "platform/front_end/data_directory.h"
#include "platform/front_end/front_end.h"

namespace {

constexpr std::string_view kHelp =
    "Aufruf: ueber [--data-dir VERZEICHNIS | --user-data] [--window] [--screenshot DATEI.png]\n"
    "        ueber -h | --help | -V | --version\n"
    "\n"
    "Überweisungen ausfüllen und auf Endlos-Überweisungsvordrucke an LPT1 drucken.\n"
    "Die Dateien BANKVERB.DAT (Bankverbindungen), BANKNAME.DAT (Auftraggeber) und\n"
    "LPT1.PRN (Druckausgabe) liegen im Datenverzeichnis: dem aktuellen Verzeichnis,\n"
    "wenn weder eine Option noch UEBER_DIR ein anderes nennt.\n"
    "\n"
    "Tasten der Überweisung:\n"
    "  Cursor auf/ab, Enter  voriges/nächstes Feld   Bild auf/ab  erstes/letztes Feld\n"
    "  F4   Drucken                F8   Überweisung löschen\n"
    "  TAB  Bankverbindung wählen  F10  Auftraggeber und Druckoptionen ändern\n"
    "  F6   Taschenrechner         F1   Hilfe\n"
    "  F3   SEPA-Überweisung (IBAN, Euro) oder altes Formular, gemerkt in UEBER.INI\n"
    "  ALT-X  Programmende (auch ALT-F4 oder das Schließen des Fensters)\n"
    "\n"
    "Optionen:\n";

constexpr std::string_view kSettings =
    "  UEBER_DIR       das Datenverzeichnis, wenn keine Option eines nennt\n"
    "  UEBER_FORM      sepa oder original: das Formular für diesen Lauf\n"
    "  LPT1            wohin gedruckt wird: Gerät, Datei oder |Befehl (sonst\n"
    "                  LPT1.PRN im Datenverzeichnis)\n";

constexpr std::string_view kExitCodes =
    "\n"
    "Rückgabewert: 0 nach ALT-X, 2 bei falschem Aufruf, 3 wenn eine Datendatei\n"
    "oder das Datenverzeichnis nicht lesbar ist oder sich nicht anlegen lässt.\n";

// "man ueber" finds the page only when it is installed beside the program.
bool manual_installed() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return false;
  const std::filesystem::path dir = exe.parent_path().parent_path() / "share" / "man" / "man1";
  return std::filesystem::exists(dir / "ueber.1.gz", ec) || std::filesystem::exists(dir / "ueber.1", ec);
}

}  // namespace

int main(int argc, char** argv) {
  pc::Arguments args;
  std::string help = std::string(kHelp) + ui::kDataHelp + ui::kFrontEndHelp + "\nEinstellungen:\n" +
                     std::string(kSettings) + ui::kSettingsHelp + std::string(kExitCodes);
  if (manual_installed()) help += "\nSiehe auch: man ueber\n";
  const pc::CommandLine spec = ui::with_data_options(ui::with_front_end_options({"ueber", help}));
  if (auto code = pc::read_command_line(argc, argv, spec, args)) return *code;
  std::string error;
  const std::optional<std::filesystem::path> dir = ui::data_directory(args, error);
  if (!dir) {
    std::fprintf(stderr, "ueber: %s\n", error.c_str());
    return 3;
  }
  return ui::run(args, app::run_program, "UEBER", *dir);
}
