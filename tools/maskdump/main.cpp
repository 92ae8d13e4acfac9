// maskdump NAME              lists a built-in mask record by record and checks it
// maskdump --list            the names of the built-in masks
// maskdump --draw NAME [RRCC] draws the mask in this terminal at window
//                            position RRCC (default 0101) and waits for a key
// maskdump --write-library FILE [NAME...]  writes a mask library of the named
//                            built-in masks, all of them without names
// maskdump --list-library FILE  lists the records of a mask library
// Exit code 1 when the mask has a problem, does not exist or did not fit
// where asked, 2 on wrong use.
#include <algorithm>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "adapter/message_mask.h"
#include "app/masks.h"
#include "calc/masks.h"
#include "platform/terminal/terminal_host.h"
#include "tools/maskdump/draw.h"
#include "tools/maskdump/library_file.h"
#include "tools/maskdump/mask_listing.h"

namespace {

struct Module {
  const char* name;
  const fd::MaskCatalogue& (*catalogue)();
};

const Module kModules[] = {
    {"app", app::mask_catalogue},
    {"calc", calc::mask_catalogue},
    {"adapter", adapter::mask_catalogue},
};

std::optional<std::span<const uint8_t>> find(std::string_view name) {
  for (const Module& m : kModules)
    if (auto mask = m.catalogue().find(name)) return mask;
  return std::nullopt;
}

int usage() {
  std::cerr << "usage: maskdump NAME | maskdump --list | maskdump --draw NAME [RRCC]\n"
               "       maskdump --write-library FILE [NAME...] | maskdump --list-library FILE\n";
  return 2;
}

bool is_position(std::string_view s) {
  return s.size() == 4 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int draw(std::string_view name, std::string_view position) {
  auto mask = find(name);
  if (!mask) {
    std::cerr << "maskdump: no built-in mask \"" << name << "\"\n";
    return 1;
  }
  maskdump::DrawResult result;
  int code = term::run_in_terminal([&](pc::Machine& machine) {
    result = maskdump::draw_and_wait(machine, *mask, std::string(position));
    return 0;
  });
  if (code != 0) return code;
  if (result.status == "04") {
    std::cerr << "maskdump: the window does not fit at " << position << ", drawn at "
              << result.position << "\n";
    return 1;
  }
  if (result.status != "00") {
    std::cerr << "maskdump: the library answered " << result.status << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::string_view(argv[1]) == "--draw") {
    if (argc > 4 || (argc == 4 && !is_position(argv[3]))) return usage();
    return draw(argv[2], argc == 4 ? argv[3] : "0101");
  }
  if (argc >= 3 && std::string_view(argv[1]) == "--write-library") {
    std::vector<maskdump::NamedMask> all;
    for (const Module& m : kModules)
      for (std::string_view n : m.catalogue().names()) all.push_back({std::string(n), *m.catalogue().find(n)});
    return maskdump::write_library(argv[2], std::vector<std::string>(argv + 3, argv + argc), all, std::cerr);
  }
  if (argc == 3 && std::string_view(argv[1]) == "--list-library") return maskdump::list_library(argv[2], std::cout, std::cerr);
  if (argc != 2) return usage();
  std::string_view arg = argv[1];
  if (arg == "--list") {
    for (const Module& m : kModules)
      for (std::string_view n : m.catalogue().names()) std::cout << n << "\t" << m.name << "\n";
    return 0;
  }
  if (arg.starts_with("-")) return usage();
  auto mask = find(arg);
  if (!mask) {
    std::cerr << "maskdump: no built-in mask \"" << arg << "\"\n";
    return 1;
  }
  maskdump::dump(std::cout, arg, *mask);
  return maskdump::check_mask(*mask).empty() ? 0 : 1;
}
