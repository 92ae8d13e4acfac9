// A page rendered with cairo: as PDF for the printer, as a picture for the
// window's preview and for tests. The text is set in a fixed-pitch TrueType
// font loaded from its file through FreeType, so that the PDF always embeds
// it (a subset) and prints the same everywhere; each character is placed at
// its cell to the hundredth of a millimetre rather than left to the font's
// advance.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "print/page.h"
#include "print/result.h"

namespace printout {

// The font file: the setting UEBER_PRINT_FONT when it is set, otherwise
// DejaVu Sans Mono of the Debian package fonts-dejavu-core.
std::filesystem::path default_font();

// A font's metrics in em, for placing and for checking positions.
struct FontMetrics {
  double advance = 0;  // of every character
  double ascent = 0;   // above the baseline
  double descent = 0;  // below it, positive
};
Result<FontMetrics> font_metrics(const std::filesystem::path& font);

struct RenderSettings {
  std::filesystem::path font = default_font();
  std::string title;  // the document's title (UTF-8)
};

inline constexpr int kMaxCopies = 999;

// The PDF of `copies` pages of the page (1 to kMaxCopies), each moved by
// `offset`. The document asks to be printed at 100 % (/PrintScaling /None).
Result<std::string> pdf_document(const Page& page, int copies, Offset offset, const RenderSettings& settings = {});

// Pixels 0xAARRGGBB, row after row: the page on white paper at
// `pixels_per_mm`, without offsets. `outlines`: with the form's outline and
// the fields' boxes in grey, as a preview.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
};
Result<Picture> page_picture(const Page& page, double pixels_per_mm, bool outlines,
                             const RenderSettings& settings = {});
Outcome write_png(const Picture& picture, const std::filesystem::path& file);

}  // namespace printout
