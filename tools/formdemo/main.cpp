// formdemo: field entry in the terminal.
#include "platform/terminal/terminal_host.h"
#include "tools/formdemo/formdemo.h"
#include "tools/formdemo/menu_demo.h"

#include <string_view>

int main(int argc, char** argv) {
  // formdemo --menu: the menu bar.
  if (argc > 1 && std::string_view(argv[1]) == "--menu") return term::run_in_terminal(formdemo::run_menus);
  return term::run_in_terminal(formdemo::run);
}
