// Character shapes from installed console fonts (PSF1 or PSF2, 8 x 16, plain
// or gzip-compressed), arranged in code page 437 order through each font's
// Unicode table. A VGA shown in pixels takes every code from the first font
// that has a shape of its own for it, and draws the shades, line pieces and
// blocks itself.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/display.h"

namespace pc {

// What one font gives for the code page: the shapes and which codes it has.
struct FontShapes {
  std::array<Glyph, 256> glyphs{};
  std::bitset<256> has;
};

// nullopt when the data are no usable 8 x 16 font.
std::optional<FontShapes> font_shapes(std::span<const uint8_t> font);

// The shapes a font gives for code page 437, with `base` kept for every code
// the font lacks (code 0 blank); nullopt when the data are no usable font.
std::optional<std::array<Glyph, 256>> glyphs_from_psf(std::span<const uint8_t> font, const std::array<Glyph, 256>& base);

// The font file's bytes, decompressed when it is gzip data; nullopt when it
// cannot be read or is implausibly large.
std::optional<std::vector<uint8_t>> read_font_file(const std::filesystem::path& path);

// Loads the font at `path` into the display's character generator. false
// (and the display unchanged) when the file is missing or no usable font.
bool load_console_font(Display& display, const std::filesystem::path& path);

// Shapes for all 256 codes: the shades, line pieces and blocks drawn, code 0
// blank, every other code from the first font `next_font` hands out (one
// after the other, until it answers nullopt) that gives the code a shape no
// other code shows (the blanks 0x20 and 0xFF excepted); where none does, the
// first font's shape, else `base`. `fonts_used` counts the fonts asked.
std::array<Glyph, 256> vga_glyphs(const std::function<std::optional<FontShapes>()>& next_font,
                                  const std::array<Glyph, 256>& base, int* fonts_used = nullptr);

// The 8 x 16 fonts in `dirs` in the order they are asked: Uni2-VGA16 and the
// other preferred VGA faces, the other VGA faces, then the rest, each group
// sorted by name.
std::vector<std::filesystem::path> console_font_candidates(const std::vector<std::filesystem::path>& dirs);

// The shapes of a VGA shown in pixels, from the PSF file `chosen` when it is
// given and usable and from the fonts in `dirs` for what it lacks. What went
// wrong is said in `message` (UTF-8, for the console); false when no font
// is usable at all.
bool load_vga_font(Display& display, const std::string& chosen, const std::vector<std::filesystem::path>& dirs,
                   std::string& message);
// The same over the usual places of installed console fonts.
bool load_vga_font(Display& display, const std::string& chosen, std::string& message);

}  // namespace pc
