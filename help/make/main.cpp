// make_help_files SOURCE LIBRARY INDEX
// Builds the help page library and its index from the readable help source.
// Exit code 1 with "SOURCE:LINE: what is wrong" when the source has a fault.
#include <fstream>
#include <iostream>
#include <sstream>

#include "help/source.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: make_help_files SOURCE LIBRARY INDEX\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "make_help_files: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  try {
    const help::HelpFiles files = help::compile_help(text.str(), argv[1]);
    std::string error;
    if (!help::write_help_files(files, argv[2], argv[3], error)) {
      std::cerr << "make_help_files: " << error << "\n";
      return 1;
    }
  } catch (const help::SourceError& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
