// Loading the whole file is on the program's start-up path, so records are
// cut out of the bytes as they stand and their texts kept in one string.
#include "bank/bank_code_file.h"

#include <algorithm>

#include "bank/bic.h"
#include "bank/text_convert.h"

namespace bank {
namespace {

// Offsets count from 0, one less than the columns in the header: the name in column 10 starts at
// 9, the BIC in column 140 at 139.
constexpr std::size_t kCode = 0, kFlag = 8, kName = 9, kNameLength = 58, kPlace = 72, kPlaceLength = 35,
                      kShortName = 107, kShortNameLength = 27, kBic = 139, kBicLength = 11;

// Cuts a field out as a view into `line`, without the spaces around it. A line that ends before
// the field gives an empty view; substr would throw for a start beyond the end.
std::string_view field(std::string_view line, std::size_t at, std::size_t length) {
  if (at >= line.size()) return {};
  std::string_view f = trim_end(line.substr(at, length));
  const std::size_t b = f.find_first_not_of(' ');
  return b == std::string_view::npos ? std::string_view() : f.substr(b);
}

class TableSource : public BankSource {
 public:
  explicit TableSource(BankCodeTable table) : table_(std::move(table)) {}
  std::optional<BankInfo> find(uint32_t code) const override { return table_.find(code); }

 private:
  BankCodeTable table_;
};

}  // namespace

std::optional<BankInfo> BankCodeTable::find(uint32_t code) const {
  // Binary search, so entries_ must be sorted by code with no code twice; parse_bank_code_file
  // sees to both.
  auto it = std::lower_bound(entries_.begin(), entries_.end(), code,
                             [](const Entry& e, uint32_t c) { return e.code < c; });
  if (it == entries_.end() || it->code != code) return std::nullopt;
  // The texts have no separators: each starts where the one before it ends, so this order must
  // match the one parse_bank_code_file appends them in.
  const char* p = text_.data() + it->at;
  BankInfo info;
  info.name.assign(p, it->name);
  p += it->name;
  info.short_name.assign(p, it->short_name);
  p += it->short_name;
  info.place.assign(p, it->place);
  p += it->place;
  info.bic.assign(p, it->bic);
  return info;
}

BankCodeTable parse_bank_code_file(std::string_view bytes, ReadReport* report) {
  BankCodeTable t;
  const bool utf8 = is_utf8_beyond_ascii(bytes);
  t.text_.reserve(bytes.size() / 2);
  t.entries_.reserve(bytes.size() / 168 + 1);
  std::string decoded;
  bool sorted = true;
  for_each_line(bytes, [&](std::string_view line, std::size_t number) {
    if (trim_end(line).empty()) return;
    if (utf8) {
      // Converted before any field is cut: an umlaut takes two bytes in UTF-8 and would shift the
      // columns after it. `line` now points into `decoded`, which the next line overwrites, so no
      // view may outlive this round.
      decoded = cp437_from_utf8_text(line);
      line = decoded;
    }
    const auto code = parse_bank_code(line.substr(kCode, 8));
    const char flag = line.size() > kFlag ? line[kFlag] : ' ';
    const std::string_view name = field(line, kName, kNameLength);
    const std::string_view bic = field(line, kBic, kBicLength);
    // The BIC must stand in its electronic form: lower case or a space inside costs the whole
    // record, an empty field does not.
    const bool bic_ok = bic.empty() || (check_bic(bic).ok() && normalise_bic(bic) == bic);
    if (!code || (flag != '1' && flag != '2') || name.empty() || !bic_ok) {
      if (report) report->skipped_lines.push_back(number);
      return;
    }
    // The file lists a bank's branches right after it: they add nothing to a lookup by code.
    if (!t.entries_.empty() && t.entries_.back().code == *code && flag == '2') return;
    // Equal neighbours leave `sorted` true; adjacent_find catches them below.
    if (!t.entries_.empty() && t.entries_.back().code > *code) sorted = false;
    const std::string_view short_name = field(line, kShortName, kShortNameLength);
    const std::string_view place = field(line, kPlace, kPlaceLength);
    // The start in text_ is taken before appending and the lengths before conversion, so
    // append_cp437_from_latin1 must write one byte for each it reads. The lengths fit uint8_t: the
    // longest field has 58.
    BankCodeTable::Entry e{*code, static_cast<uint32_t>(t.text_.size()), static_cast<uint8_t>(name.size()),
                           static_cast<uint8_t>(short_name.size()), static_cast<uint8_t>(place.size()),
                           static_cast<uint8_t>(bic.size()), static_cast<uint8_t>(flag)};
    for (std::string_view s : {name, short_name, place, bic}) {
      if (utf8) t.text_.append(s);  // decoded above
      else append_cp437_from_latin1(t.text_, s);
    }
    t.entries_.push_back(e);
  });
  // A file in another order: its own record before the branches, then the first in the file.
  if (!sorted || std::adjacent_find(t.entries_.begin(), t.entries_.end(), [](const auto& a, const auto& b) {
                   return a.code == b.code;
                 }) != t.entries_.end()) {
    // Flag '1' sorts before '2' and a stable sort keeps file order among equals, so unique, which
    // keeps the first of a run, leaves the wanted record. text_ stays as it is, since entries
    // carry their offsets.
    std::stable_sort(t.entries_.begin(), t.entries_.end(),
                     [](const auto& a, const auto& b) { return a.code != b.code ? a.code < b.code : a.flag < b.flag; });
    t.entries_.erase(std::unique(t.entries_.begin(), t.entries_.end(),
                                 [](const auto& a, const auto& b) { return a.code == b.code; }),
                     t.entries_.end());
  }
  return t;
}

BankCodeFile load_bank_code_file(const std::filesystem::path& path) {
  BankCodeFile f;
  std::string bytes;
  f.error = read_small_file(path, bytes);
  if (f.error == 0) f.table = parse_bank_code_file(bytes, &f.report);
  return f;
}

std::unique_ptr<BankSource> bank_code_file_source(BankCodeTable table) {
  return std::make_unique<TableSource>(std::move(table));
}

}  // namespace bank
