/*
 * Walks argv once from left to right and sorts each argument into flags, options with values or
 * operands, as the caller's spec says. A help or version request or the first refused argument
 * ends the walk at once with an exit code, leaving later arguments unread and args filled only up
 * to there. Names must match exactly; "--name=x" is not split.
 */
#include "platform/command_line.h"

#include <algorithm>
#include <cstdio>

#include "platform/version.h"

namespace pc {

bool Arguments::has(std::string_view flag) const {
  return std::find(flags.begin(), flags.end(), flag) != flags.end();
}

std::optional<std::string> Arguments::value(std::string_view option) const {
  std::optional<std::string> found;
  // The loop must not stop at the first match: later pairs overwrite it, so a repeated option
  // yields its last value.
  for (const auto& [name, v] : values)
    if (name == option) found = v;
  return found;
}

namespace {
void put(std::FILE* f, std::string_view s) { std::fwrite(s.data(), 1, s.size(), f); }
}  // namespace

// stdio, not iostreams: the streams' start-up builds every locale facet of the
// C++ run-time, which cost each program a third of a megabyte of memory.
std::optional<int> read_command_line(int argc, const char* const* argv, const CommandLine& spec, Arguments& args,
                                     std::FILE* out, std::FILE* err) {
  args = {};
  bool only_operands = false;
  for (int i = 1; i < argc; ++i) {
    // A string_view must not be built from a null pointer, so a null entry counts as an empty
    // argument.
    const std::string_view a = argv[i] ? argv[i] : "";
    if (!only_operands && (a == "--help" || a == "-h")) {
      put(out, spec.help);
      return 0;
    }
    if (!only_operands && (a == "--version" || a == "-V")) {
      std::fprintf(out, "%.*s %s\n", static_cast<int>(spec.program.size()), spec.program.data(), kVersion);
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
      // Whatever follows is taken as the value, even "--help"; only a missing or empty one is
      // refused.
      if (i + 1 >= argc || !argv[i + 1] || !*argv[i + 1]) {
        const std::string m = std::string(spec.program) + ": " + std::string(a) + " verlangt einen Wert (" +
                              std::string(spec.program) + " --help zeigt die Aufrufform)\n";
        put(err, m);
        return 2;
      }
      args.values.emplace_back(a, argv[++i]);
      continue;
    }
    // The empty test must come before a[0]. A lone "-" starts with a dash, so it becomes an
    // operand only after "--".
    if (spec.operands && (only_operands || a.empty() || a[0] != '-')) {
      args.operands.emplace_back(a);
      continue;
    }
    const std::string m = std::string(spec.program) + ": unbekanntes Argument \"" + std::string(a) + "\" (" +
                          std::string(spec.program) + " --help zeigt die Aufrufform)\n";
    put(err, m);
    return 2;
  }
  return std::nullopt;
}

std::optional<int> read_command_line(int argc, const char* const* argv, const CommandLine& spec, Arguments& args) {
  return read_command_line(argc, argv, spec, args, stdout, stderr);
}

}  // namespace pc
