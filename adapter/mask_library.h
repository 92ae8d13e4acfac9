// The mask library file ("forms.frm"): records of 4108 bytes back to back,
// no header and no line ends. A record is a 12-character mask name, padded
// with spaces, followed by the 4096-byte mask image, padded with spaces.
// Masks are read by name; when two records share a name the first counts.
// A file that ends inside a record ends there: the partial record is no mask.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "formlib/items.h"
#include "platform/files.h"

namespace adapter {

inline constexpr std::size_t kLibraryNameBytes = 12;
inline constexpr std::size_t kLibraryImageBytes = 4096;
inline constexpr std::size_t kLibraryRecordBytes = kLibraryNameBytes + kLibraryImageBytes;

struct MaskRecord {
  fd::Text<kLibraryNameBytes> name;
  std::array<uint8_t, kLibraryImageBytes> image;
  MaskRecord() { image.fill(' '); }
};

namespace library_status {
inline const pc::FileStatus kFound = pc::FileStatus::of("00");
inline const pc::FileStatus kNoSuchMask = pc::FileStatus::of("23");
inline const pc::FileStatus kNoFile = pc::FileStatus::of("35");
inline const pc::FileStatus kReadError = pc::FileStatus::of("30");
inline const pc::FileStatus kNotOpen = pc::FileStatus::of("47");
}  // namespace library_status

class MaskLibraryFile {
 public:
  MaskLibraryFile() = default;
  ~MaskLibraryFile() { close(); }
  MaskLibraryFile(const MaskLibraryFile&) = delete;
  MaskLibraryFile& operator=(const MaskLibraryFile&) = delete;

  // "00" open, "35" no such file (or no regular file), "30" not readable.
  pc::FileStatus open(const std::filesystem::path& path);
  // "00" the record, "23" no mask of that name, "47" not open, "30" read failure.
  pc::FileStatus read(const fd::Text<kLibraryNameBytes>& name, MaskRecord& record);
  // The same for the record at `index` in file order.
  pc::FileStatus read_at(std::size_t index, MaskRecord& record);
  void close();
  bool is_open() const { return fd_ >= 0; }
  // The system error number of the last failure, 0 when none.
  int error() const { return error_; }

  // Names of the complete records in file order, and the bytes after the last one.
  const std::vector<fd::Text<kLibraryNameBytes>>& names() const { return names_; }
  std::size_t trailing_bytes() const { return trailing_; }
  // The index of the record that a read by this record's name finds.
  std::size_t first_of(std::size_t index) const;

 private:
  pc::FileStatus fail(pc::FileStatus status, int error);
  int fd_ = -1;
  int error_ = 0;
  std::vector<fd::Text<kLibraryNameBytes>> names_;
  std::unordered_map<std::string, std::size_t> first_;  // name -> its first record
  std::size_t trailing_ = 0;
};

// Writes a mask library of the given masks in order, replacing the file as
// every save does; false with `error` set when a name or an image does not
// fit or the file cannot be written (the file then stays as it was).
bool write_mask_library(const std::filesystem::path& path,
                        const std::vector<std::pair<std::string, std::span<const uint8_t>>>& masks,
                        std::string& error);

}  // namespace adapter
