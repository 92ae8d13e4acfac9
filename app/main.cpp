// ueber: the transfer program in this terminal or a window.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/command_print.h"
#include "app/module.h"
#include "platform/command_line.h"
#include "platform/front_end/data_directory.h"
#include "platform/front_end/front_end.h"
#include "platform/system_clock.h"

namespace {

// Ends on the heading "Optionen:", because main appends the option texts of ui directly behind it.
// A paragraph added here has to go before that heading.
constexpr std::string_view kHelp =
    "Aufruf: ueber [--data-dir VERZEICHNIS | --user-data] [--window] [--screenshot DATEI.png]\n"
    "        ueber --print [DRUCKOPTIONEN] [--data-dir VERZEICHNIS | --user-data]\n"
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
    "  F5   Vorschau des Drucks\n"
    "  TAB  Bankverbindung wählen  F10  Auftraggeber und Druckoptionen ändern\n"
    "                              (dort F3: Ausrichtung und Testdruck)\n"
    "  F6   Taschenrechner         F1   Hilfe\n"
    "  F3   SEPA-Überweisung (IBAN, Euro) oder altes Formular, gemerkt in UEBER.INI\n"
    "  ALT-X  Programmende (auch ALT-F4 oder das Schließen des Fensters)\n"
    "\n"
    "Optionen:\n";

// Opens with an empty line to set it off from the front end's options, which main puts before it.
constexpr std::string_view kPrintHelp =
    "\n"
    "Drucken ohne Bildschirm (--print): der gespeicherte Auftraggeber mit seinen\n"
    "Druckoptionen, der Empfänger aus --payee und die Felder aus den Optionen:\n"
    "  --payee NN             Empfänger NN (1 bis 50) der Liste der Bankverbindungen\n"
    "  --name TEXT            Name des Empfängers\n"
    "  --account KONTO        Konto-Nr. des Empfängers   --bank-code BLZ  seine BLZ\n"
    "  --bank TEXT            sein Kreditinstitut\n"
    "  --iban IBAN            seine IBAN                 --bic BIC        seine BIC\n"
    "  --amount BETRAG        Betrag wie 12,50 oder 1.234,56\n"
    "  --purpose TEXT         Verwendungszweck (zweimal: beide Zeilen)\n"
    "  --date TT.MM.JJJJ      Datum (sonst heute)\n"
    "  --copies N             Anzahl der Vordrucke (1 bis 99; sonst die gespeicherte)\n"
    "  --form original|sepa   der Vordruck (sonst form in UEBER.INI)\n"
    "  --to ZIEL              Druckziel wie LPT1: Gerät, Datei, |Befehl, pdf:DATEI,\n"
    "                         cups:WARTESCHLANGE (sonst LPT1, print_target, LPT1.PRN)\n"
    "Geprüft wird wie bei F4; das SEPA-Formular braucht Name, IBAN und Betrag und\n"
    "wird nur als Seite (pdf: oder cups:) gedruckt. Rückgabewert 0 nach dem Druck,\n"
    "sonst eine Meldung und 2 (falscher Wert), 3 (Datendatei nicht lesbar) oder\n"
    "4 (Druck fehlgeschlagen).\n";

// Has no heading of its own: main writes "Einstellungen:" before it and lets ui::kSettingsHelp
// continue the list, so the last entry must end in a line break.
constexpr std::string_view kSettings =
    "  UEBER_DIR       das Datenverzeichnis, wenn keine Option eines nennt\n"
    "  UEBER_FORM      sepa oder original: das Formular für diesen Lauf\n"
    "  LPT1            wohin gedruckt wird: Gerät, Datei oder |Befehl (die Zeilen),\n"
    "                  pdf:DATEI oder cups:WARTESCHLANGE (Seiten); nicht gesetzt:\n"
    "                  print_target in UEBER.INI, sonst LPT1.PRN\n";

// Covers the run with a screen; the values for --print stand at the end of kPrintHelp. The 3 has
// to agree with what main returns when it gets no data directory.
constexpr std::string_view kExitCodes =
    "\n"
    "Rückgabewert: 0 nach ALT-X, 2 bei falschem Aufruf, 3 wenn eine Datendatei\n"
    "oder das Datenverzeichnis nicht lesbar ist oder sich nicht anlegen lässt.\n";

// "man ueber" finds the page only when it is installed beside the program.
bool manual_installed() {
  // Passing an error_code keeps the filesystem calls from throwing, so a failed lookup costs only
  // the hint in the help text and never the start of the program.
  std::error_code ec;
  // On Linux this link names the running binary, whatever directory or search path it was started
  // from. Where it cannot be read, the manual counts as not installed.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return false;
  // Two steps up lead from the binary to its installation prefix: /usr/bin/ueber gives /usr, and
  // so /usr/share/man/man1. A binary in a build directory normally finds no page there.
  const std::filesystem::path dir = exe.parent_path().parent_path() / "share" / "man" / "man1";
  return std::filesystem::exists(dir / "ueber.1.gz", ec) || std::filesystem::exists(dir / "ueber.1", ec);
}

}  // namespace

// Parses the arguments, settles the data directory and then takes one of two ways: print_command
// for --print, or the program with its screen. Each failure on the way ends with a message on
// stderr and its own exit code.
int main(int argc, char** argv) {
  pc::Arguments args;
  std::string help = std::string(kHelp) + ui::kDataHelp + ui::kFrontEndHelp + std::string(kPrintHelp) + "\nEinstellungen:\n" +
                     std::string(kSettings) + ui::kSettingsHelp + std::string(kExitCodes);
  if (manual_installed()) help += "\nSiehe auch: man ueber\n";
  pc::CommandLine spec = ui::with_data_options(ui::with_front_end_options({"ueber", help}));
  // The print flag and its options must be in the spec before parsing, as the command line is read
  // against it.
  spec.flags.push_back(app::kPrintFlag);
  spec.options.insert(spec.options.end(), app::kPrintOptions.begin(), app::kPrintOptions.end());
  // A returned code means the run is over already and becomes the exit code; without one, args is
  // filled and the program goes on.
  if (auto code = pc::read_command_line(argc, argv, spec, args)) return *code;
  const bool print = args.has(app::kPrintFlag);
  // The spec admits the print options with or without --print, so the combination is checked here.
  // "--amount 12,50" alone is refused instead of being silently ignored, and this happens before
  // the data directory is looked up.
  for (const auto& [option, value] : args.values)
    for (std::string_view p : app::kPrintOptions)
      if (!print && option == p) {
        std::fprintf(stderr, "ueber: %s nur zusammen mit --print\n", option.c_str());
        return app::kWrongValue;
      }
  std::string error;
  const std::optional<std::filesystem::path> dir = ui::data_directory(args, error);
  if (!dir) {
    std::fprintf(stderr, "ueber: %s\n", error.c_str());
    return 3;
  }
  if (print) {
    // getenv gives null for an unset variable, which must not reach std::string. The optional also
    // keeps "not set" apart from "set but empty", and leaves that choice to print_command.
    auto env = [](const char* name) -> std::optional<std::string> {
      const char* v = std::getenv(name);
      return v ? std::optional<std::string>(v) : std::nullopt;
    };
    std::string message;
    // Today's date is passed in along with the environment, so these inputs are all gathered at
    // this one place. The message is shown only for a code other than 0.
    const int code = app::print_command(args, {*dir, env("LPT1"), env("UEBER_FORM"), pc::SystemClock::today()}, message);
    if (code != 0) std::fprintf(stderr, "ueber: %s\n", message.c_str());
    return code;
  }
  return ui::run(args, app::run_program, "UEBER", *dir);
}
