/*
 * Looks characters up in one compile-time table indexed by code page 437 code, and words the
 * message for a refused one.
 */
#include "bank/sepa_charset.h"

#include <array>


namespace bank {
namespace {

constexpr std::array<bool, 256> make_table() {
  std::array<bool, 256> t{};
  for (int c = 'a'; c <= 'z'; ++c) t[c] = true;
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = true;
  for (int c = '0'; c <= '9'; ++c) t[c] = true;
  for (char c : std::string_view("/-?:().,'+ &*$%")) t[static_cast<uint8_t>(c)] = true;
  // Ä Ö Ü ä ö ü ß in code page 437.
  for (uint8_t c : {0x8E, 0x99, 0x9A, 0x84, 0x94, 0x81, 0xE1}) t[c] = true;
  return t;
}

constexpr std::array<bool, 256> kTaken = make_table();

}  // namespace

bool is_sepa_character(uint8_t code) { return kTaken[code]; }

std::size_t find_non_sepa_character(std::string_view text) {
  // Where char is signed, 0x8E would be a negative index without the cast.
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!kTaken[static_cast<uint8_t>(text[i])]) return i;
  return std::string_view::npos;
}

std::string non_sepa_message(std::string_view text, std::size_t index) {
  // npos from the search lands here too, so a text without a refused character gives an empty
  // message.
  if (index >= text.size()) return {};
  return "Zeichen '" + std::string(1, text[index]) + "' an Stelle " + std::to_string(index + 1) + " nicht erlaubt";
}

}  // namespace bank
