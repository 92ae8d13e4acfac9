// Arbitrary bytes as BANKVERB.DAT and BANKNAME.DAT: loading never reads out
// of bounds, every record lands at a position it names, and what is loaded
// is written back as sound records.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/data_files.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

const std::filesystem::path& scratch() {
  static const std::filesystem::path dir = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "app-fuzz-XXXXXX").string();
    check(mkdtemp(tmpl.data()) != nullptr);
    return std::filesystem::path(tmpl);
  }();
  return dir;
}

void put(std::string_view name, const uint8_t* data, size_t size) {
  std::ofstream(scratch() / std::string(name), std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                                     static_cast<std::streamsize>(size));
}

// Every line of a written file is at most `length` long, without a byte that would break the lines.
void check_lines(std::string_view name, std::size_t length, std::size_t lines) {
  std::ifstream in(scratch() / std::string(name), std::ios::binary);
  std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t at = 0;
  for (std::size_t i = 0; i < lines; ++i) {
    const std::size_t end = file.find("\r\n", at);
    check(end != std::string::npos && end - at <= length);
    check(file.substr(at, end - at).find_first_of(std::string("\r\n\x1A\0", 4)) == std::string::npos);
    at = end + 2;
  }
  check(at == file.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  put(app::kPayeeFile, data, size);
  put(app::kOriginatorFile, data, size);

  app::BankConnectionTable table{};
  pc::TextFile payees(scratch());
  check(payees.open_input(app::kPayeeFile).ok());
  check(app::read_payees(payees, table).ok());
  payees.close();
  for (std::size_t k = 0; k < table.size(); ++k) {
    const int n = app::entry_number(table[k]);
    check(n == 0 || n == static_cast<int>(k) + 1);
  }
  check(app::write_payees(scratch(), table).ok());
  check_lines(app::kPayeeFile, app::kPayeeLineLength, app::kPayees);

  app::Originator originator;
  pc::TextFile name(scratch());
  check(name.open_input(app::kOriginatorFile).ok());
  check(app::read_originator(name, originator).ok());
  name.close();
  const char c0 = originator.copies[0], c1 = originator.copies[1];
  check(c0 >= '0' && c0 <= '9' && c1 >= '0' && c1 <= '9' && originator.copies != "00");
  check(app::write_originator(scratch(), originator).ok());
  check_lines(app::kOriginatorFile, app::kOriginatorLineLength, 1);
  return 0;
}
