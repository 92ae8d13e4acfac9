// The library is reached through its C interface only, opened with dlopen:
// our programs link their C++ run-time statically, and no C++ object may
// cross into the library's own. It is never closed again, as a library with
// a C++ run-time of its own cannot be unloaded safely.
#include "bank/account_check_library.h"

#include <dlfcn.h>
#include <ktoblzcheck.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "bank/bank_code_file.h"
#include "bank/text_convert.h"
#include "bank/text_lines.h"

namespace bank {
namespace {

// The newest data file whose name starts with `prefix` and ends with ".txt"
// (the names carry their date), empty when there is none.
std::filesystem::path newest(const std::filesystem::path& dir, std::string_view prefix) {
  std::error_code ec;
  std::filesystem::path best;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() > prefix.size() + 4 && name.compare(0, prefix.size(), prefix) == 0 &&
        name.compare(name.size() - 4, 4, ".txt") == 0 && it->is_regular_file(ec) &&
        (best.empty() || name > best.filename().string()))
      best = it->path();
  }
  return best;
}

template <class F>
bool bind(void* handle, const char* name, F& fn) {
  fn = reinterpret_cast<F>(::dlsym(handle, name));
  return fn != nullptr;
}

class LibrarySource : public BankSource {
 public:
  explicit LibrarySource(LibraryOptions options) : options_(std::move(options)) {}
  ~LibrarySource() override {
    if (check_) delete_(check_);
  }

  std::optional<BankInfo> find(uint32_t code) const override {
    if (!opened_) open();
    if (!check_) return std::nullopt;
    auto [it, fresh] = cache_.try_emplace(code);
    if (fresh) it->second = look_up(code);
    return it->second;
  }

 private:
  void open() const {
    opened_ = true;
    void* h = ::dlopen(options_.library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) return;
    decltype(&AccountNumberCheck_new_file) new_file;
    decltype(&AccountNumberCheck_bankdata_dir) data_dir;
    decltype(&AccountNumberCheck_stringEncoding) encoding;
    if (!bind(h, "AccountNumberCheck_new_file", new_file) || !bind(h, "AccountNumberCheck_delete", delete_) ||
        !bind(h, "AccountNumberCheck_findBank", find_bank_) ||
        !bind(h, "AccountNumberCheck_Record_bankName", bank_name_) ||
        !bind(h, "AccountNumberCheck_Record_location", location_) ||
        !bind(h, "AccountNumberCheck_stringEncoding", encoding) ||
        !bind(h, "AccountNumberCheck_bankdata_dir", data_dir))
      return;
    std::filesystem::path dir = options_.data_dir;
    if (dir.empty()) {
      char* own = data_dir();
      if (own) dir = own;
      std::free(own);
    }
    // Without a data file the library would complain on standard error, over the screen.
    const std::filesystem::path data = newest(dir, "bankdata");
    if (data.empty()) return;
    check_ = new_file(data.c_str());
    const char* enc = encoding();
    utf8_ = enc && std::strcmp(enc, "UTF-8") == 0;
    const std::filesystem::path bics = newest(dir, "blz_");
    if (!bics.empty()) bics_ = load_bank_code_file(bics).table;
  }

  std::optional<BankInfo> look_up(uint32_t code) const {
    std::string digits = std::to_string(code);
    if (digits.size() > 8) return std::nullopt;
    digits.insert(0, 8 - digits.size(), '0');
    const AccountNumberCheck_Record* r = find_bank_(check_, digits.c_str());
    if (!r) return std::nullopt;
    BankInfo info;
    info.name = text(bank_name_(r));
    info.place = text(location_(r));
    if (info.name.empty()) return std::nullopt;
    if (auto known = bics_.find(code)) info.bic = known->bic;
    return info;
  }

  std::string text(const char* s) const {
    if (!s) return {};
    const std::string_view raw = trim_end(s);
    if (utf8_) return cp437_from_utf8_text(raw);
    std::string out;
    append_cp437_from_latin1(out, raw, true);
    return out;
  }

  LibraryOptions options_;
  mutable bool opened_ = false;
  mutable AccountNumberCheck* check_ = nullptr;
  mutable bool utf8_ = false;
  mutable decltype(&AccountNumberCheck_delete) delete_ = nullptr;
  mutable decltype(&AccountNumberCheck_findBank) find_bank_ = nullptr;
  mutable decltype(&AccountNumberCheck_Record_bankName) bank_name_ = nullptr;
  mutable decltype(&AccountNumberCheck_Record_location) location_ = nullptr;
  mutable BankCodeTable bics_;
  // A lookup the library does not know costs it an exception: ask once per code.
  mutable std::unordered_map<uint32_t, std::optional<BankInfo>> cache_;
};

}  // namespace

std::unique_ptr<BankSource> account_check_library_source(LibraryOptions options) {
  return std::make_unique<LibrarySource>(std::move(options));
}

}  // namespace bank
