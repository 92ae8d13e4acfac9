// The options every program answers the same way: --help (-h) prints its
// usage and keys on standard output, --version (-V) the project's version,
// both with exit code 0; an argument the program does not take is refused on standard
// error with exit code 2.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pc {

struct CommandLine {
  std::string_view program;          // name in messages, e.g. "ueber"
  std::string_view help;             // printed for --help (UTF-8, ends with a newline)
  std::vector<std::string_view> flags = {};  // further options the program takes ("--menu")
  std::vector<std::string_view> options = {};  // options followed by a value ("--screenshot FILE")
  bool operands = false;             // arguments not starting with "-" are the program's
};

struct Arguments {
  std::vector<std::string> flags;     // the given flags of CommandLine::flags, in order
  std::vector<std::string> operands;  // the rest, when the program takes operands
  std::vector<std::pair<std::string, std::string>> values;  // the given options with their values
  bool has(std::string_view flag) const;
  // The value of the last such option given.
  std::optional<std::string> value(std::string_view option) const;
};

// nullopt: go on with `args`; otherwise the program ends with this exit code.
std::optional<int> read_command_line(int argc, const char* const* argv, const CommandLine& spec, Arguments& args,
                                     std::FILE* out, std::FILE* err);
std::optional<int> read_command_line(int argc, const char* const* argv, const CommandLine& spec, Arguments& args);

}  // namespace pc
