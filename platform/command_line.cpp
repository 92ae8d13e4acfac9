#include "platform/command_line.h"

#include <algorithm>
#include <iostream>

#include "platform/version.h"

namespace pc {

bool Arguments::has(std::string_view flag) const {
  return std::find(flags.begin(), flags.end(), flag) != flags.end();
}

std::optional<std::string> Arguments::value(std::string_view option) const {
  std::optional<std::string> found;
  for (const auto& [name, v] : values)
    if (name == option) found = v;
  return found;
}

std::optional<int> read_command_line(int argc, const char* const* argv, const CommandLine& spec, Arguments& args,
                                     std::ostream& out, std::ostream& err) {
  args = {};
  bool only_operands = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i] ? argv[i] : "";
    if (!only_operands && a == "--help") {
      out << spec.help;
      return 0;
    }
    if (!only_operands && a == "--version") {
      out << spec.program << ' ' << kVersion << '\n';
      return 0;
    }
    if (spec.operands && !only_operands && a == "--") {
      only_operands = true;
      continue;
    }
    if (!only_operands && std::find(spec.flags.begin(), spec.flags.end(), a) != spec.flags.end()) {
      args.flags.emplace_back(a);
      continue;
    }
    if (!only_operands && std::find(spec.options.begin(), spec.options.end(), a) != spec.options.end()) {
      if (i + 1 >= argc || !argv[i + 1] || !*argv[i + 1]) {
        err << spec.program << ": " << a << " verlangt einen Wert (" << spec.program
            << " --help zeigt die Aufrufform)\n";
        return 2;
      }
      args.values.emplace_back(a, argv[++i]);
      continue;
    }
    if (spec.operands && (only_operands || a.empty() || a[0] != '-')) {
      args.operands.emplace_back(a);
      continue;
    }
    err << spec.program << ": unbekanntes Argument \"" << a << "\" (" << spec.program << " --help zeigt die Aufrufform)\n";
    return 2;
  }
  return std::nullopt;
}

std::optional<int> read_command_line(int argc, const char* const* argv, const CommandLine& spec, Arguments& args) {
  return read_command_line(argc, argv, spec, args, std::cout, std::cerr);
}

}  // namespace pc
