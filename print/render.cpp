/*
 * Draws a Page with cairo in millimetre coordinates, as a PDF of one or more copies or as a
 * picture in memory. Both ways get the font from load_font, scale the context and hand over to
 * draw_page, so preview and print share their drawing code. load_font also checks that cairo and
 * FreeType are there, so it has to run before the first cairo() call. cairo keeps errors in its
 * objects, so the drawing helpers return nothing and the status is read after the drawing, before
 * those objects are destroyed.
 */
#include "print/render.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

#include "print/libraries.h"
#include "print/pdf_update.h"
#include "print/save.h"

namespace printout {
namespace {

constexpr char kDejaVuSansMono[] = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

struct LoadedFont {
  cairo_font_face_t* face = nullptr;
  FontMetrics metrics;
};

// Fonts stay loaded for the life of the process: a print loads its font once.
Result<LoadedFont> load_font(const std::filesystem::path& path) {
  static std::mutex mutex;
  static FT_Library library = nullptr;
  static std::map<std::filesystem::path, LoadedFont> loaded;
  // One lock covers the lookup, the load and the store, so two threads cannot load the same path
  // twice or both start FreeType.
  std::lock_guard lock(mutex);
  if (auto c = cairo_api(); !c) return Failure{c.error()};
  if (auto f = freetype_api(); !f) return Failure{f.error()};
  // The copies handed out share one face pointer whose reference belongs to the map, so callers
  // must not destroy it.
  if (auto it = loaded.find(path); it != loaded.end()) return it->second;
  if (!library && freetype().FT_Init_FreeType(&library) != 0)
    return Failure{"Die Schriftbibliothek lässt sich nicht starten."};
  FT_Face ft = nullptr;
  if (freetype().FT_New_Face(library, path.c_str(), 0, &ft) != 0)
    return Failure{"Die Schrift „" + path.string() + "“ lässt sich nicht laden (Paket fonts-dejavu-core, oder UEBER_PRINT_FONT)."};
  // Placing by cells needs one advance for every character, and the divisions below need an em
  // that is not zero.
  if (!FT_IS_FIXED_WIDTH(ft) || !FT_IS_SCALABLE(ft) || ft->units_per_EM == 0) {
    freetype().FT_Done_Face(ft);
    return Failure{"Die Schrift „" + path.string() + "“ hat keine feste Zeichenbreite."};
  }
  const double em = ft->units_per_EM;
  LoadedFont font;
  // Font units become em: with 2048 units per em an advance of 1024 gives 0.5. FreeType counts the
  // descender as negative below the baseline, so its sign is turned.
  font.metrics = {ft->max_advance_width / em, ft->ascender / em, -ft->descender / em};
  font.face = cairo().cairo_ft_font_face_create_for_ft_face(ft, 0);
  static const cairo_user_data_key_t owner{};
  // cairo uses the FT_Face as long as the font face lives but does not free it; the callback does
  // so when the last reference goes. The address of owner is the key, hence static.
  cairo().cairo_font_face_set_user_data(font.face, &owner, ft,
                                        [](void* face) { freetype().FT_Done_Face(static_cast<FT_Face>(face)); });
  loaded.emplace(path, font);
  return font;
}

void set_colour(cairo_t* cr, double grey) { cairo().cairo_set_source_rgb(cr, grey, grey, grey); }

// The characters of a text item, each at the middle of its cell.
void draw_text(cairo_t* cr, const TextItem& item, const LoadedFont& font) {
  const std::string text = fitted_text(item);
  if (text.empty()) return;
  const double size = item.font_size() * kMmPerPoint;
  cairo().cairo_set_font_size(cr, size);
  // The scaled font takes in the face, size, scale and options of the context, so all of them must
  // be set before it is fetched.
  cairo_scaled_font_t* scaled = cairo().cairo_get_scaled_font(cr);
  cairo_glyph_t* glyphs = nullptr;
  cairo_text_cluster_t* clusters = nullptr;
  int glyph_count = 0, cluster_count = 0;
  cairo_text_cluster_flags_t flags{};
  if (cairo().cairo_scaled_font_text_to_glyphs(scaled, item.at.x, item.at.y, text.data(), static_cast<int>(text.size()),
                                               &glyphs, &glyph_count, &clusters, &cluster_count,
                                               &flags) != CAIRO_STATUS_SUCCESS)
    return;
  // Half the spare width of a cell: a pitch of 2.54 mm and an advance of 0.6 em at 4 mm leave
  // (2.54 - 2.4) / 2 = 0.07 mm on each side. An advance wider than the pitch gives a negative
  // value, and the glyph sticks out evenly on both sides.
  const double centre = (item.pitch - font.metrics.advance * size) / 2;
  // One cluster per character: its glyphs go into the cell of that character.
  for (int c = 0, g = 0; c < cluster_count; ++c)
    for (int k = 0; k < clusters[c].num_glyphs && g < glyph_count; ++k, ++g) {
      glyphs[g].x = item.at.x + c * item.pitch + centre;
      glyphs[g].y = item.at.y;
    }
  // Text and clusters go along with the glyphs so that the PDF can keep the characters for
  // searching and copying.
  cairo().cairo_show_text_glyphs(cr, text.data(), static_cast<int>(text.size()), glyphs, glyph_count, clusters,
                                 cluster_count, flags);
  cairo().cairo_glyph_free(glyphs);
  cairo().cairo_text_cluster_free(clusters);
}

// Each row's runs of dark modules as one rectangle, all in one path: no seams between modules.
void draw_code(cairo_t* cr, const CodeItem& item) {
  const QrCode& code = item.code;
  // A default-made QrCode has no modules; leaving here avoids dividing by zero.
  if (code.size() == 0) return;
  const double module = item.size / code.size();
  for (int y = 0; y < code.size(); ++y)
    for (int x = 0; x < code.size();) {
      if (!code.dark(x, y)) {
        ++x;
        continue;
      }
      // Seven dark modules of 2 mm at the start of a row give one rectangle 14 mm wide, and x goes
      // on behind it.
      int end = x;
      while (end < code.size() && code.dark(end, y)) ++end;
      cairo().cairo_rectangle(cr, item.at.x + x * module, item.at.y + y * module, (end - x) * module, module);
      x = end;
    }
  set_colour(cr, 0);
  cairo().cairo_fill(cr);
}

void draw_marks(cairo_t* cr, const Page& page) {
  cairo().cairo_set_line_width(cr, kMarkLine);
  for (const Cross& c : page.crosses) {
    cairo().cairo_move_to(cr, c.at.x - c.arm, c.at.y);
    cairo().cairo_line_to(cr, c.at.x + c.arm, c.at.y);
    cairo().cairo_move_to(cr, c.at.x, c.at.y - c.arm);
    cairo().cairo_line_to(cr, c.at.x, c.at.y + c.arm);
  }
  for (const Rect& r : page.frames) cairo().cairo_rectangle(cr, r.x, r.y, r.width, r.height);
  set_colour(cr, 0);
  cairo().cairo_stroke(cr);
}

void draw_outlines(cairo_t* cr, const Page& page) {
  cairo().cairo_set_line_width(cr, 0.3);
  const Rect form = page.form_area();
  cairo().cairo_rectangle(cr, form.x, form.y, form.width, form.height);
  set_colour(cr, 0.5);
  cairo().cairo_stroke(cr);
  // cairo reads width and colour at the stroke, so the form's outline must be stroked before the
  // values for the boxes are set.
  cairo().cairo_set_line_width(cr, 0.15);
  for (const TextItem& t : page.texts) {
    const Rect box = field_box(t);
    cairo().cairo_rectangle(cr, box.x, box.y, box.width, box.height);
  }
  set_colour(cr, 0.75);
  cairo().cairo_stroke(cr);
}

// The page in millimetres onto `cr`, whose user space is millimetres.
void draw_page(cairo_t* cr, const Page& page, const LoadedFont& font, bool outlines) {
  if (outlines) draw_outlines(cr, page);
  cairo().cairo_set_font_face(cr, font.face);
  // Unhinted: the glyphs keep the shapes and places the font gives them.
  cairo_font_options_t* options = cairo().cairo_font_options_create();
  // With metrics hinting on, advances may be rounded to device pixels, and the centring worked out
  // from em values would be off.
  cairo().cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo().cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo().cairo_set_font_options(cr, options);
  cairo().cairo_font_options_destroy(options);
  set_colour(cr, 0);
  for (const TextItem& t : page.texts) draw_text(cr, t, font);
  for (const CodeItem& c : page.codes) draw_code(cr, c);
  draw_marks(cr, page);
}

// cairo hands over its output in pieces; closure is the std::string that collects them, for PDF
// and PNG alike.
cairo_status_t append_to_string(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

std::string cairo_failure(cairo_status_t status) {
  return std::string("Die Ausgabe ist misslungen (cairo: ") + cairo().cairo_status_to_string(status) + ").";
}

}  // namespace

std::filesystem::path default_font() {
  const char* setting = std::getenv("UEBER_PRINT_FONT");
  // A variable that is set but empty counts as not set.
  return setting && *setting ? setting : kDejaVuSansMono;
}

Result<FontMetrics> font_metrics(const std::filesystem::path& font) {
  Result<LoadedFont> loaded = load_font(font);
  if (!loaded) return Failure{loaded.error()};
  return loaded->metrics;
}

Result<std::string> pdf_document(const Page& page, int copies, Offset offset, const RenderSettings& settings) {
  if (copies < 1 || copies > kMaxCopies)
    return Failure{"Die Zahl der Exemplare (" + std::to_string(copies) + ") liegt nicht zwischen 1 und " +
                   std::to_string(kMaxCopies) + "."};
  if (auto problem = check_offset(offset)) return Failure{*problem};
  Result<LoadedFont> font = load_font(settings.font);
  if (!font) return Failure{font.error()};
  const Page placed = shifted(page, offset);

  std::string pdf;
  // PDF surfaces are measured in points, so a page 210 mm wide becomes about 595; the scale below
  // lets draw_page go on in millimetres.
  cairo_surface_t* surface = cairo().cairo_pdf_surface_create_for_stream(
      append_to_string, &pdf, page.size.width / kMmPerPoint, page.size.height / kMmPerPoint);
  if (!settings.title.empty())
    cairo().cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, settings.title.c_str());
  cairo().cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "ueber");
  cairo_t* cr = cairo().cairo_create(surface);
  cairo().cairo_scale(cr, 1 / kMmPerPoint, 1 / kMmPerPoint);
  for (int copy = 0; copy < copies; ++copy) {
    draw_page(cr, placed, *font, false);
    cairo().cairo_show_page(cr);
  }
  cairo_status_t status = cairo().cairo_status(cr);
  cairo().cairo_destroy(cr);
  // The end of the PDF is written only here, through append_to_string, so the string is incomplete
  // before this call. An error in that last part shows in the surface's status, no longer in the
  // context's, which is why both are asked.
  cairo().cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo().cairo_surface_status(surface);
  cairo().cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) return Failure{cairo_failure(status)};
  if (!ask_not_to_scale(pdf)) return Failure{"Die PDF-Ausgabe hat eine unerwartete Form; die Seite ließe sich nicht unskaliert drucken."};
  return pdf;
}

