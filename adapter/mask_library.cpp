/*
 * Reads and writes mask libraries as fixed-size records. Opening a library reads only the names
 * and builds an index from name to first record; images are fetched from disk when asked for, at
 * an offset computed from the record index. The descriptor, the names and the index belong
 * together: open() fills them and close() drops them, so reads need a successful open first.
 * Writing is separate from the class and composes the whole library in memory before it touches
 * the file.
 */
#include "adapter/mask_library.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace adapter {

// Keeps the error number for error(); a failure without one is recorded as EIO, so that 0 still
// means no failure.
pc::FileStatus MaskLibraryFile::fail(pc::FileStatus status, int error) {
  error_ = error ? error : EIO;
  return status;
}

pc::FileStatus MaskLibraryFile::open(const std::filesystem::path& path) {
  close();
  error_ = 0;
  // Non-blocking: a FIFO in its place must not hang the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return fail(errno == ENOENT || errno == ENOTDIR ? library_status::kNoFile : library_status::kReadError, errno);
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    // errno is saved first because close() may overwrite it.
    const int e = errno;
    ::close(fd);
    return fail(library_status::kReadError, e);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(library_status::kNoFile, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  }
  // From here the descriptor belongs to the object, so a failure further down releases it through
  // the member close().
  fd_ = fd;
  const auto size = static_cast<std::size_t>(st.st_size);
  // A file of 8300 bytes holds 2 records (8216 bytes) and 84 trailing bytes, which are counted but
  // not indexed.
  const std::size_t records = size / kLibraryRecordBytes;
  trailing_ = size % kLibraryRecordBytes;
  names_.reserve(records);
  first_.reserve(records);
  for (std::size_t i = 0; i < records; ++i) {
    fd::Text<kLibraryNameBytes> name;
    const ssize_t n = ::pread(fd_, name.chars.data(), kLibraryNameBytes, static_cast<off_t>(i * kLibraryRecordBytes));
    if (n != static_cast<ssize_t>(kLibraryNameBytes)) {
      const int e = n < 0 ? errno : EIO;
      // Drops the names collected so far, so a failed open leaves no half-filled index. close()
      // does not touch error_, and fail() sets it afterwards.
      close();
      return fail(library_status::kReadError, e);
    }
    names_.push_back(name);
    // emplace() keeps an existing entry, which is what makes the first of several records with one
    // name count.
    first_.emplace(std::string(name.view()), i);
  }
  return library_status::kFound;
}

// A result other than `index` means that an earlier record has the same name and hides this one
// from read(). An index past the last name throws std::out_of_range.
std::size_t MaskLibraryFile::first_of(std::size_t index) const {
  return first_.at(std::string(names_.at(index).view()));
}

pc::FileStatus MaskLibraryFile::read(const fd::Text<kLibraryNameBytes>& name, MaskRecord& record) {
  if (fd_ < 0) return fail(library_status::kNotOpen, EBADF);
  const auto it = first_.find(std::string(name.view()));
  if (it == first_.end()) return library_status::kNoSuchMask;
  return read_at(it->second, record);
}

// Reaches records that read() cannot, such as the second of two with one name. `record` is written
// only after a complete read, so it keeps its contents on any failure; the status "23" leaves
// error_ as it was.
pc::FileStatus MaskLibraryFile::read_at(std::size_t index, MaskRecord& record) {
  if (fd_ < 0) return fail(library_status::kNotOpen, EBADF);
  if (index >= names_.size()) return library_status::kNoSuchMask;
  std::array<char, kLibraryRecordBytes> bytes;
  const ssize_t n = ::pread(fd_, bytes.data(), bytes.size(), static_cast<off_t>(index * kLibraryRecordBytes));
  if (n < 0) return fail(library_status::kReadError, errno);
  // The file shrank since it was opened: that record is gone.
  if (n != static_cast<ssize_t>(bytes.size())) return library_status::kNoSuchMask;
  std::copy_n(bytes.begin(), kLibraryNameBytes, record.name.chars.begin());
  std::copy_n(bytes.begin() + kLibraryNameBytes, kLibraryImageBytes, record.image.begin());
  return library_status::kFound;
}

void MaskLibraryFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  names_.clear();
  first_.clear();
  trailing_ = 0;
}

bool write_mask_library(const std::filesystem::path& path,
                        const std::vector<std::pair<std::string, std::span<const uint8_t>>>& masks,
                        std::string& error) {
  std::string bytes;
  bytes.reserve(masks.size() * kLibraryRecordBytes);
  for (const auto& [name, image] : masks) {
    // Names and sizes are checked while the bytes are still only in memory, so a bad mask returns
    // before the file is opened. Duplicate names are not refused.
    if (name.empty() || name.size() > kLibraryNameBytes) {
      error = "mask name \"" + name + "\" is not 1 to 12 characters";
      return false;
    }
    if (image.size() > kLibraryImageBytes) {
      error = "mask \"" + name + "\" is longer than 4096 bytes";
      return false;
    }
    fd::Text<kLibraryNameBytes> padded(name);
    bytes.append(padded.view());
    bytes.append(reinterpret_cast<const char*>(image.data()), image.size());
    // The size check above keeps this subtraction from wrapping. An image of 100 bytes gets 3996
    // spaces, which keeps the next record on a multiple of 4108.
    bytes.append(kLibraryImageBytes - image.size(), ' ');
  }
  const std::filesystem::path dir = path.parent_path().empty() ? "." : path.parent_path();
  pc::TextFile file(dir);
  pc::FileStatus st = file.open_output(path.filename().string());
  if (st.ok()) {
    st = file.write_bytes(bytes);
    // After a failed write the close fails as well and leaves the old file.
    const pc::FileStatus closed = file.close();
    // The close counts too, but a write failure keeps its own status.
    if (st.ok()) st = closed;
  }
  if (!st.ok()) {
    error = "cannot write " + path.string() + ": " + std::strerror(file.error());
    return false;
  }
  return true;
}

}  // namespace adapter
