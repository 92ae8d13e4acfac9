// The one way every program's main starts it: in the terminal, in a window
// (--window), or on the headless machine for a picture (--screenshot FILE.png
// without --window: keys as a terminal sends them come from standard input,
// and when they are used up the screen is written and the program ends).
#pragma once

#include <functional>

#include "platform/command_line.h"
#include "platform/machine.h"

namespace ui {

// Adds --window and --screenshot FILE.png to a program's command line.
pc::CommandLine with_front_end_options(pc::CommandLine spec);

// The lines of --help that describe them.
inline constexpr const char* kFrontEndHelp =
    "  --window               in einem eigenen Fenster mit grafischen Kontrollk\u00e4stchen\n"
    "  --screenshot DATEI.png das Bild des Bildschirms als PNG schreiben (mit --window:\n"
    "                         bei Druck und am Ende; sonst ohne Bildschirm, Tasten von\n"
    "                         der Standardeingabe)\n"
    "  -h, --help             diese Hilfe\n"
    "  -V, --version          die Version\n";

// The settings every program reads, for --help.
inline constexpr const char* kSettingsHelp =
    "  UEBER_FONT      PSF-Schrift (8 x 16) f\u00fcr die Buchstaben im Fenster (sonst\n"
    "                  Uni2-VGA16 aus /usr/share/consolefonts)\n"
    "  FDGRAPH         TRUE oder FALSE: grafische Kontrollk\u00e4stchen im Fenster\n"
    "  FDDISP          BIOS oder COMPATIBLE: wie auf den Bildschirm geschrieben wird\n"
    "  UEBER_ESCDELAY  Millisekunden nach Esc, bis es als Esc-Taste gilt (50)\n"
    "  NO_COLOR        gesetzt: Hervorhebung statt Farben im Terminal\n";

// Runs `program` on the front end the arguments choose, with `dir` for its
// files (the current directory when not given); answers the exit code.
int run(const pc::Arguments& args, std::function<int(pc::Machine&)> program, const char* title);
int run(const pc::Arguments& args, std::function<int(pc::Machine&)> program, const char* title,
        const std::filesystem::path& dir);

// The headless picture run, with the keys in `input` (bytes as a terminal
// sends them) and `dir` (the current directory when empty).
int run_for_screenshot(std::function<int(pc::Machine&)> program, const std::string& input,
                       const std::filesystem::path& png, const std::filesystem::path& dir = {});

}  // namespace ui
