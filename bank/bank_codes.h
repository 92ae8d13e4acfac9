// German bank codes: the bank a code names (name, place, BIC), behind one
// interface with sources plugged in by priority. A code that no source
// knows gives nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bank {

// Texts in code page 437, without trailing spaces; a source may leave a field empty.
struct BankInfo {
  std::string name;        // "Commerzbank"
  std::string short_name;  // at most 27 characters: "Commerzbank Köln"
  std::string place;       // "Köln"
  std::string bic;         // "COBADEFFXXX", empty when the source has none
  bool operator==(const BankInfo&) const = default;
};

// 8 digits (spaces around them allowed) as a number; nullopt otherwise.
std::optional<uint32_t> parse_bank_code(std::string_view text);

class BankSource {
 public:
  virtual ~BankSource() = default;
  virtual std::optional<BankInfo> find(uint32_t code) const = 0;
};

// The sources in priority order: the first that knows a code answers.
class BankDirectory {
 public:
  BankDirectory() = default;
  explicit BankDirectory(std::vector<std::unique_ptr<BankSource>> sources) : sources_(std::move(sources)) {}
  void add(std::unique_ptr<BankSource> source) { sources_.push_back(std::move(source)); }

  std::optional<BankInfo> find(uint32_t code) const;
  // A code as typed ("37040044"); nothing for text that is no bank code.
  std::optional<BankInfo> find(std::string_view code) const;

 private:
  std::vector<std::unique_ptr<BankSource>> sources_;
};

}  // namespace bank
