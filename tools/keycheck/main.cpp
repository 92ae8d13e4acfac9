// keycheck: shows what the emulated PC receives from this terminal.
#include "platform/terminal/terminal_host.h"
#include "tools/keycheck/keycheck.h"

int main() { return term::run_in_terminal(keycheck::run); }
