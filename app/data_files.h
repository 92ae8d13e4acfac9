// BANKVERB.DAT and BANKNAME.DAT: created with their defaults when missing or
// empty, read once at start-up, rewritten whole by the dialogs.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "app/records.h"
#include "formlib/items.h"
#include "platform/files.h"
#include "platform/machine.h"

namespace app {

inline constexpr std::string_view kPayeeFile = "BANKVERB.DAT";
inline constexpr std::string_view kOriginatorFile = "BANKNAME.DAT";

// What fileExists answers.
namespace file_check {
inline constexpr std::string_view kPresent = "00";
inline constexpr std::string_view kEmptyOrMissing = "01";
inline constexpr std::string_view kNoName = "99";
}  // namespace file_check
std::string_view fileExists(const std::filesystem::path& dir, const fd::Text<50>& name);

// How a whole-file operation ended: the file status and, for a failure, the
// system error number.
struct FileResult {
  pc::FileStatus status;
  int error = 0;
  bool ok() const { return !status.failed(); }
};

// Reads records from a file open for input into the table: each record
// whose number is "01" to "50" lands at that position, others are skipped;
// reading stops after the record numbered 50 or at the end of the file.
FileResult read_payees(pc::TextFile& file, BankConnectionTable& table);
// Writes entries 1 to 50, each numbered with its position.
FileResult write_payees(const std::filesystem::path& dir, const BankConnectionTable& table,
                        pc::OutputOptions options = {});

// Takes the first record of a file open for input over into `memory`:
// name and account always, a flag unless it is blank, the copies unless
// they are "00" or not two digits.
FileResult read_originator(pc::TextFile& file, Originator& memory);
FileResult write_originator(const std::filesystem::path& dir, const Originator& record, pc::OutputOptions options = {});

// What the message line tells when a save failed (UTF-8): the file and the reason.
std::string save_failure_text(std::string_view file, const FileResult& result);

// What the message line tells when another program holds the data
// directory (its process id, 0 when not known): at start, and at every
// save, which is not made.
std::string in_use_text(pid_t holder);
std::string not_saved_text(std::string_view file, pid_t holder);

// Start-up: create the file if needed, then load it. A file that cannot be
// created or read ends the program through the platform's file failure.
// Without `may_create` (another program holds the directory) a missing
// file is not made: the defaults are used as they would have been written.
void prepare_payees(pc::Machine& machine, BankConnectionTable& table, bool may_create = true);
void prepare_originator(pc::Machine& machine, Originator& memory, bool may_create = true);

}  // namespace app
