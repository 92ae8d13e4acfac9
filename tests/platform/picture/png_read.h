// Reads an 8-bit RGB or RGBA PNG into 0xAARRGGBB pixels, for comparing pictures.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace pc::test {

struct Image {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
};

std::optional<Image> read_png(const std::filesystem::path& path);

}  // namespace pc::test
