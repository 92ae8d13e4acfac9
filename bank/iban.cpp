// The check runs on every key typed into an IBAN field, so it works in a
// fixed buffer and allocates only for the country code it names.
#include "bank/iban.h"

#include <array>

#include "bank/kinds.h"
#include "platform/cp437.h"

namespace bank {
namespace {

// A typed character as it counts in an IBAN: its upper-case letter or digit,
// ' ' to pass over, 0 for none.
constexpr auto kUpper = [] {
  std::array<char, 256> t{};
  t[' '] = ' ';
  for (int c = 0; c < 256; ++c)
    if (is_alphanumeric(to_upper(static_cast<char>(c)))) t[c] = to_upper(static_cast<char>(c));
  return t;
}();

// The first BBAN character (0-based, among the first `n`) that is not of
// the kind the registry's notation gives for its place, with that kind.
std::optional<std::pair<std::size_t, CharKind>> bban_misfit(std::string_view notation, std::string_view bban) {
  // `i` walks the notation, `at` the BBAN. For "8!n10!n" the first round reads count 8 and kind
  // 'n' and checks characters 0 to 7, the second checks 8 to 17.
  std::size_t at = 0, i = 0;
  while (i < notation.size() && at < bban.size()) {
    std::size_t count = 0;
    while (i < notation.size() && is_digit(notation[i])) count = count * 10 + static_cast<std::size_t>(notation[i++] - '0');
    if (i < notation.size() && notation[i] == '!') ++i;
    // The cast works because the values of CharKind are the notation's own letters.
    const auto kind = static_cast<CharKind>(i < notation.size() ? notation[i++] : 'c');
    // The group's end is clipped to the text there is, so a half-typed BBAN is checked as far as
    // it goes.
    for (const std::size_t end = std::min(at + count, bban.size()); at < end; ++at)
      if (!is_kind(bban[at], kind)) return std::pair{at, kind};
  }
  return std::nullopt;
}

// MOD 97-10 of the IBAN with its first four characters moved to the end,
// each letter read as two digits (A = 10 ... Z = 35).
int remainder97(std::string_view iban) {
  // Reducing after each character keeps the number small: at most 96 * 100 + 35 = 9635. Expects
  // upper-case letters and digits, and at least four characters, or substr(4) throws.
  int r = 0;
  auto add = [&r](char c) {
    if (is_digit(c)) r = (r * 10 + (c - '0')) % 97;
    else r = (r * 100 + (c - 'A' + 10)) % 97;
  };
  for (char c : iban.substr(4)) add(c);
  for (char c : iban.substr(0, 4)) add(c);
  return r;
}

// For 0 to 99, with the leading zero kept: 7 gives "07".
std::string two_digits(int n) { return {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)}; }

std::string_view trim_spaces(std::string_view s) {
  const std::size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

}  // namespace

std::string normalise_iban(std::string_view typed) {
  std::string out;
  out.reserve(typed.size());
  for (char c : typed)
    if (c != ' ') out += to_upper(c);
  return out;
}

std::string group_iban(std::string_view iban) {
  std::string out;
  for (std::size_t i = 0; i < iban.size(); ++i) {
    if (i > 0 && i % 4 == 0) out += ' ';
    out += iban[i];
  }
  return out;
}

IbanCheck check_iban(std::string_view typed) {
  IbanCheck r;
  // One more than an IBAN may have, to tell "too long" without keeping the rest.
  std::array<char, kIbanMaxLength + 1> buf;
  std::size_t n = 0;
  for (char c : typed) {
    const char u = kUpper[static_cast<unsigned char>(c)];
    if (u == ' ') continue;
    if (u == 0) {
      r.error = IbanError::invalid_character;
      // `n` counts the characters accepted so far, without spaces, so the bad one is the next: in
      // "DE 8?" it is position 4.
      r.position = n + 1;
      return r;
    }
    // Counting goes on past the buffer, so `length` tells the true number while `iban` below views
    // at most 35 characters.
    if (n < buf.size()) buf[n] = u;
    ++n;
  }
  r.length = n;
  if (n == 0) {
    r.error = IbanError::empty;
    return r;
  }
  const std::string_view iban(buf.data(), std::min(n, buf.size()));
  auto wrong_kind = [&r](std::size_t index, CharKind kind) {
    r.error = IbanError::wrong_kind;
    r.position = index + 1;
    r.expected = kind;
    return r;
  };
  // Looks at what is there of the first two characters, so a single digit is already reported as
  // the wrong kind, while a single letter is merely too short.
  for (std::size_t i = 0; i < std::min<std::size_t>(n, 2); ++i)
    if (!is_letter(iban[i])) return wrong_kind(i, CharKind::letter);
  if (n < 2) {
    r.error = IbanError::too_short;
    return r;
  }
  r.country = {iban[0], iban[1]};
  const IbanCountry* country = find_iban_country(r.country_code());
  if (!country) {
    r.error = IbanError::unknown_country;
    return r;
  }
  const auto length = static_cast<std::size_t>(country->length);
  r.expected_length = country->length;
  for (std::size_t i = 2; i < std::min<std::size_t>(n, 4); ++i)
    if (!is_digit(iban[i])) return wrong_kind(i, CharKind::digit);
  // The BBAN is compared only up to the country's length; characters beyond it are left to the
  // length check. A misfit is reported before a wrong length.
  if (n > 4)
    if (const auto misfit = bban_misfit(country->bban, iban.substr(4, std::min(n, length) - 4)))
      return wrong_kind(misfit->first + 4, misfit->second);
  if (n != length) {
    r.error = n < length ? IbanError::too_short : IbanError::too_long;
    return r;
  }
  // 00, 01 and 99 are never computed, though some of them pass the remainder test.
  const std::string_view digits = iban.substr(2, 2);
  // Reached only at the country's exact length, so the buffer holds the whole IBAN. make_iban
  // computes 98 minus a remainder of 0 to 96, hence 02 to 98.
  if (remainder97(iban) != 1 || digits == "00" || digits == "01" || digits == "99") r.error = IbanError::check_digits;
  return r;
}

std::string iban_message(const IbanCheck& c) {
  auto utf8 = [](const std::string& s) { return pc::cp437_from_utf8(s); };
  auto kind = [](CharKind k) {
    switch (k) {
      case CharKind::digit: return "eine Ziffer";
      case CharKind::letter: return "ein Buchstabe";
      case CharKind::alphanumeric: break;
    }
    return "ein Buchstabe oder eine Ziffer";
  };
  const std::string at = std::to_string(c.position);
  const std::string length = std::to_string(c.length);
  const std::string expected = std::to_string(c.expected_length);
  switch (c.error) {
    case IbanError::none: return {};
    case IbanError::empty: return "IBAN fehlt";
    case IbanError::invalid_character: return utf8("IBAN: unzulässiges Zeichen an Stelle " + at);
    case IbanError::wrong_kind: return utf8("IBAN: an Stelle " + at + " gehört " + kind(c.expected));
    case IbanError::unknown_country: return utf8("IBAN: Ländercode " + std::string(c.country_code()) + " unbekannt");
    case IbanError::too_short:
      // No expected length means the check stopped before it knew the country, so there is no
      // number to name. Otherwise both length errors share one text, such as "IBAN: 20 statt 22
      // Stellen für DE".
      if (c.expected_length == 0) return utf8("IBAN unvollständig");
      [[fallthrough]];
    case IbanError::too_long: return utf8("IBAN: " + length + " statt " + expected + " Stellen für " + std::string(c.country_code()));
    case IbanError::check_digits: return utf8("IBAN: Prüfziffern falsch");
  }
  return {};
}

std::optional<std::string> make_iban(std::string_view country, std::string_view bban) {
  std::string iban = std::string(country) + "00" + std::string(bban);
  IbanCheck c = check_iban(iban);
  // With "00" in place the check digits are sure to be refused, so check_digits is the one result
  // that says country, structure and length are right. Comparing with the normalised form turns
  // away spaces and lower case, which check_iban accepts but remainder97 and replace cannot
  // handle.
  if (c.error != IbanError::check_digits || normalise_iban(iban) != iban) return std::nullopt;
  const int r = remainder97(iban);
  // The check digits end the rearranged number, so putting 98 - r for 00 makes the remainder 98
  // mod 97 = 1. For bank code 37040044 and account 0532013000, r is 9 and the digits are 89.
  iban.replace(2, 2, two_digits(98 - r));
  return iban;
}

std::optional<std::string> german_iban(std::string_view bank_code, std::string_view account) {
  bank_code = trim_spaces(bank_code);
  account = trim_spaces(account);
  if (bank_code.size() != 8 || account.empty() || account.size() > 10) return std::nullopt;
  for (char c : bank_code)
    if (!is_digit(c)) return std::nullopt;
  for (char c : account)
    if (!is_digit(c)) return std::nullopt;
  if (account.find_first_not_of('0') == std::string_view::npos) return std::nullopt;
  // The size check above keeps 10 - size from wrapping below zero. Account "532013000" becomes
  // "0532013000".
  return make_iban("DE", std::string(bank_code) + std::string(10 - account.size(), '0') + std::string(account));
}

std::string german_bank_code(std::string_view typed) {
  const std::string iban = normalise_iban(typed);
  // Only length, country and the digits of the bank code are looked at, not the check digits, so a
  // mistyped IBAN can still yield a code.
  if (iban.size() != 22 || iban.compare(0, 2, "DE") != 0) return {};
  for (char c : std::string_view(iban).substr(4, 8))
    if (!is_digit(c)) return {};
  return iban.substr(4, 8);
}

}  // namespace bank
