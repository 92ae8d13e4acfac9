#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/font.h"
#include "tests/platform_io/temp_dir.h"

namespace pc {
namespace {

using testing::TempDir;
using Bytes = std::vector<uint8_t>;

// Glyph g of a test font has every row set to 0x10 + g, so shapes tell where they came from.
Glyph marked(int g) {
  Glyph s;
  s.fill(static_cast<uint8_t>(0x10 + g));
  return s;
}

void put32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A PSF2 font: glyph i stands for the characters chars[i] (none: no table).
Bytes psf2(const std::vector<std::u32string>& chars, uint32_t count, uint32_t height = 16) {
  Bytes b = {0x72, 0xB5, 0x4A, 0x86};
  put32(b, 0);                    // version
  put32(b, 32);                   // header size
  put32(b, chars.empty() ? 0 : 1);  // has a Unicode table
  put32(b, count);
  put32(b, height);  // bytes per glyph
  put32(b, height);
  put32(b, 8);
  for (uint32_t g = 0; g < count; ++g)
    for (uint32_t r = 0; r < height; ++r) b.push_back(marked(static_cast<int>(g))[0]);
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

TEST(ConsoleFont, SearchTakesTheFontCoveringMostOfTheCodePage) {
  TempDir dir;
  std::filesystem::create_directory(dir / "fonts");
  auto put = [&](const std::string& name, const Bytes& b) { dir.write("fonts/" + name, std::string(b.begin(), b.end())); };
  put("Lat15-VGA16.psf", psf2({U"A"}, 1));
  put("Broken-VGA16.psf", Bytes(100, 0xFF));
  put("Wide-8x16.psf", psf2({U"B", U"\u00C4"}, 2));
  put("Other-VGA14.psf", psf2({U"C", U"D", U"E"}, 3, 14));  // 14 rows: of no use
  Display d;
  const Glyph a = d.glyph('A');
  ASSERT_TRUE(search_console_fonts(d, {dir / "missing", dir / "fonts"}));
  EXPECT_EQ(d.glyph('B'), marked(0));
  EXPECT_EQ(d.glyph(0x8E), marked(1));
  EXPECT_EQ(d.glyph('A'), a);

  Display none;
  uint64_t gen = none.glyph_generation();
  EXPECT_FALSE(search_console_fonts(none, {dir / "missing", dir.path()}));
  EXPECT_EQ(none.glyph_generation(), gen);  // the built-in pattern stays
}

}  // namespace
}  // namespace pc
