#include <gtest/gtest.h>
#include <zlib.h>

#include <bit>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/font.h"
#include "tests/platform/temp_dir.h"

namespace pc {
namespace {

using testing::TempDir;
using Bytes = std::vector<uint8_t>;

// Glyph g of a test font has every row set to 0x10 + mark + g, so shapes
// tell where they came from.
Glyph marked(int g, int mark = 0) {
  Glyph s;
  s.fill(static_cast<uint8_t>(0x10 + mark + g));
  return s;
}

void put32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A PSF2 font: glyph i stands for the characters chars[i] (none: no table).
Bytes psf2(const std::vector<std::u32string>& chars, uint32_t count, uint32_t height = 16, int mark = 0) {
  Bytes b = {0x72, 0xB5, 0x4A, 0x86};
  put32(b, 0);                    // version
  put32(b, 32);                   // header size
  put32(b, chars.empty() ? 0 : 1);  // has a Unicode table
  put32(b, count);
  put32(b, height);  // bytes per glyph
  put32(b, height);
  put32(b, 8);
  for (uint32_t g = 0; g < count; ++g)
    for (uint32_t r = 0; r < height; ++r) b.push_back(marked(static_cast<int>(g), mark)[0]);
  for (const auto& cs : chars) {
    std::string utf8;
    for (char32_t c : cs) {
      if (c == 0xFFFE) utf8 += '\xFE';  // PSF2 marks a sequence with a raw byte
      else append_utf8(utf8, c);
    }
    b.insert(b.end(), utf8.begin(), utf8.end());
    b.push_back(0xFF);
  }
  return b;
}

// A PSF1 font of 256 glyphs with a UCS-2 table.
Bytes psf1(const std::vector<std::u32string>& chars) {
  Bytes b = {0x36, 0x04, 0x02, 16};
  for (int g = 0; g < 256; ++g)
    for (int r = 0; r < 16; ++r) b.push_back(marked(g)[0]);
  for (int g = 0; g < 256; ++g) {
    if (g < static_cast<int>(chars.size()))
      for (char32_t c : chars[g]) b.insert(b.end(), {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8)});
    b.insert(b.end(), {0xFF, 0xFF});
  }
  return b;
}

std::array<Glyph, 256> base_glyphs() {
  std::array<Glyph, 256> g;
  for (int c = 0; c < 256; ++c) g[c].fill(0xEE);
  return g;
}

// Glyph 0 'A'; 1 'Ä' and a second character; 2 '─'; 3 a combining sequence only.
const std::vector<std::u32string> kChars = {U"A", U"\u00C4\u0100", U"\u2500", U"\uFFFEe\u0301"};

TEST(ConsoleFont, MapsTheFontToTheCodePageThroughItsTable) {
  Bytes two = psf2(kChars, 4);
  // PSF1 marks a sequence with 0xFFFE as well.
  Bytes one = psf1(kChars);
  for (const Bytes* font : {&two, &one}) {
    auto g = glyphs_from_psf(*font, base_glyphs());
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ((*g)['A'], marked(0));
    EXPECT_EQ((*g)[0x8E], marked(1));  // Ä
    EXPECT_EQ((*g)[0xC4], marked(2));  // ─
    EXPECT_EQ((*g)['e'], base_glyphs()['e']);  // only in a sequence: not this character
    EXPECT_EQ((*g)['B'], base_glyphs()['B']);  // missing: kept
    EXPECT_EQ((*g)[0], Glyph{});               // code 0 shows blank
  }
}

TEST(ConsoleFont, WithoutATableTheFontIsInThePcsOrder) {
  auto g = glyphs_from_psf(psf2({}, 256), base_glyphs());
  ASSERT_TRUE(g.has_value());
  for (int c : {0, 1, 0x41, 0xC4, 0xFF}) EXPECT_EQ((*g)[c], marked(c));
  auto small = glyphs_from_psf(psf2({}, 128), base_glyphs());  // only the first half
  ASSERT_TRUE(small.has_value());
  EXPECT_EQ((*small)[0x7F], marked(0x7F));
  EXPECT_EQ((*small)[0x80], base_glyphs()[0x80]);
}

TEST(ConsoleFont, RejectsWhatIsNoUsableFont) {
  std::vector<std::pair<const char*, Bytes>> cases = {
      {"empty", {}},
      {"not a font", Bytes(4096, 0x41)},
      {"8x14", psf2(kChars, 4, 14)},
      {"no glyphs", psf2({}, 0)},
      {"table maps nothing of the code page", psf2({U"\u4E00"}, 1)},
  };
  Bytes psf1_8x8 = psf1(kChars);
  psf1_8x8[3] = 8;
  cases.emplace_back("PSF1 8x8", psf1_8x8);
  Bytes huge = psf2(kChars, 4);
  huge[16] = huge[17] = huge[18] = huge[19] = 0xFF;  // glyph count far beyond the data
  cases.emplace_back("count beyond data", huge);
  Bytes header = psf2(kChars, 4);
  header[8] = header[9] = header[10] = header[11] = 0xF0;  // header size beyond the data
  cases.emplace_back("header beyond data", header);
  for (const auto& [label, bytes] : cases) EXPECT_FALSE(glyphs_from_psf(bytes, base_glyphs())) << label;
}

TEST(ConsoleFont, BrokenFilesNeverReadOutOfBounds) {
  // Every cut of a valid font, and fonts with bytes flipped in the table.
  for (const Bytes& font : {psf2(kChars, 4), psf1(kChars)}) {
    for (std::size_t n = 0; n <= font.size(); ++n) {
      Bytes cut(font.begin(), font.begin() + static_cast<std::ptrdiff_t>(n));
      glyphs_from_psf(cut, base_glyphs());
    }
    for (std::size_t at = 0; at < font.size(); at += 7) {
      for (uint8_t v : {0x00, 0x80, 0xC3, 0xF4, 0xFE, 0xFF}) {
        Bytes bad = font;
        bad[at] = v;
        bad.pop_back();  // and the table left unterminated
        glyphs_from_psf(bad, base_glyphs());
      }
    }
  }
  // A UTF-8 lead byte as the very last byte of the table.
  Bytes tail = psf2(kChars, 4);
  tail.back() = 0xE2;
  EXPECT_TRUE(glyphs_from_psf(tail, base_glyphs()).has_value());
}

void write_gzip(const std::filesystem::path& p, const Bytes& data, std::size_t keep) {
  {
    gzFile gz = gzopen(p.c_str(), "wb");
    gzwrite(gz, data.data(), static_cast<unsigned>(data.size()));
    gzclose(gz);
  }
  if (keep != std::string::npos) std::filesystem::resize_file(p, keep);
}

TEST(ConsoleFont, LoadsPlainAndCompressedFilesIntoTheDisplay) {
  TempDir dir;
  Bytes font = psf2(kChars, 4);
  dir.write("plain.psf", std::string(font.begin(), font.end()));
  write_gzip(dir / "packed.psf.gz", font, std::string::npos);
  for (const char* name : {"plain.psf", "packed.psf.gz"}) {
    SCOPED_TRACE(name);
    Display d;
    const Glyph before_b = d.glyph('B');
    uint64_t gen = d.glyph_generation();
    ASSERT_TRUE(load_console_font(d, dir / name));
    EXPECT_EQ(d.glyph('A'), marked(0));
    EXPECT_EQ(d.glyph(0x8E), marked(1));
    EXPECT_EQ(d.glyph('B'), before_b);  // the built-in shape stays where the font has none
    EXPECT_GT(d.glyph_generation(), gen);
  }
}

TEST(ConsoleFont, UnusableFilesLeaveTheDisplayAlone) {
  TempDir dir;
  Bytes font = psf2(kChars, 4);
  write_gzip(dir / "truncated.psf.gz", font, 30);
  dir.write("text.psf", "kein Font\n");
  std::filesystem::create_directory(dir / "ordner.psf");
  for (const char* name : {"missing.psf.gz", "truncated.psf.gz", "text.psf", "ordner.psf"}) {
    SCOPED_TRACE(name);
    Display d;
    uint64_t gen = d.glyph_generation();
    const Glyph a = d.glyph('A');
    EXPECT_FALSE(load_console_font(d, dir / name));
    EXPECT_EQ(d.glyph_generation(), gen);
    EXPECT_EQ(d.glyph('A'), a);
  }
}

TEST(VgaFont, EachCodeComesFromTheFirstFontThatGivesItAShapeOfItsOwn) {
  TempDir dir;
  std::filesystem::create_directory(dir / "fonts");
  auto put = [&](const std::string& name, const Bytes& b) { dir.write(name, std::string(b.begin(), b.end())); };
  // The preferred face (read plain as well): A, one shape for both ↑ and ▲, and a ═ of its own.
  put("fonts/Uni2-VGA16.psf.gz", psf2({U"A", U"\u2191\u25B2", U"\u2550"}, 3, 16, 0x00));
  put("fonts/Broken-VGA16.psf", Bytes(100, 0xFF));
  put("fonts/Other-VGA14.psf", psf2({U"B"}, 1, 14, 0x20));  // 14 rows: of no use
  // Another face: B, ↑ and ▲ apart, and an A that comes too late.
  put("fonts/Second-VGA16.psf", psf2({U"B", U"\u2191", U"\u25B2", U"A"}, 4, 16, 0x40));
  put("chosen.psf", psf2({U"C"}, 1, 16, 0x80));
  const std::vector<std::filesystem::path> dirs = {dir / "missing", dir / "fonts"};

  Display d;
  const Glyph z = d.glyph('Z');
  std::string said;
  ASSERT_TRUE(load_vga_font(d, (dir / "chosen.psf").string(), dirs, said));
  EXPECT_EQ(said, "");
  EXPECT_EQ(d.glyph('C'), marked(0, 0x80));  // the chosen font first
  EXPECT_EQ(d.glyph('A'), marked(0, 0x00));
  EXPECT_EQ(d.glyph('B'), marked(0, 0x40));
  EXPECT_EQ(d.glyph(0x18), marked(1, 0x40));  // ↑ and ▲ from the font that tells them apart
  EXPECT_EQ(d.glyph(0x1E), marked(2, 0x40));
  EXPECT_NE(d.glyph(0xCD), marked(2, 0x00));  // ═ is drawn, whatever a font says
  EXPECT_EQ(d.glyph('Z'), z);                 // no font has it: the built-in pattern stays
  EXPECT_EQ(d.glyph(0), Glyph{});

  // A chosen font that is no font is said; the others stand in.
  Display other;
  ASSERT_TRUE(load_vga_font(other, (dir / "fonts/Broken-VGA16.psf").string(), dirs, said));
  EXPECT_NE(said.find("Broken-VGA16.psf"), std::string::npos) << said;
  EXPECT_EQ(other.glyph('A'), marked(0, 0x00));

  Display none;
  const uint64_t gen = none.glyph_generation();
  EXPECT_FALSE(load_vga_font(none, "", {dir / "missing", dir.path()}, said));
  EXPECT_NE(said.find("Keine Konsolenschrift"), std::string::npos) << said;
  EXPECT_EQ(none.glyph_generation(), gen);
}

// The arms of the line pieces, as Unicode names them.
struct Arm {
  const char* single;
  const char* twin;  // double
};
constexpr Arm kUp{"│┤╡╛└┴├┼╞╧╘╪┘", "╢╣║╝╜╟╚╩╠╬╨╙╫"};
constexpr Arm kDown{"│┤╡╕┐┬├┼╞╤╒╪┌", "╢╖╣║╗╟╔╦╠╬╥╓╫"};
constexpr Arm kLeft{"┤╢╖╜┐┴┬─┼╨╥╫┘", "╡╕╣╗╝╛╩╦═╬╧╤╪"};
constexpr Arm kRight{"└┴┬├─┼╟╨╥╙╓╫┌", "╞╚╔╩╦╠═╬╧╤╘╒╪"};

int kind(const Arm& arm, uint8_t code) {
  std::string ch;
  append_utf8(ch, cp437_to_unicode(code));
  if (std::string_view(arm.single).find(ch) != std::string_view::npos) return 1;
  if (std::string_view(arm.twin).find(ch) != std::string_view::npos) return 2;
  return 0;
}

// The pixels of row `r` (or column `c`) at the cell's edge, as a bit mask.
unsigned row_bits(const Glyph& g, int r) { return g[r]; }
unsigned column_bits(const Glyph& g, int c) {
  unsigned bits = 0;
  for (int r = 0; r < 16; ++r)
    if (g[r] & (0x80 >> c)) bits |= 1u << r;
  return bits;
}

TEST(VgaFont, TheWindowShowsEveryCodeAsTheCodePageDrawsIt) {
  std::string said;
  Display d;
  if (!load_vga_font(d, "", said)) GTEST_SKIP() << said;
  std::array<Glyph, 256> g;
  for (int c = 0; c < 256; ++c) g[c] = d.glyph(static_cast<uint8_t>(c));

  // Every code has a shape no other code has, but the three blanks.
  const auto blank = [](int c) { return c == 0x00 || c == 0x20 || c == 0xFF; };
  for (int a = 0; a < 256; ++a) {
    if (blank(a)) {
      EXPECT_EQ(g[a], Glyph{}) << std::hex << a;
      continue;
    }
    for (int b = a + 1; b < 256; ++b) EXPECT_NE(g[a], g[b]) << std::hex << a << " and " << b << " look alike";
  }

  // Lines meet their neighbours': at the edges a single vertical line is
  // pixel columns 3-4 and a double one 2-3 and 5-6; a single horizontal
  // line pixel row 7, a double one rows 6 and 8.
  constexpr unsigned kVertical[] = {0, 0x18, 0x36};
  constexpr unsigned kHorizontal[] = {0, 1u << 7, (1u << 6) | (1u << 8)};
  for (int c = 0xB3; c <= 0xDA; ++c) {
    SCOPED_TRACE(::testing::Message() << std::hex << c);
    EXPECT_EQ(row_bits(g[c], 0), kVertical[kind(kUp, c)]);
    EXPECT_EQ(row_bits(g[c], 15), kVertical[kind(kDown, c)]);
    EXPECT_EQ(column_bits(g[c], 0), kHorizontal[kind(kLeft, c)]);
    EXPECT_EQ(column_bits(g[c], 7), kHorizontal[kind(kRight, c)]);
  }
  // A double line is two lines with a gap between them.
  for (int r = 0; r < 16; ++r) {
    EXPECT_EQ(g[0xCD][r], r == 6 || r == 8 ? 0xFF : 0x00) << r;  // ═
    EXPECT_EQ(g[0xBA][r], 0x36) << r;                            // ║
  }

  // Blocks: the halves of the cell, and shades of a quarter, a half and
  // three quarters of it in every pair of rows.
  for (int r = 0; r < 16; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(g[0xDB][r], 0xFF);
    EXPECT_EQ(g[0xDC][r], r >= 8 ? 0xFF : 0x00);  // ▄
    EXPECT_EQ(g[0xDF][r], r < 8 ? 0xFF : 0x00);   // ▀
    EXPECT_EQ(g[0xDD][r], 0xF0);                  // ▌
    EXPECT_EQ(g[0xDE][r], 0x0F);                  // ▐
  }
  for (auto [code, dots] : {std::pair{0xB0, 4}, {0xB1, 8}, {0xB2, 12}})
    for (int r = 0; r < 16; r += 2)
      EXPECT_EQ(std::popcount(g[code][r]) + std::popcount(g[code][r + 1]), dots) << std::hex << code << " " << r;
}

}  // namespace
}  // namespace pc
