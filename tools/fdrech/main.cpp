// fdrech: the pop-up calculator on its own in this terminal.
#include "calc/module.h"
#include "platform/terminal/terminal_host.h"

int main() { return term::run_in_terminal(calc::run_standalone); }
