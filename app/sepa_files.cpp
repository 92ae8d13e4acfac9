/*
 * Reads and writes the settings file and the IBAN file, and converts between IBAN entries as
 * stored and as the screens hold them. Writing goes through one function that replaces a whole
 * file. Failures are treated differently: unreadable settings fall back to defaults, while
 * prepare_ibans reports a failure to the machine, and the save functions return theirs to the
 * caller.
 */
#include "app/sepa_files.h"

#include <cerrno>

#include "bank/iban.h"
#include "bank/text_convert.h"
#include "platform/cp437.h"

namespace app {

// Each step runs only if the one before succeeded, so `st` keeps the first failure. The system
// error is fetched only then and is 0 on success.
FileResult write_whole_file(const std::filesystem::path& dir, std::string_view name, std::string_view bytes) {
  pc::TextFile file(dir);
  pc::FileStatus st = file.open_output(name);
  if (!st.failed()) st = file.write_bytes(bytes);
  if (!st.failed()) st = file.close();
  return {st, st.failed() ? file.error() : 0};
}

Settings load_settings(const std::filesystem::path& dir) {
  std::string bytes;
  if (bank::read_small_file(dir / std::string(kSettingsFile), bytes) != 0) return {};
  return parse_settings(bytes);
}

FileResult save_settings(const std::filesystem::path& dir, const Settings& settings) {
  return write_whole_file(dir, kSettingsFile, format_settings(settings));
}

// With `may_create` false, a missing or empty file gives empty content and nothing is written.
// Otherwise the new file is read back below like an existing one, so both cases take the same path
// through the parser.
bank::IbanFileContent prepare_ibans(pc::Machine& m, bank::ReadReport& report, bool may_create) {
  const std::string_view name = bank::kIbanFile;
  if (fileExists(m.directory(), fd::Text<50>(name)) == file_check::kEmptyOrMissing) {
    if (!may_create) return {};
    const FileResult created = write_ibans(m.directory(), {});
    if (!created.ok()) m.fail_file(pc::FileOperation::Write, name, created.status, created.error);
  }
  std::string bytes;
  if (const int error = bank::read_small_file(m.directory() / std::string(name), bytes))
    m.fail_file(pc::FileOperation::Read, name, pc::file_status::kPermanent, error);
  return bank::parse_iban_file(bytes, &report);
}

FileResult write_ibans(const std::filesystem::path& dir, const bank::IbanFileContent& content) {
  return write_whole_file(dir, bank::kIbanFile, bank::format_iban_file(content));
}

Iban stored_iban(const bank::AccountIban& stored) {
  Iban i;
  i.code.set(stored.iban);
  i.computed = !stored.iban.empty() && stored.origin == bank::IbanOrigin::computed;
  return i;
}

// A stored IBAN wins, whatever its origin. Without one, the rule is tried on bank code and account
// number, and if it gives nothing the result is empty and unmarked.
Iban payee_iban(const BankConnection& entry, const bank::AccountIban& stored) {
  if (!stored.iban.empty()) return stored_iban(stored);
  Iban i;
  if (const auto computed = bank::german_iban(entry.bank_code.view(), entry.account.view())) {
    i.code.set(*computed);
    i.computed = true;
  }
  return i;
}

// Whatever is not marked as computed is filed as confirmed, an empty IBAN included.
bank::AccountIban account_iban(const Iban& iban, const Text<11>& bic) {
  bank::AccountIban a;
  a.iban = std::string(iban.code.trimmed());
  a.bic = std::string(bic.trimmed());
  a.origin = iban.computed ? bank::IbanOrigin::computed : bank::IbanOrigin::confirmed;
  return a;
}

std::string unreadable_lines_text(std::string_view file, const bank::ReadReport& report) {
  std::string numbers;
  for (std::size_t i = 0; i < report.skipped_lines.size() && i < 5; ++i)
    numbers += (i ? ", " : "") + std::to_string(report.skipped_lines[i]);
  if (report.skipped_lines.size() > 5) numbers += ", ...";
  const char* lines = report.skipped_lines.size() == 1 ? "Zeile " : "Zeilen ";
  return std::string(file) + pc::cp437_from_utf8(": " + std::string(lines) + numbers +
                                                 " nicht lesbar, beim Speichern ersetzt");
}

}  // namespace app
