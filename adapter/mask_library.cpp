#include "adapter/mask_library.h"

#include <algorithm>
#include <system_error>

namespace adapter {

pc::FileStatus MaskLibraryFile::open(const std::filesystem::path& path) {
  close();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return library_status::kNoFile;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return library_status::kReadError;
  file_.open(path, std::ios::binary);
  if (!file_) return library_status::kReadError;
  const std::size_t records = static_cast<std::size_t>(size / kLibraryRecordBytes);
  trailing_ = static_cast<std::size_t>(size % kLibraryRecordBytes);
  names_.reserve(records);
  for (std::size_t i = 0; i < records; ++i) {
    fd::Text<kLibraryNameBytes> name;
    file_.seekg(static_cast<std::streamoff>(i * kLibraryRecordBytes));
    if (!file_.read(name.chars.data(), kLibraryNameBytes)) {
      close();
      return library_status::kReadError;
    }
    names_.push_back(name);
  }
  return library_status::kFound;
}

pc::FileStatus MaskLibraryFile::read(const fd::Text<kLibraryNameBytes>& name, MaskRecord& record) {
  if (!file_.is_open()) return library_status::kNotOpen;
  auto it = std::find(names_.begin(), names_.end(), name);
  if (it == names_.end()) return library_status::kNoSuchMask;
  const auto at = static_cast<std::streamoff>(static_cast<std::size_t>(it - names_.begin()) * kLibraryRecordBytes);
  MaskRecord read_back;
  file_.clear();
  file_.seekg(at);
  if (!file_.read(read_back.name.chars.data(), kLibraryNameBytes) ||
      !file_.read(reinterpret_cast<char*>(read_back.image.data()), kLibraryImageBytes)) {
    // The file shrank since it was opened: that record is gone.
    file_.clear();
    return library_status::kNoSuchMask;
  }
  record = read_back;
  return library_status::kFound;
}

void MaskLibraryFile::close() {
  if (file_.is_open()) file_.close();
  file_.clear();
  names_.clear();
  trailing_ = 0;
}

bool write_mask_library(const std::filesystem::path& path,
                        const std::vector<std::pair<std::string, std::span<const uint8_t>>>& masks,
                        std::string& error) {
  std::string bytes;
  bytes.reserve(masks.size() * kLibraryRecordBytes);
  for (const auto& [name, image] : masks) {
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
    bytes.append(kLibraryImageBytes - image.size(), ' ');
  }
  // Same directory, then rename: a failed write leaves the old library whole.
  std::filesystem::path tmp = path;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out || !out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !out.flush()) {
      error = "cannot write " + tmp.string();
      std::error_code ec;
      std::filesystem::remove(tmp, ec);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    error = "cannot replace " + path.string() + ": " + ec.message();
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

}  // namespace adapter
