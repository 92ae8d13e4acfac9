// Arbitrary bytes as a Bundesbank bank code file and as BANKIBAN.DAT:
// reading never goes out of bounds, reports only lines that exist, and what
// is read from the IBAN file is written back as a file that reads the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bank/bank_code_file.h"
#include "bank/iban_file.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

std::size_t line_count(std::string_view text) {
  std::size_t n = 0;
  bank::for_each_line(text, [&](std::string_view, std::size_t) { ++n; });
  return n;
}

void check_report(const bank::ReadReport& report, std::size_t lines) {
  for (std::size_t i = 0; i < report.skipped_lines.size(); ++i) {
    check(report.skipped_lines[i] >= 1 && report.skipped_lines[i] <= lines);
    check(i == 0 || report.skipped_lines[i] > report.skipped_lines[i - 1]);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t lines = line_count(bytes);

  bank::ReadReport codes_report;
  const bank::BankCodeTable table = bank::parse_bank_code_file(bytes, &codes_report);
  check_report(codes_report, lines);
  check(table.size() + codes_report.skipped_lines.size() <= lines);
  if (size >= 8)
    if (const auto code = bank::parse_bank_code(bytes.substr(0, 8)))
      if (const auto info = table.find(*code)) check(!info->name.empty() && info->name.size() <= 58);

  bank::ReadReport iban_report;
  const bank::IbanFileContent content = bank::parse_iban_file(bytes, &iban_report);
  check_report(iban_report, lines);
  const std::string written = bank::format_iban_file(content);
  bank::ReadReport again;
  check(bank::parse_iban_file(written, &again) == content && again.complete());
  check(line_count(written) == bank::kIbanPayees + 1);
  return 0;
}
