// The countries of the SEPA schemes (the EU, the EEA, Switzerland, the United
// Kingdom, Monaco, San Marino, Andorra, the Vatican, Albania, Montenegro,
// Moldova, North Macedonia, Serbia) and Gibraltar, with length and BBAN
// structure from the IBAN registry. Territories that use another country's
// IBAN (the Channel Islands, the French overseas departments, Åland) need no
// entry of their own.
#include <array>
#include <cstdint>

#include "bank/iban.h"

namespace bank {
namespace {

constexpr IbanCountry kCountries[] = {
    {"AD", 24, "4!n4!n12!c"},       {"AL", 28, "8!n16!c"},          {"AT", 20, "5!n11!n"},
    {"BE", 16, "3!n7!n2!n"},        {"BG", 22, "4!a4!n2!n8!c"},     {"CH", 21, "5!n12!c"},
    {"CY", 28, "3!n5!n16!c"},       {"CZ", 24, "4!n6!n10!n"},       {"DE", 22, "8!n10!n"},
    {"DK", 18, "4!n9!n1!n"},        {"EE", 20, "2!n2!n11!n1!n"},    {"ES", 24, "4!n4!n1!n1!n10!n"},
    {"FI", 18, "3!n11!n"},          {"FR", 27, "5!n5!n11!c2!n"},    {"GB", 22, "4!a6!n8!n"},
    {"GI", 23, "4!a15!c"},          {"GR", 27, "3!n4!n16!c"},       {"HR", 21, "7!n10!n"},
    {"HU", 28, "3!n4!n1!n15!n1!n"}, {"IE", 22, "4!a6!n8!n"},        {"IS", 26, "4!n2!n6!n10!n"},
    {"IT", 27, "1!a5!n5!n12!c"},    {"LI", 21, "5!n12!c"},          {"LT", 20, "5!n11!n"},
    {"LU", 20, "3!n13!c"},          {"LV", 21, "4!a13!c"},          {"MC", 27, "5!n5!n11!c2!n"},
    {"MD", 24, "2!c18!c"},          {"ME", 22, "3!n13!n2!n"},       {"MK", 19, "3!n10!c2!n"},
    {"MT", 31, "4!a5!n18!c"},       {"NL", 18, "4!a10!n"},          {"NO", 15, "4!n6!n1!n"},
    {"PL", 28, "8!n16!n"},          {"PT", 25, "4!n4!n11!n2!n"},    {"RO", 24, "4!a16!c"},
    {"RS", 22, "3!n13!n2!n"},       {"SE", 24, "3!n16!n1!n"},       {"SI", 19, "5!n8!n2!n"},
    {"SK", 24, "4!n6!n10!n"},       {"SM", 27, "1!a5!n5!n12!c"},    {"VA", 22, "3!n15!n"},
};

// Index into kCountries by the code's two letters, -1 for none: the check
// runs on every key.
constexpr auto kByCode = [] {
  std::array<int8_t, 26 * 26> t{};
  t.fill(-1);
  for (std::size_t i = 0; i < std::size(kCountries); ++i)
    t[static_cast<std::size_t>((kCountries[i].code[0] - 'A') * 26 + (kCountries[i].code[1] - 'A'))] =
        static_cast<int8_t>(i);
  return t;
}();

}  // namespace

std::span<const IbanCountry> iban_countries() { return kCountries; }

const IbanCountry* find_iban_country(std::string_view code) {
  if (code.size() != 2 || code[0] < 'A' || code[0] > 'Z' || code[1] < 'A' || code[1] > 'Z') return nullptr;
  const int8_t i = kByCode[static_cast<std::size_t>((code[0] - 'A') * 26 + (code[1] - 'A'))];
  return i < 0 ? nullptr : &kCountries[i];
}

}  // namespace bank
