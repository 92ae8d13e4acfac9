/*
 * Turns a typed bank code into a number and asks the sources for it in the order they were added,
 * stopping at the first answer.
 */
#include "bank/bank_codes.h"

namespace bank {

std::optional<uint32_t> parse_bank_code(std::string_view text) {
  const std::size_t b = text.find_first_not_of(' ');
  if (b == std::string_view::npos) return std::nullopt;
  text = text.substr(b, text.find_last_not_of(' ') - b + 1);
  // With exactly 8 digits the number is at most 99999999, so uint32_t cannot overflow; leading
  // zeros count as digits.
  if (text.size() != 8) return std::nullopt;
  uint32_t code = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    code = code * 10 + static_cast<uint32_t>(c - '0');
  }
  return code;
}

std::optional<BankInfo> BankDirectory::find(uint32_t code) const {
  for (const auto& source : sources_)
    if (auto info = source->find(code)) return info;
  return std::nullopt;
}

std::optional<BankInfo> BankDirectory::find(std::string_view code) const {
  const auto number = parse_bank_code(code);
  return number ? find(*number) : std::nullopt;
}

}  // namespace bank
