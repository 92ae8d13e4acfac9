// formdemo: field entry in the terminal.
#include "platform/terminal/terminal_host.h"
#include "tools/formdemo/formdemo.h"

int main() { return term::run_in_terminal(formdemo::run); }
