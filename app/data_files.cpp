/*
 * Loads the payee table and the originator record at start-up and writes them back whole. Both
 * prepare functions go through the template prepare, which creates a missing or empty file from
 * defaults and then reads it like an existing one, so that memory is filled by the same path in
 * both cases. When files may not be created, the defaults go straight into memory. The read and
 * write functions report a FileResult to their caller, whereas prepare ends the program on a
 * failure. The last group of functions words the messages for saves that fail or are not made.
 */
#include "app/data_files.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/error_text.h"
#include "platform/message_fit.h"

namespace app {
namespace {

// The system error number is taken over only for a failure; otherwise it is 0.
FileResult result_of(const pc::TextFile& file, pc::FileStatus status) { return {status, status.failed() ? file.error() : 0}; }

// Writes `lines` as the whole content of `name`.
template <class Each>
FileResult write_file(const std::filesystem::path& dir, std::string_view name, pc::OutputOptions options,
                      Each each_line) {
  pc::TextFile file(dir);
  pc::FileStatus st = file.open_output(name, options);
  if (st.failed()) return result_of(file, st);
  // The first failure sticks: later lines are skipped, so the status returned is that of the line
  // that failed.
  each_line([&](const std::string& line) {
    if (!st.failed()) st = file.write_line(line);
  });
  if (st.failed()) return result_of(file, st);  // the file is dropped, the old one stays
  // The result of closing is the result of the write, so a failure that shows only at the end
  // still reaches the caller.
  return result_of(file, file.close());
}

// A file made with defaults loses nothing in a crash: it is made again.
constexpr pc::OutputOptions kDefaults{.durable = false};

// Declared as not returning, which holds because the platform's file failure ends the program.
[[noreturn]] void fail(pc::Machine& m, pc::FileOperation op, std::string_view name, const FileResult& r) {
  m.fail_file(op, name, r.status, r.error);
}

// Something that is no regular file is not a missing data file to be made anew.
void refuse_non_file(pc::Machine& m, std::string_view name) {
  struct stat st;
  const std::filesystem::path p = m.directory() / std::string(name);
  // A missing path makes stat fail and passes, so that the file can be created. A directory is
  // reported with the system's own error, any other kind with the platform's number.
  if (::stat(p.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    m.fail_file(pc::FileOperation::Read, name, pc::file_status::kPermanent, S_ISDIR(st.st_mode) ? EISDIR : pc::kNotARegularFile);
}

// Creates the file with `write` when it is missing or empty, then reads it
// with `read`; without `may_create` a missing file is left to `defaults`.
template <class Write, class Read, class Defaults>
void prepare(pc::Machine& m, std::string_view name, bool may_create, Write write, Read read, Defaults defaults) {
  if (fileExists(m.directory(), fd::Text<50>(name)) == file_check::kEmptyOrMissing) {
    refuse_non_file(m, name);
    // The check for non-files comes first, so it applies even when nothing may be created. An
    // empty file is treated like a missing one here and also yields the defaults.
    if (!may_create) return defaults();
    const FileResult created = write();
    if (!created.ok()) fail(m, pc::FileOperation::Write, name, created);
  }
  // Reached for a file just created as well, so defaults take effect by being read back.
  pc::TextFile file(m.directory());
  pc::FileStatus st = file.open_input(name);
  if (st.failed()) fail(m, pc::FileOperation::Read, name, result_of(file, st));
  const FileResult r = read(file);
  if (!r.ok()) fail(m, pc::FileOperation::Read, name, r);
  file.close();
}

// Worded to follow "von": process 4711 gives "Prozess 4711", and 0, an unknown holder, gives
// "einem anderen Programm".
std::string holder_name(pid_t holder) {
  return holder > 0 ? "Prozess " + std::to_string(holder) : std::string("einem anderen Programm");
}

}  // namespace

std::string_view fileExists(const std::filesystem::path& dir, const fd::Text<50>& name) {
  if (name.trimmed().empty()) return file_check::kNoName;
  // No size and a size of 0 give the same answer, since both lead to the file being made anew.
  const auto size = pc::file_size(dir, name.trimmed());
  return size.value_or(0) == 0 ? file_check::kEmptyOrMissing : file_check::kPresent;
}

FileResult read_payees(pc::TextFile& file, BankConnectionTable& table) {
  std::string line;
  for (;;) {
    const pc::FileStatus st = file.read_line(line);
    if (st.end_of_file()) return {};
    if (st.failed()) return result_of(file, st);
    const BankConnection rec = payee_from_line(line);
    const int n = entry_number(rec);
    // Zero marks a record without a usable number; it is skipped and reading goes on.
    if (n == 0) continue;
    // The record's number decides its place, not its line: "07" lands at index 6. If a number
    // occurs twice, the later record wins. Entries not in the file are left as the caller had
    // them.
    table[static_cast<std::size_t>(n - 1)] = rec;
    if (n == kPayees) return {};
  }
}

FileResult write_payees(const std::filesystem::path& dir, const BankConnectionTable& table, pc::OutputOptions options) {
  return write_file(dir, kPayeeFile, options, [&](auto put) {
    for (int k = 1; k <= kPayees; ++k) {
      // Numbered on a copy, so the caller's table stays unchanged and a wrong or blank number in
      // it does not reach the file.
      BankConnection e = table[static_cast<std::size_t>(k - 1)];
      e.number = Digits<2>(k);
      put(payee_line(e));
    }
  });
}

FileResult read_originator(pc::TextFile& file, Originator& memory) {
  std::string line;
  const pc::FileStatus st = file.read_line(line);
  if (st.failed()) return result_of(file, st);
  // A file without a record is read as an empty line, not as a failure.
  if (st.end_of_file()) line.clear();
  const Originator rec = originator_from_line(line);
  memory.name = rec.name;
  memory.account = rec.account;
  // A blank flag means "not set" and leaves the value in memory.
  if (rec.print_date[0] != ' ') memory.print_date = rec.print_date;
  if (rec.print_amount[0] != ' ') memory.print_amount = rec.print_amount;
  // Anything but two digits would let the copies loop of printing run on without end.
  const bool digits = rec.copies[0] >= '0' && rec.copies[0] <= '9' && rec.copies[1] >= '0' && rec.copies[1] <= '9';
  // The digits are tested before the value is taken; "00" keeps the copies in memory, just as
  // non-digits do.
  if (digits && Digits<2>(rec.copies.view()).value() != 0) memory.copies = rec.copies;
  return {};
}

FileResult write_originator(const std::filesystem::path& dir, const Originator& record, pc::OutputOptions options) {
  return write_file(dir, kOriginatorFile, options, [&](auto put) { put(originator_line(record)); });
}

std::string save_failure_text(std::string_view file, const FileResult& r) {
  return pc::fit_message("", file, " nicht gespeichert: " + pc::error_text(r.error));
}

std::string in_use_text(pid_t holder) {
  return pc::fit_message("Dateien belegt von ", holder_name(holder), ": Änderungen werden nicht gespeichert.");
}

std::string not_saved_text(std::string_view file, pid_t holder) {
  return pc::fit_message("", file, " nicht gespeichert: belegt von " + holder_name(holder));
}

void prepare_payees(pc::Machine& m, BankConnectionTable& table, bool may_create) {
  BankConnectionTable fresh;
  // Each default entry carries this designation, whether the table is written to the file or used
  // directly.
  for (BankConnection& e : fresh) e.designation.set("  MUSTER  ");
  prepare(
      m, kPayeeFile, may_create, [&] { return write_payees(m.directory(), fresh, kDefaults); },
      [&](pc::TextFile& file) {
        // Cleared before reading, because read_payees fills only the positions it finds in the
        // file.
        table = BankConnectionTable{};
        return read_payees(file, table);
      },
      [&] { table = fresh; });
}

void prepare_originator(pc::Machine& m, Originator& memory, bool may_create) {
  // Blank flags and no copies: reading it back keeps the memory's own.
  Originator fresh;
  fresh.print_date.set(" ");
  fresh.print_amount.set(" ");
  fresh.copies = Digits<2>(0);
  prepare(
      m, kOriginatorFile, may_create, [&] { return write_originator(m.directory(), fresh, kDefaults); },
      [&](pc::TextFile& file) { return read_originator(file, memory); },
      [&] {
        // Takes over just what reading the default file would have changed: flags and copies stay
        // as they are in memory.
        memory.name = fresh.name;
        memory.account = fresh.account;
      });
}

}  // namespace app
