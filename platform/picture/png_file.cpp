/*
 * Encodes a picture as PNG into memory and saves the bytes only once encoding has succeeded. The
 * libpng functions are called through a table of pointers, filled at first use; if a lookup fails,
 * the table keeps the reason and later encodings report it too. Errors inside libpng go through a
 * callback that stores the message and jumps back into the encoder.
 */
#include "platform/picture/png_file.h"

#include <png.h>

#include <csetjmp>

#include <string>
#include <vector>

#include "platform/error_text.h"
#include "platform/files.h"
#include "platform/shared_library.h"

namespace pc {

namespace {

// Each name here becomes both a pointer member typed from png.h and a symbol to look up, so a
// function called through the table must be listed.
#define UEBER_PNG_FUNCTIONS(X)                                                                               \
  X(png_create_write_struct) X(png_create_info_struct) X(png_destroy_write_struct) X(png_get_error_ptr)      \
  X(png_longjmp) X(png_get_io_ptr) X(png_set_longjmp_fn) X(png_set_write_fn) X(png_set_IHDR)                \
  X(png_write_info) X(png_write_image) X(png_write_end)

// libpng (and the maths library it needs) is opened for the first picture,
// not at every start.
struct Png {
#define UEBER_PNG_POINTER(name) decltype(&::name) name = nullptr;
  UEBER_PNG_FUNCTIONS(UEBER_PNG_POINTER)
#undef UEBER_PNG_POINTER
  std::string why;
};

Png load() {
  // Static because the pointers in the returned table are used long after this call.
  static SharedLibrary lib("libpng16.so.16");
  Png p;
  bool ok = true;
// After the first miss the && skips the remaining lookups, whose pointers stay null.
#define UEBER_PNG_LOOKUP(name) ok = ok && lib.get(p.name, #name);
  UEBER_PNG_FUNCTIONS(UEBER_PNG_LOOKUP)
#undef UEBER_PNG_LOOKUP
  if (!ok) p.why = lib.why();
  return p;
}

const Png& png() {
  static const Png p = load();
  return p;
}

struct Writer {
  png_structp png = nullptr;
  png_infop info = nullptr;
  // Runs on every return from encode once the object exists, the one after a long jump included,
  // because it is set up before the jump point.
  ~Writer() {
    if (png) pc::png().png_destroy_write_struct(&png, &info);
  }
};

void on_error(png_structp p, png_const_charp message) {
  auto* error = static_cast<std::string*>(png().png_get_error_ptr(p));
  *error = message;
  // libpng requires that an error handler does not return.
  png().png_longjmp(p, 1);
}

void on_warning(png_structp, png_const_charp) {}

void append(png_structp p, png_bytep data, png_size_t size) {
  static_cast<std::string*>(png().png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), size);
}

void no_flush(png_structp) {}

// libpng reports errors by a long jump back here; nothing in this function
// changes after the jump point.
bool encode(std::string& out, png_bytepp rows, std::string& error) {
  const Png& api = png();
  if (!api.why.empty()) {
    error = api.why;
    return false;
  }
  Writer w;
  w.png = api.png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, on_error, on_warning);
  if (w.png) w.info = api.png_create_info_struct(w.png);
  if (!w.png || !w.info) {
    error = "kein Speicher";
    return false;
  }
  // The first pass gets 0 and goes on; on_error comes back here with 1, the message already
  // stored.
  if (setjmp(*api.png_set_longjmp_fn(w.png, longjmp, sizeof(jmp_buf))) != 0) return false;
  api.png_set_write_fn(w.png, &out, append, no_flush);
  api.png_set_IHDR(w.png, w.info, VgaPicture::kWidth, VgaPicture::kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                   PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  api.png_write_info(w.png, w.info);
  api.png_write_image(w.png, rows);
  api.png_write_end(w.png, nullptr);
  return true;
}

}  // namespace

bool write_png(const std::filesystem::path& path, const VgaPicture& picture, std::string& error) {
  std::vector<png_byte> rows(static_cast<std::size_t>(VgaPicture::kWidth) * VgaPicture::kHeight * 3);
  const auto& px = picture.pixels();
  for (std::size_t i = 0; i < px.size(); ++i) {
    // The alpha byte is dropped: 0xFFAA5500 becomes AA, 55, 00.
    rows[i * 3] = static_cast<png_byte>(px[i] >> 16);
    rows[i * 3 + 1] = static_cast<png_byte>(px[i] >> 8);
    rows[i * 3 + 2] = static_cast<png_byte>(px[i]);
  }
  std::vector<png_bytep> row_pointers(VgaPicture::kHeight);
  for (int y = 0; y < VgaPicture::kHeight; ++y)
    row_pointers[y] = rows.data() + static_cast<std::size_t>(y) * VgaPicture::kWidth * 3;
  std::string bytes;
  if (!encode(bytes, row_pointers.data(), error)) return false;

  // Saved as the data files are: a failed write leaves no half picture, and
  // a device or FIFO named for it (/dev/null) is written, never replaced.
  TextFile file(path.has_parent_path() ? path.parent_path() : std::filesystem::path("."));
  // Each step runs only if the one before succeeded, so st keeps the status of the first failure.
  FileStatus st = file.open_output(path.filename().string(), {.devices_in_place = true});
  if (!st.failed()) st = file.write_bytes(bytes);
  if (!st.failed()) st = file.close();
  if (st.failed()) error = error_text(file.error());
  return !st.failed();
}

bool write_screenshot(const std::filesystem::path& path, const Display& display, std::string& error) {
  VgaPicture picture;
  picture.render(display, true);
  return write_png(path, picture, error);
}

}  // namespace pc
