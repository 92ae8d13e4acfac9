// Initial character shapes from an installed console font (PSF1 or PSF2,
// 8 x 16, plain or gzip-compressed), arranged in code page 437 order through
// the font's Unicode table.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "platform/display.h"

namespace pc {

// The shapes a font gives for code page 437, with `base` kept for every code
// the font lacks; nullopt when the data are no usable 8 x 16 font.
std::optional<std::array<Glyph, 256>> glyphs_from_psf(std::span<const uint8_t> font, const std::array<Glyph, 256>& base);

// The font file's bytes, decompressed when it is gzip data; nullopt when it
// cannot be read or is implausibly large.
std::optional<std::vector<uint8_t>> read_font_file(const std::filesystem::path& path);

// Loads the font at `path` into the display's character generator. false
// (and the display unchanged) when the file is missing or no usable font.
bool load_console_font(Display& display, const std::filesystem::path& path);

// Looks through the font directories (preferred VGA faces first) and loads
// the 8 x 16 font that covers most of the code page.
bool search_console_fonts(Display& display, const std::vector<std::filesystem::path>& dirs);

// The same over the usual places of installed console fonts.
bool load_console_font(Display& display);

// The shapes of a VGA shown in pixels: the PSF file `chosen` when it is
// given and usable, else Uni2-VGA16, else the console font that covers most.
// What went wrong is said in `message` (UTF-8, for the console); false when
// no font is usable at all.
bool load_vga_font(Display& display, const std::string& chosen, std::string& message);

}  // namespace pc
