/*
 * Reads and writes the IBANs and BICs of an originator and its numbered payees as fixed-column
 * lines: a two-digit number (00 for the originator), a flag, the IBAN, the BIC. Parsing starts
 * from default content and fills the entry of each line it accepts; a rejected line is reported
 * and changes nothing. Formatting writes a line for every number, even for an empty entry.
 */
#include "bank/iban_file.h"

#include <optional>

#include "bank/iban.h"
#include "bank/kinds.h"

namespace bank {
namespace {

constexpr std::size_t kFlag = 2, kIban = 3, kBic = kIban + kIbanMaxLength, kBicLength = 11;

// Letters and digits only, upper case, at most `length`.
std::string clean(std::string_view s, std::size_t length) {
  std::string out;
  for (char c : s) {
    c = to_upper(c);
    if (is_alphanumeric(c) && out.size() < length) out += c;
  }
  return out;
}

// The field as it stands, or nullopt when it holds anything but letters and
// digits followed by spaces.
std::optional<std::string> field(std::string_view line, std::size_t at, std::size_t length) {
  // A line that ends early has an empty field, not a bad one: format_iban_file trims trailing
  // spaces.
  if (at >= line.size()) return std::string();
  const std::string_view f = trim_end(line.substr(at, length));
  std::string out;
  for (char c : f) {
    c = to_upper(c);
    if (!is_alphanumeric(c)) return std::nullopt;
    out += c;
  }
  return out;
}

}  // namespace

IbanFileContent parse_iban_file(std::string_view bytes, ReadReport* report) {
  IbanFileContent content;
  for_each_line(bytes, [&](std::string_view line, std::size_t number) {
    line = trim_end(line);
    if (line.empty()) return;
    auto skip = [&] {
      if (report) report->skipped_lines.push_back(number);
    };
    if (line.size() < 2 || line.size() > kIbanLineLength || !is_digit(line[0]) || !is_digit(line[1])) return skip();
    const int n = (line[0] - '0') * 10 + (line[1] - '0');
    const char flag = line.size() > kFlag ? line[kFlag] : ' ';
    const auto iban = field(line, kIban, kIbanMaxLength);
    const auto bic = field(line, kBic, kBicLength);
    if (n > kIbanPayees || !iban || !bic || (flag != ' ' && flag != 'B' && flag != 'E')) return skip();
    // Payee n sits at index n - 1. When a number comes twice, the later line overwrites the
    // earlier.
    AccountIban& entry = n == 0 ? content.originator : content.payees[static_cast<std::size_t>(n - 1)];
    entry.iban = *iban;
    entry.bic = *bic;
    // An IBAN without its flag (a hand-edited line) is asked for again rather than trusted.
    entry.origin = flag == 'B' || iban->empty() ? IbanOrigin::confirmed : IbanOrigin::computed;
  });
  return content;
}

std::string format_iban_file(const IbanFileContent& content) {
  std::string out;
  for (int n = 0; n <= kIbanPayees; ++n) {
    const AccountIban& e = n == 0 ? content.originator : content.payees[static_cast<std::size_t>(n - 1)];
    const std::string iban = clean(e.iban, kIbanMaxLength);
    std::string line{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
    line += iban.empty() ? ' ' : e.origin == IbanOrigin::computed ? 'E' : 'B';
    line += iban;
    // Number, flag and IBAN take at most 2 + 1 + 34 = 37 characters, which is kBic, so this pads
    // and never cuts.
    line.resize(kBic, ' ');
    line += clean(e.bic, kBicLength);
    // An empty entry shrinks to its number, such as "05", which parse_iban_file accepts as an
    // entry without IBAN or BIC.
    out += trim_end(line);
    out += "\r\n";
  }
  return out;
}

}  // namespace bank
