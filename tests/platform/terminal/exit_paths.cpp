// A program that leaves in the way its argument names, once a key arrives.
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/terminal/terminal_host.h"

namespace {
[[noreturn]] void give_up() { std::terminate(); }
}  // namespace

int main(int argc, char** argv) {
  std::string how = argc > 1 ? argv[1] : "return";
  return term::run_in_terminal([&](pc::Machine& m) {
    m.console_write("bereit");
    m.console_read_key();
    if (how == "end") m.end_program(7);
    if (how == "exit") std::exit(3);
    if (how == "throw") throw std::runtime_error("kaputt");
    if (how == "terminate") give_up();
    return 5;
  }, std::filesystem::current_path());
}
