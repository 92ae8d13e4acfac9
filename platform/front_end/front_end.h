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
    "                         der Standardeingabe)\n";

// Runs `program` on the front end the arguments choose; answers the exit code.
int run(const pc::Arguments& args, std::function<int(pc::Machine&)> program, const char* title);

// The headless picture run, with the keys in `input` (bytes as a terminal
// sends them) and the current directory.
int run_for_screenshot(std::function<int(pc::Machine&)> program, const std::string& input,
                       const std::filesystem::path& png);

}  // namespace ui
