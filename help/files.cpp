/*
 * Parses the index into a map from mask and object name to page names, and splits the library into
 * fixed-size records whose images are checked while loading. The names found by HelpIndex::topic()
 * are the keys for PageLibrary::page(). Both parse() and load() drop their earlier content first,
 * which ends the life of pointers they gave out before. A page with a bad image is still stored,
 * so callers have to look at its valid flag.
 */
#include "help/files.h"

#include <algorithm>
#include <array>

#include "adapter/mask_library.h"
#include "formlib/mask.h"
#include "help/page.h"

namespace help {
namespace {

constexpr std::size_t kMaskColumns = MaskName::size();
constexpr std::size_t kObjectColumns = ObjectName::size();
// Counted from 0: 12 + 22 = 34, the header's column 35. A full line is 34 + 12 = 46 bytes.
constexpr std::size_t kPageColumn = kMaskColumns + kObjectColumns;
constexpr std::size_t kLineWidth = kPageColumn + PageName::size();
constexpr std::size_t kKeyWidth = kPageColumn;

using TopicKey = std::array<char, kKeyWidth>;

// Both names keep their padding, so "ab" with "c" and "a" with "bc" give different keys.
TopicKey key_of(const MaskName& mask, const ObjectName& object) {
  TopicKey key;
  std::copy(mask.chars.begin(), mask.chars.end(), key.begin());
  std::copy(object.chars.begin(), object.chars.end(), key.begin() + kMaskColumns);
  return key;
}

// Points into the key, which must outlive it. The map's std::less<> can search with it without
// building a string.
std::string_view view(const TopicKey& key) { return {key.data(), key.size()}; }

}  // namespace

// Without an LF the whole rest is the last line. An empty rest also yields an empty line, so a
// loop has to test the rest before calling, as parse() does.
std::string_view next_line(std::string_view& rest) {
  const std::size_t end = rest.find('\n');
  std::string_view line = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

std::string format_index_line(const IndexLine& line) {
  std::string out = line.mask.str() + line.object.str() + line.page.str();
  // For a line of spaces only, npos + 1 wraps to 0 and everything is erased.
  out.erase(out.find_last_not_of(' ') + 1);
  return out;
}

bool HelpIndex::parse(std::string_view bytes, std::string& error) {
  topics_.clear();
  lines_ = 0;
  std::size_t number = 0;
  while (!bytes.empty()) {
    std::string_view line = next_line(bytes);
    // Blank lines and comments count too, so the reported number matches the line in the file.
    ++number;
    const std::size_t last = line.find_last_not_of(' ');
    line = last == std::string_view::npos ? std::string_view{} : line.substr(0, last + 1);
    if (line.empty() || line.front() == ';') continue;
    // A page name is needed, and nothing may stand behind it. A control
    // character is no part of any name: the file is not an index.
    const bool controls = std::any_of(line.begin(), line.end(), [](char c) { return static_cast<uint8_t>(c) < 0x20; });
    // The length tests come first so that line[34] exists. A mask and object padded to 34 bytes
    // plus "p1" make 36 and pass; 34 or fewer hold no page name, and 47 are too many.
    if (line.size() <= kPageColumn || line.size() > kLineWidth || controls || line[kPageColumn] == ' ' ||
        line.front() == ' ') {
      error = "Zeile " + std::to_string(number);
      topics_.clear();
      return false;
    }
    const MaskName mask(line.substr(0, kMaskColumns));
    const ObjectName object(line.substr(kMaskColumns, kObjectColumns));
    const PageName page(line.substr(kPageColumn));
    const TopicKey key = key_of(mask, object);
    auto it = topics_.find(view(key));
    if (it == topics_.end()) it = topics_.emplace(std::string(view(key)), std::vector<PageName>{}).first;
    // A repeated line adds its page again.
    it->second.push_back(page);
    ++lines_;
  }
  return true;
}

// A list that is found is never empty, because parse() adds each topic together with its first
// page.
const std::vector<PageName>* HelpIndex::topic(const MaskName& mask, const ObjectName& object) const {
  const TopicKey key = key_of(mask, object);
  auto it = topics_.find(view(key));
  return it == topics_.end() ? nullptr : &it->second;
}

// Without a usable header the page comes back invalid, with rows and cols still 0.
Page inspect_page(std::span<const uint8_t> image) {
  Page page;
  page.image = image;
  const auto header = fd::read_header(image);
  if (!header || header->rows < 1 || header->rows > 25 || header->cols < 1 || header->cols > 80) return page;
  page.rows = header->rows;
  page.cols = header->cols;
  fd::MaskWalker walker(image);
  fd::Record rec;
  while (walker.next(rec)) {
    // The marker is one byte: at offset 120, 121 bytes are used.
    if (rec.kind == fd::RecordKind::End) page.used = rec.offset + 1;
    if (rec.kind != fd::RecordKind::TextField || page.counter_at) continue;
    const std::string_view name(reinterpret_cast<const char*>(image.data() + rec.name_at), rec.name_len);
    if (name != kCounterField) continue;
    page.counter_at = rec.content_at;
    page.counter_length = rec.content_len;
  }
  // Running out of image without an end marker is as bad as a broken record.
  page.valid = walker.ended() && !walker.invalid();
  return page;
}

bool PageLibrary::load(std::vector<uint8_t> bytes, std::string& error) {
  pages_.clear();
  bytes_ = std::move(bytes);
  if (bytes_.empty()) {
    error = "leer";
    return false;
  }
  // With records of 4108 bytes, 8216 bytes are two pages and 8217 are refused.
  if (bytes_.size() % adapter::kLibraryRecordBytes != 0) {
    error = "unvollständig";
    return false;
  }
  for (std::size_t at = 0; at < bytes_.size(); at += adapter::kLibraryRecordBytes) {
    const std::string name(reinterpret_cast<const char*>(bytes_.data() + at), adapter::kLibraryNameBytes);
    if (pages_.count(name)) continue;
    // The second record starts at 4108 and its image at 4120. The span refers to bytes_, which
    // must not be resized while pages_ is in use.
    pages_.emplace(name, inspect_page(std::span<const uint8_t>(bytes_).subspan(at + adapter::kLibraryNameBytes,
                                                                               adapter::kLibraryImageBytes)));
  }
  return true;
}

const Page* PageLibrary::page(const PageName& name) const {
  auto it = pages_.find(name.view());
  return it == pages_.end() ? nullptr : &it->second;
}

}  // namespace help
