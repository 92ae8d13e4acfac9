// The characters a SEPA transfer takes: the Latin set of the SEPA schemes
// (a-z A-Z 0-9 / - ? : ( ) . , ' + and space), and the characters German
// banks have committed to accept from the national transfers before it:
// Ä Ö Ü ä ö ü ß & * $ %. Codes are code page 437.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace bank {

// Whether a typed character may go into a text field of the SEPA form; the
// caller refuses the others with the bell.
bool is_sepa_character(uint8_t code);

// The index of the first character of `text` the form does not take, or
// std::string_view::npos when it takes them all: for text arriving from a file.
std::size_t find_non_sepa_character(std::string_view text);

// The message line's text naming that character (code page 437):
// "Zeichen '#' an Stelle 12 nicht erlaubt". `index` is 0-based.
std::string non_sepa_message(std::string_view text, std::size_t index);

}  // namespace bank
