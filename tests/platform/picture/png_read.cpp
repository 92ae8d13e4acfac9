/*
 * Takes the size from the PNG header, allocates the pixels to fit, then decodes into them; a
 * libpng failure at either step gives nullopt.
 */
#include "tests/platform/picture/png_read.h"

#include <png.h>

#include <cstring>

namespace pc::test {

std::optional<Image> read_png(const std::filesystem::path& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  image.format = PNG_FORMAT_BGRA;  // little endian: 0xAARRGGBB words
  Image out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
  // Row stride 0 means rows without gaps, as the vector is sized: 2 x 3 pixels fill 6 words.
  if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  return out;
}

}  // namespace pc::test