Result<Picture> page_picture(const Page& page, double pixels_per_mm, bool outlines, const RenderSettings& settings) {
  Result<LoadedFont> font = load_font(settings.font);
  if (!font) return Failure{font.error()};
  Picture picture;
  // Adding 0.5 rounds to the nearest pixel: at 2.5 pixels per mm, 297 mm are 742.5 and become 743.
  picture.width = static_cast<int>(page.size.width * pixels_per_mm + 0.5);
  picture.height = static_cast<int>(page.size.height * pixels_per_mm + 0.5);
  if (picture.width <= 0 || picture.height <= 0 || picture.width > 20000 || picture.height > 20000)
    return Failure{"Das Bild der Seite wäre " + std::to_string(picture.width) + " x " + std::to_string(picture.height) +
                   " Pixel groß."};
  // Opaque white is the paper. The surface draws straight into this vector, which must not be
  // resized until the surface is gone; a row takes four bytes a pixel.
  picture.pixels.assign(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height), 0xFFFFFFFF);
  cairo_surface_t* surface = cairo().cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(picture.pixels.data()), CAIRO_FORMAT_ARGB32, picture.width, picture.height,
      picture.width * 4);
  cairo_t* cr = cairo().cairo_create(surface);
  cairo().cairo_scale(cr, pixels_per_mm, pixels_per_mm);
  draw_page(cr, page, *font, outlines);
  cairo_status_t status = cairo().cairo_status(cr);
  cairo().cairo_destroy(cr);
  cairo().cairo_surface_finish(surface);
  cairo().cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) return Failure{cairo_failure(status)};
  return picture;
}

Outcome write_png(const Picture& picture, const std::filesystem::path& file) {
  if (auto c = cairo_api(); !c) return Failure{c.error()};
  std::string png;
  // cairo wants a writable buffer and the picture is const, hence the copy.
  std::vector<uint32_t> pixels = picture.pixels;
  cairo_surface_t* surface = cairo().cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(pixels.data()), CAIRO_FORMAT_ARGB32, picture.width, picture.height,
      picture.width * 4);
  cairo_status_t status = cairo().cairo_surface_write_to_png_stream(surface, append_to_string, &png);
  cairo().cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) return Failure{cairo_failure(status)};
  // The PNG is complete in memory before the file is touched; a relative name counts from the
  // working directory.
  return save_file(".", file, png, "Das Bild");
}

}  // namespace printout
