// Pictures written as PNG files.
#pragma once

#include <filesystem>
#include <string>

#include "platform/display.h"
#include "platform/picture/vga_picture.h"

namespace pc {

// Writes the picture as an 8-bit RGB PNG; on failure false with the reason (UTF-8).
bool write_png(const std::filesystem::path& path, const VgaPicture& picture, std::string& error);

// The displayed page as the window shows it, cursor included, with
// blinking characters in their visible phase.
bool write_screenshot(const std::filesystem::path& path, const Display& display, std::string& error);

}  // namespace pc
