// Arbitrary bytes as UEBER.INI: reading reports only lines that exist, and
// what is read is written back as a file that reads the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/settings.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::size_t lines = 0;
  bank::for_each_line(bytes, [&](std::string_view, std::size_t) { ++lines; });
  bank::ReadReport report;
  const app::Settings settings = app::parse_settings(bytes, &report);
  for (std::size_t n : report.skipped_lines) check(n >= 1 && n <= lines);
  bank::ReadReport again;
  check(app::parse_settings(app::format_settings(settings), &again) == settings && again.complete());
  return 0;
}
