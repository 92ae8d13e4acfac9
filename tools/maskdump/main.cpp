// maskdump NAME      lists a built-in mask record by record and checks it
// maskdump --list    the names of the built-in masks
// Exit code 1 when the mask has a problem or does not exist, 2 on wrong use.
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "adapter/message_mask.h"
#include "app/masks.h"
#include "calc/masks.h"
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
  std::cerr << "usage: maskdump NAME | maskdump --list\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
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
