// The Bundesbank's bank code file ("Bankleitzahlendatei"), the public
// fixed-width text the user can name in the settings: one record of 168
// characters a line, ISO 8859-1 (a copy saved as UTF-8 reads too). The fields
// we use, by column: bank code 1-8, flag 9 ("1" the bank itself, "2" a branch
// under its code), name 10-67, place 73-107, short name 108-134, BIC 140-150.
// The extended file's further field after column 168 is ignored.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bank/bank_codes.h"
#include "bank/text_lines.h"

namespace bank {

// One bank per code: the record of the bank itself, else the first branch.
class BankCodeTable {
 public:
  std::optional<BankInfo> find(uint32_t code) const;
  std::size_t size() const { return entries_.size(); }

 private:
  friend BankCodeTable parse_bank_code_file(std::string_view, ReadReport*);
  struct Entry {
    uint32_t code;
    uint32_t at;  // the texts, one after the other, in text_
    uint8_t name, short_name, place, bic, flag;
  };
  std::vector<Entry> entries_;  // by code
  std::string text_;
};

// Every readable record; lines that are no record (a bank code of other than
// 8 digits, a flag other than 1 or 2, no name, a BIC that is none) are
// skipped and reported. Blank lines are passed over.
BankCodeTable parse_bank_code_file(std::string_view bytes, ReadReport* report = nullptr);

struct BankCodeFile {
  BankCodeTable table;
  ReadReport report;
  int error = 0;  // errno when the file could not be read; the table is then empty
};
BankCodeFile load_bank_code_file(const std::filesystem::path& path);

// The table as a source of a BankDirectory.
std::unique_ptr<BankSource> bank_code_file_source(BankCodeTable table);

}  // namespace bank
