// Sequential text files with two-character file statuses, and the file size service.
// Lines are code page 437 bytes; reading accepts CR LF or LF, writing ends lines with CR LF.
// Output replaces the target atomically: the old file stays whole until close succeeds.
// The new content goes to an unnamed file where the file system offers one,
// otherwise to ".NAME.<pid>-<n>.tmp" beside the target; such a name left by a
// process that ended during a save is removed when the file is next opened.
// A new file is its owner's alone (it holds names and accounts); a replaced
// one keeps its owner, group and mode. Only regular files are replaced.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pc {

// "00" done, "10" end of file, "3x" (I/O) and "9x" (logic) failures, all in digits.
struct FileStatus {
  char code[2] = {'0', '0'};

  static FileStatus of(const char* two) { return FileStatus{{two[0], two[1]}}; }
  bool ok() const { return code[0] == '0' && code[1] == '0'; }
  bool end_of_file() const { return code[0] == '1'; }
  // Any failure other than end of file.
  bool failed() const { return code[0] > '2'; }
  std::string str() const { return std::string(code, 2); }
  bool operator==(const FileStatus&) const = default;
};

namespace file_status {
inline const FileStatus kOk = FileStatus::of("00");
inline const FileStatus kEof = FileStatus::of("10");
inline const FileStatus kNotFound = FileStatus::of("35");    // open input on a missing file
inline const FileStatus kPermanent = FileStatus::of("30");   // I/O error
inline const FileStatus kNotOpen = FileStatus::of("42");     // close/read/write without open
inline const FileStatus kWriteFailed = FileStatus::of("34"); // disk full, write or rename failed
inline const FileStatus kOther = FileStatus::of("92");    // logic error: open while open
}  // namespace file_status

struct OutputOptions {
  // A target that is a device or a FIFO (a picture for /dev/null) is written
  // as it is; without this it is refused. Neither is ever renamed over.
  bool devices_in_place = false;
  // false: the file holds only what is made again when it is missing (the
  // defaults of a first start), so it is not flushed to disk; a crash can
  // lose it but never leaves half of it. The replacement stays atomic.
  bool durable = true;
};

class TextFile {
 public:
  // `dir` is the directory relative names are resolved against.
  explicit TextFile(std::filesystem::path dir = ".") : dir_(std::move(dir)) {}
  ~TextFile();  // an output file not closed is discarded, the old file stays
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  FileStatus open_input(std::string_view name);
  // A target the system does not let a new file keep the owner of is written
  // over in place instead (space reserved first), so that it stays whose it was.
  FileStatus open_output(std::string_view name, OutputOptions options = {});
  // Next line without its line end. "10" at end of file.
  FileStatus read_line(std::string& line);
  FileStatus write_line(std::string_view text);
  // The bytes as they are, without a line end: for files of fixed records.
  FileStatus write_bytes(std::string_view bytes);
  // For output: flush, fsync, rename over the target, fsync the directory.
  FileStatus close();
  bool is_open() const;
  // The system error number of the last operation that failed, 0 when none did.
  int error() const { return error_; }

 private:
  struct Impl;
  FileStatus failure(FileStatus status, int error);
  FileStatus append(std::string_view bytes, std::string_view end);
  std::filesystem::path dir_;
  Impl* impl_ = nullptr;
  int error_ = 0;
};

// Steps of an output file's close, for fault injection in tests: a hook that
// returns an errno makes that step fail with it (0: the step runs normally).
// OpenUnnamed failing makes the save use a named temporary file, as on a file
// system without unnamed ones; Link is giving the unnamed file its name.
enum class SaveStep { OpenUnnamed, Write, Fsync, Link, Close, Rename, SyncDirectory };
using SaveFaultHook = std::function<int(SaveStep)>;
void set_save_fault_hook(SaveFaultHook hook);  // empty: no faults

// A write past the process's file size limit fails with EFBIG instead of
// ending the program by SIGXFSZ. Every output open calls it; the printer too.
void fail_writes_past_size_limit();
// A write into a pipe or FIFO whose reader has gone fails with EPIPE instead
// of ending the program by SIGPIPE. Called where output may go to one.
void fail_writes_into_closed_pipes();

// The file-information service: the size of a file, nullopt when there is none.
std::optional<uint64_t> file_size(const std::filesystem::path& dir, std::string_view name);

}  // namespace pc
