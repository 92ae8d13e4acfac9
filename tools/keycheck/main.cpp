// keycheck: shows what the emulated PC receives from this terminal.
#include "platform/command_line.h"
#include "platform/terminal/terminal_host.h"
#include "tools/keycheck/keycheck.h"

namespace {

constexpr const char* kHelp =
    "Aufruf: keycheck [--help] [--version]\n"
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
  if (auto code = pc::read_command_line(argc, argv, {.program = "keycheck", .help = kHelp}, args)) return *code;
  return term::run_in_terminal(keycheck::run);
}
