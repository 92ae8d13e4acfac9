// Code page 437 <-> Unicode. Codes 0x00-0x1F and 0x7F map to the PC's glyphs
// (☺ ☻ ♥ … ⌂), not to control characters, because the screen shows them so.
// Code 0x00 maps to U+0000, which a front end shows as a blank.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pc {

char32_t cp437_to_unicode(uint8_t code);
// The character a screen cell shows: code 0 there is a blank.
inline char32_t cp437_shown(uint8_t code) { return code == 0 ? U' ' : cp437_to_unicode(code); }
// nullopt: the code page has no such character.
std::optional<uint8_t> unicode_to_cp437(char32_t ch);

// UTF-8 source text to code page 437; characters it lacks become '?'.
std::string cp437_from_utf8(std::string_view utf8);
std::string utf8_from_cp437(std::string_view cp437);
void append_utf8(std::string& out, char32_t ch);

}  // namespace pc
