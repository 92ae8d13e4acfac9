// cairo, FreeType and libqrencode are opened at the first print, picture or
// QR code, not at every start: with what they load in turn they are some
// twenty shared objects (the maths library among them) that a program
// filling in forms in the terminal would otherwise load (and pay for).
#pragma once

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <qrencode.h>

#include "print/result.h"

namespace printout {

#define UEBER_CAIRO_FUNCTIONS(X)                                                                              \
  X(cairo_create) X(cairo_destroy) X(cairo_fill) X(cairo_font_face_set_user_data)                            \
  X(cairo_font_options_create) X(cairo_font_options_destroy) X(cairo_font_options_set_hint_metrics)           \
  X(cairo_font_options_set_hint_style) X(cairo_ft_font_face_create_for_ft_face) X(cairo_get_scaled_font)      \
  X(cairo_glyph_free) X(cairo_image_surface_create_for_data) X(cairo_line_to) X(cairo_move_to)                \
  X(cairo_pdf_surface_create_for_stream) X(cairo_pdf_surface_set_metadata) X(cairo_rectangle) X(cairo_scale) \
  X(cairo_scaled_font_text_to_glyphs) X(cairo_set_font_face) X(cairo_set_font_options)                        \
  X(cairo_set_font_size) X(cairo_set_line_width) X(cairo_set_source_rgb) X(cairo_show_page)                  \
  X(cairo_show_text_glyphs) X(cairo_status) X(cairo_status_to_string) X(cairo_stroke)                        \
  X(cairo_surface_destroy) X(cairo_surface_finish) X(cairo_surface_status)                                   \
  X(cairo_surface_write_to_png_stream) X(cairo_text_cluster_free)
#define UEBER_FREETYPE_FUNCTIONS(X) X(FT_Init_FreeType) X(FT_New_Face) X(FT_Done_Face)
#define UEBER_QRENCODE_FUNCTIONS(X) X(QRcode_encodeData) X(QRcode_free)

#define UEBER_LIBRARY_POINTER(name) decltype(&::name) name = nullptr;
struct CairoApi {
  UEBER_CAIRO_FUNCTIONS(UEBER_LIBRARY_POINTER)
};
struct FreetypeApi {
  UEBER_FREETYPE_FUNCTIONS(UEBER_LIBRARY_POINTER)
};
struct QrencodeApi {
  UEBER_QRENCODE_FUNCTIONS(UEBER_LIBRARY_POINTER)
};
#undef UEBER_LIBRARY_POINTER

// The functions of the installed library, loaded on the first call; when it
// cannot be loaded, a message that names the library and its package.
Result<const CairoApi*> cairo_api();
Result<const FreetypeApi*> freetype_api();
Result<const QrencodeApi*> qrencode_api();
// The same once the call above has succeeded (a font is loaded).
const CairoApi& cairo();
const FreetypeApi& freetype();

}  // namespace printout
