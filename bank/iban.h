// IBANs: the countries of the SEPA schemes with their structure from the IBAN
// registry, the MOD 97-10 check digits, the display in groups of four, the
// plain German rule from bank code and account number, and what is wrong with
// an IBAN, in German for the message line.
//
// An IBAN here is in its electronic form (upper case, no spaces) unless a
// function says it takes typed text. Texts are code page 437 bytes, as the
// screen and the data files hold them.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace bank {

inline constexpr std::size_t kIbanMaxLength = 34;

// A country whose IBANs the SEPA schemes take, as the registry describes it.
struct IbanCountry {
  std::string_view code;  // "DE"
  int length;             // of the whole IBAN: 22
  // The BBAN (what follows the check digits) in the registry's notation:
  // "8!n10!n" is 8 digits, then 10 digits; n digit, a letter, c letter or digit.
  std::string_view bban;
};

// Every country of the SEPA schemes with an IBAN of its own, by code.
std::span<const IbanCountry> iban_countries();
// nullptr for a code that is not one of them.
const IbanCountry* find_iban_country(std::string_view code);

// Typed text in the electronic form: spaces dropped, a-z made upper case;
// anything else stays for the check to name.
std::string normalise_iban(std::string_view typed);
// "DE89 3704 0044 0532 0130 00": groups of four, as the form and the screen show it.
std::string group_iban(std::string_view iban);

enum class IbanError {
  none,
  empty,
  invalid_character,  // at `position`: neither letter nor digit
  wrong_kind,         // at `position`: a letter where a digit belongs, or the other way round
  unknown_country,    // the first two letters name no SEPA country
  too_short,          // fewer characters than the country's length (or no country yet)
  too_long,
  check_digits,       // the MOD 97-10 check fails
};

// Kinds of character, as the registry names them.
enum class CharKind : char { digit = 'n', letter = 'a', alphanumeric = 'c' };

struct IbanCheck {
  IbanError error = IbanError::none;
  std::size_t position = 0;  // 1-based, in the IBAN without spaces
  CharKind expected = CharKind::alphanumeric;  // for wrong_kind
  std::size_t length = 0;    // characters given, without spaces
  int expected_length = 0;   // the country's length, 0 while it is unknown
  std::array<char, 2> country{};  // the first two characters, once there are two letters

  std::string_view country_code() const { return country[0] ? std::string_view(country.data(), 2) : std::string_view(); }

  bool ok() const { return error == IbanError::none; }
  // Nothing is wrong with what has been typed so far; only characters are missing.
  bool incomplete() const { return error == IbanError::too_short; }
};

// Checks typed text (spaces and lower case allowed): characters, country,
// structure, length, check digits, in that order, so that text still being
// typed is told the first thing that is wrong with what is there.
IbanCheck check_iban(std::string_view typed);

// The message line's text for a failed check (code page 437, at most 40
// columns), empty for none: "IBAN: Ländercode XY unbekannt".
std::string iban_message(const IbanCheck& check);

// The IBAN of a country's BBAN with its check digits computed; nullopt when
// the BBAN does not fit the country's structure.
std::optional<std::string> make_iban(std::string_view country, std::string_view bban);

// The plain German rule: "DE", check digits, the 8-digit bank code, the
// account number with leading zeros to 10 digits. Spaces around the values
// are ignored; nullopt unless the bank code has 8 digits and the account 1 to
// 10 digits, not all zero. Right for most accounts but not for all (some
// banks map their accounts differently): callers show the result as
// computed, to be confirmed.
std::optional<std::string> german_iban(std::string_view bank_code, std::string_view account);

// The bank code of a German IBAN of full length (typed text allowed), empty otherwise.
std::string german_bank_code(std::string_view typed);

}  // namespace bank
