#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "print/render.h"
#include "print/target.h"
#include "tests/print/tools.h"

namespace printout {
namespace {

using testing::Reading;
using testing::TempDir;

// Fields of both kinds: on the 10-cpi line grid, and in millimetres with a
// pitch and size of their own; one near each edge of an A4 sheet.
Page sample_page() {
  Page p;
  const LineGrid grid{{25, 12}};
  p.texts.push_back(grid.text("datum", 1, 28, 10, "24.12.1994"));
  p.texts.push_back(grid.text("name", 4, 1, 52, "Müller-Lüdenscheidt"));
  p.texts.push_back(grid.text("blz", 6, 45, 8, "37040044"));
  p.texts.push_back({"iban", {21.3, 140.7}, 34, 4.23, 10, "DE89370400440532013000"});
  p.texts.push_back({"rand", {185.0, 270.1}, 4, 3.0, 9, "ÄÖÜß"});
  return p;
}

std::filesystem::path write_pdf(const TempDir& dir, const Page& page, int copies, Offset offset,
                                const std::string& name = "f.pdf") {
  Result<std::string> pdf = pdf_document(page, copies, offset);
  EXPECT_TRUE(pdf) << pdf.error();
  std::ofstream(dir / name, std::ios::binary) << (pdf ? *pdf : "");
  return dir / name;
}

// Each field's text read back where the page puts it: the first character's
// cell, the last one's (so the pitch), and the baseline, to 0.2 mm. Where
// the pitch leaves gaps, pdftotext reads a word per character: the words on
// the field's baseline inside its extent, left to right, make its text.
void expect_at_their_places(const Page& page, Offset offset, const Reading& read) {
  const FontMetrics m = *font_metrics(default_font());
  for (const TextItem& t : page.texts) {
    SCOPED_TRACE(t.name);
    const double size = t.font_size() * kMmPerPoint, centre = (t.pitch - m.advance * size) / 2;
    const double x = t.at.x + offset.x, baseline = t.at.y + offset.y;
    std::vector<const testing::Word*> words;
    std::string text;
    for (const auto& w : read.words)
      if (std::fabs(w.y_min + m.ascent * size - baseline) < 1 && w.x_min > x - 1 && w.x_max < x + t.width * t.pitch + 1) {
        words.push_back(&w);
        text += w.text;
      }
    std::string expected = fitted_text(t);
    std::erase(expected, ' ');
    ASSERT_EQ(text, expected);
    EXPECT_NEAR(words.front()->x_min, x + centre, 0.2);
    EXPECT_NEAR(words.back()->x_max, x + (character_count(fitted_text(t)) - 1) * t.pitch + centre + m.advance * size, 0.2);
    for (const testing::Word* w : words) {
      EXPECT_NEAR(w->y_min + m.ascent * size, baseline, 0.2);
      EXPECT_NEAR(w->y_max - m.descent * size, baseline, 0.2);
    }
  }
}

TEST(Pdf, TextsStandWhereThePageSaysWithAndWithoutOffset) {
  TempDir dir;
  const Page page = sample_page();
  for (Offset offset : {Offset{0, 0}, Offset{1.5, -2.3}, Offset{-20, 20}}) {
    SCOPED_TRACE(format_mm(offset.x) + " / " + format_mm(offset.y));
    const Reading read = testing::read_words(write_pdf(dir, page, 1, offset));
    ASSERT_EQ(read.pages.size(), 1u);
    expect_at_their_places(page, offset, read);
  }
}

TEST(Pdf, PageSizeOnePagePerCopyAndTheRequestNotToScale) {
  TempDir dir;
  Page page = sample_page();
  page.size = {229, 102};  // not A4: the size must come from the page
  page.texts.resize(3);
  const auto file = write_pdf(dir, page, 3, {});
  const Reading read = testing::read_words(file);
  ASSERT_EQ(read.pages.size(), 3u);
  for (const Size& s : read.pages) {
    EXPECT_NEAR(s.width, 229, 0.05);
    EXPECT_NEAR(s.height, 102, 0.05);
  }
  for (int p = 1; p <= 3; ++p) {
    int on_page = 0;
    for (const auto& w : read.words) on_page += w.page == p && w.text == "37040044";
    EXPECT_EQ(on_page, 1) << "page " << p;
  }
  // An independent reader finds the update sound and the request in the catalog that counts.
  ASSERT_TRUE(testing::have("qpdf")) << "qpdf is not installed";
  EXPECT_EQ(testing::run("qpdf --check '" + file.string() + "' >/dev/null 2>&1").exit_code, 0);
  const std::string flat = testing::run("qpdf --qdf --object-streams=disable '" + file.string() + "' -").output;
  EXPECT_NE(flat.find("/PrintScaling /None"), std::string::npos);
  EXPECT_NE(flat.find("/Version /1.6"), std::string::npos);
}

TEST(Pdf, FontIsEmbeddedAndUmlautsReadBack) {
  TempDir dir;
  Page page;
  page.texts.push_back({"a", {20, 20}, 30, kTenCpi, 0, "Überweisung"});
  page.texts.push_back({"b", {20, 40}, 30, kTenCpi, 0, "Straße"});
  page.texts.push_back({"c", {20, 60}, 30, kTenCpi, 0, "├─┤"});  // from code page 437's graphics
  const auto file = write_pdf(dir, page, 1, {});
  const std::string fonts = testing::run("pdffonts '" + file.string() + "'").output;
  EXPECT_NE(fonts.find("DejaVuSansMono"), std::string::npos) << fonts;
  EXPECT_EQ(fonts.find(" no "), std::string::npos) << "a font not embedded:\n" << fonts;
  std::vector<std::string> words;
  for (const auto& w : testing::read_words(file).words) words.push_back(w.text);
  EXPECT_EQ(words, (std::vector<std::string>{"Überweisung", "Straße", "├─┤"}));
}

TEST(Pdf, TextBeyondTheFieldIsNotPrinted) {
  TempDir dir;
  Page page;
  page.texts.push_back({"kurz", {20, 20}, 5, kTenCpi, 0, "Verwendungszweck"});
  const Reading read = testing::read_words(write_pdf(dir, page, 1, {}));
  ASSERT_EQ(read.words.size(), 1u);
  EXPECT_EQ(read.words[0].text, "Verwe");
}

// Grey levels of a page rendered at 10 pixels a millimetre.
struct Raster {
  int width = 0, height = 0;
  std::string pixels;
  int at_mm(double x, double y) const {
    return static_cast<unsigned char>(pixels[static_cast<std::size_t>(std::lround(y * 10) * width + std::lround(x * 10))]);
  }
};

Raster rasterise(const std::filesystem::path& pdf) {
  const std::string prefix = (pdf.parent_path() / "r").string();
  testing::run("pdftoppm -gray -r 254 -f 1 -l 1 -singlefile '" + pdf.string() + "' '" + prefix + "'");
  const std::string pgm = testing::read_file(prefix + ".pgm");
  Raster r;
  int maxval = 0, consumed = 0;
  if (std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &r.width, &r.height, &maxval, &consumed) == 3)
    r.pixels = pgm.substr(static_cast<std::size_t>(consumed) + 1);
  return r;
}

TEST(Pdf, TestPrintPutsCrossAndXOnEveryField) {
  TempDir dir;
  const Page page = sample_page();
  const Offset offset{2.0, 1.0};
  const auto file = write_pdf(dir, alignment_page(page), 1, offset);
  expect_at_their_places(alignment_page(page), offset, testing::read_words(file));
  const Raster r = rasterise(file);
  ASSERT_GT(r.width, 2000);
  for (const TextItem& t : page.texts) {
    SCOPED_TRACE(t.name);
    const double x = t.at.x + offset.x, y = t.at.y + offset.y;
    // The arms left of and below the field's start are inked; the paper off the lines is not.
    EXPECT_LT(r.at_mm(x - 2, y), 128);
    EXPECT_LT(r.at_mm(x, y + 2), 128);
    EXPECT_GT(r.at_mm(x - 1.5, y + 1.5), 200);
    EXPECT_GT(r.at_mm(x - 1.5, y - 1.5), 200);
  }
}

TEST(Pdf, BadRequestsAreRefusedWithAReason) {
  const Page page = sample_page();
  struct Case {
    int copies;
    Offset offset;
    std::filesystem::path font;
    const char* reason;
  } cases[] = {
      {0, {}, default_font(), "Exemplare"},
      {1000, {}, default_font(), "Exemplare"},
      {1, {20.5, 0}, default_font(), "Versatz waagerecht"},
      {1, {0, -99}, default_font(), "Versatz senkrecht"},
      {1, {}, "/nicht/da.ttf", "/nicht/da.ttf"},
      {1, {}, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "keine feste Zeichenbreite"},
  };
  for (const Case& c : cases) {
    Result<std::string> pdf = pdf_document(page, c.copies, c.offset, {c.font, ""});
    EXPECT_FALSE(pdf) << c.reason;
    EXPECT_NE(pdf.error().find(c.reason), std::string::npos) << pdf.error();
  }
}

}  // namespace
}  // namespace printout
