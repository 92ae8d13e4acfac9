// Placeholder until the atomic implementation lands.
#include "platform/files.h"

#include <fstream>

namespace pc {

struct TextFile::Impl {
  std::fstream f;
  bool output = false;
};

TextFile::~TextFile() { delete impl_; }
bool TextFile::is_open() const { return impl_ != nullptr; }

FileStatus TextFile::open_input(std::string_view name) {
  if (impl_) return file_status::kOther;
  impl_ = new Impl;
  impl_->f.open(dir_ / std::string(name), std::ios::in | std::ios::binary);
  if (!impl_->f) { delete impl_; impl_ = nullptr; return file_status::kNotFound; }
  return file_status::kOk;
}

FileStatus TextFile::open_output(std::string_view name) {
  if (impl_) return file_status::kOther;
  impl_ = new Impl;
  impl_->output = true;
  impl_->f.open(dir_ / std::string(name), std::ios::out | std::ios::binary | std::ios::trunc);
  if (!impl_->f) { delete impl_; impl_ = nullptr; return file_status::kPermanent; }
  return file_status::kOk;
}

FileStatus TextFile::read_line(std::string& line) {
  if (!impl_ || impl_->output) return file_status::kNotOpen;
  if (!std::getline(impl_->f, line)) return file_status::kEof;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return file_status::kOk;
}

FileStatus TextFile::write_line(std::string_view text) {
  if (!impl_ || !impl_->output) return file_status::kNotOpen;
  impl_->f << text << "\r\n";
  return impl_->f ? file_status::kOk : file_status::kWriteFailed;
}

FileStatus TextFile::close() {
  if (!impl_) return file_status::kNotOpen;
  delete impl_;
  impl_ = nullptr;
  return file_status::kOk;
}

std::optional<uint64_t> file_size(const std::filesystem::path& dir, std::string_view name) {
  std::error_code ec;
  auto n = std::filesystem::file_size(dir / std::string(name), ec);
  if (ec) return std::nullopt;
  return n;
}

}  // namespace pc
