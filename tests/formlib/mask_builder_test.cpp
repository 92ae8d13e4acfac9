/*
 * Builds masks record by record and compares them byte for byte, then looks finished masks up in a
 * catalogue. The encoding tests chain calls on one builder and close it with end(), which adds the
 * final 0x20 and returns the bytes. The refusal tests expect fd::MaskError when a length,
 * position, number or character does not fit the format. The catalogue test stores small built
 * masks and tells them apart by their attribute byte.
 */
#include "formlib/mask_builder.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>


namespace {

using Bytes = std::vector<uint8_t>;

// Takes ints so that character literals and values above 0x7F can share one list without narrowing
// errors.
Bytes bytes(std::initializer_list<int> list) {
  Bytes b;
  for (int v : list) b.push_back(static_cast<uint8_t>(v));
  return b;
}
// The left side is taken by value, so a chain of + leaves its operands unchanged. A string literal
// picks this overload and adds its characters without the closing null.
Bytes operator+(Bytes a, std::string_view s) {
  a.insert(a.end(), s.begin(), s.end());
  return a;
}
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(MaskBuilder, EncodesEveryRecordKind) {
  fd::MaskBuilder b(3, 20, 0x4F, 0x1F, fd::kSingleFrame);
  b.colour(0x1E)
      .text(1, 2, "Ä─ß")
      .text_field(2, 2, "Zürich", "ö ")
      .integer_field(2, 10, "n", 4, fd::num_flag::kSigned, -42)
      .decimal_field(3, 2, "d", 3, 1, 0x00, '.')
      .check_box(3, 8, "c", false)
      .radio_button(3, 12, "r", true)
      .button(1, 15, "#ESC", "Zurück", 0x01);
  // Characters become one byte each, so the three in "Ä─ß" give a length byte of 2, the length
  // minus one. Field content and button labels store the plain length: "ö " gives 2. The integer
  // is filled up to its 4 positions, and the decimal starts at zero with 3 + 1 + 1 characters and
  // no length byte.
  Bytes expected = bytes({3, 20, 0x4F, 0x1F, 0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xC4, 0xB3, 0xB3}) +
                   bytes({0x46, 0x1E}) + bytes({0x30, 1, 2, 2, 0x8E, 0xC4, 0xE1}) +
                   bytes({0x31, 2, 2, 5, 'Z', 0x81, 'r', 'i', 'c', 'h', 2, 0x94, ' '}) +
                   bytes({0x32, 2, 10, 0, 'n', 4}) + " -42" + bytes({0x01}) +
                   bytes({0x33, 3, 2, 0, 'd', '.', 3, 1}) + "  0.0" + bytes({0x00}) +
                   bytes({0x39, 3, 8, 0, 'c', 0x00, 'N'}) + bytes({0x39, 3, 12, 0, 'r', 0x01, 'J'}) +
                   bytes({0x54, 1, 15, 3}) + "#ESC" + bytes({6, 'Z', 'u', 'r', 0x81, 'c', 'k', 0x01}) +
                   bytes({0x20});
  EXPECT_EQ(b.end(), expected);
}

TEST(MaskBuilder, LengthBytesReachTheirLimits) {
  fd::MaskBuilder b(25, 80, 0x46, 0x70);
  b.text(1, 1, std::string(256, 'x'))
      .text_field(2, 1, std::string(256, 'n'), std::string(255, 'c'))
      .button(3, 1, "b", std::string(255, 'l'))
      .text_field(4, 1, "empty", 0);
  Bytes m = b.end();
  // Kind, row and column come before each length byte. The text takes 4 + 256 bytes, so the field
  // starts at 272, with its name length at 275 and its content length at 532.
  EXPECT_EQ(m[12 + 3], 0xFF);                  // text stored as length minus one
  EXPECT_EQ(m[12 + 4 + 256 + 3], 0xFF);        // name likewise
  EXPECT_EQ(m[12 + 4 + 256 + 4 + 256], 0xFF);  // content as the length itself
}

TEST(MaskBuilder, FillsExactlyTheLargestMask) {
  // 12 + 15 * 260 + 183 + 1 = 4096 bytes.
  fd::MaskBuilder b(25, 80, 0x46, 0x70);
  for (int i = 0; i < 15; ++i) b.text(1, 1, std::string(256, 'x'));
  // 179 + 4 bytes bring the mask to 4095, which leaves one byte for the marker that end() adds.
  b.text(1, 1, std::string(179, 'x'));
  EXPECT_EQ(b.end().size(), 4096u);
}

TEST(MaskBuilder, RefusesWhatTheFormatCannotHold) {
  using Build = std::function<void(fd::MaskBuilder&)>;
  // These have to throw while records are being added, since end() is not called. A signed field
  // keeps one position for the sign even when the value is positive, so 10 does not fit 2
  // positions. In the last entry 15 texts reach 3912 bytes and the sixteenth would need 4172.
  const std::vector<std::pair<const char*, Build>> cases = {
      {"empty text", [](auto& b) { b.text(1, 1, ""); }},
      {"text of 257", [](auto& b) { b.text(1, 1, std::string(257, 'x')); }},
      {"empty name", [](auto& b) { b.text_field(1, 1, "", 2); }},
      {"name of 257", [](auto& b) { b.check_box(1, 1, std::string(257, 'n'), true); }},
      {"content of 256", [](auto& b) { b.text_field(1, 1, "f", 256); }},
      {"label of 256", [](auto& b) { b.button(1, 1, "b", std::string(256, 'l')); }},
      {"euro sign", [](auto& b) { b.text(1, 1, "5 €"); }},
      {"broken UTF-8", [](auto& b) { b.text(1, 1, "\xC3"); }},
      {"row 0", [](auto& b) { b.text(0, 1, "x"); }},
      {"column 256", [](auto& b) { b.text(1, 256, "x"); }},
      {"box width 256", [](auto& b) { b.box(1, 1, 2, 256, fd::kSingleFrame, 0); }},
      {"value too wide", [](auto& b) { b.integer_field(1, 1, "i", 2, 0, 100); }},
      {"negative unsigned", [](auto& b) { b.integer_field(1, 1, "i", 3, 0, -1); }},
      {"signed without sign room", [](auto& b) { b.integer_field(1, 1, "i", 2, fd::num_flag::kSigned, 10); }},
      {"19 integer positions", [](auto& b) { b.decimal_field(1, 1, "d", 19, 2, 0); }},
      {"16 decimal places", [](auto& b) { b.decimal_field(1, 1, "d", 6, 16, 0); }},
      {"over 4096 bytes",
       [](auto& b) { for (int i = 0; i < 16; ++i) b.text(1, 1, std::string(256, 'x')); }},
  };
  for (const auto& [what, build] : cases) {
    // A new builder for each entry keeps one refused record from influencing the next case.
    fd::MaskBuilder b(25, 80, 0x46, 0x70);
    EXPECT_THROW(build(b), fd::MaskError) << what;
  }
  EXPECT_THROW(fd::MaskBuilder(26, 80, 0x46, 0x70), fd::MaskError);
  EXPECT_THROW(fd::MaskBuilder(25, 81, 0x46, 0x70), fd::MaskError);
  EXPECT_THROW(fd::MaskBuilder(0, 80, 0x46, 0x70), fd::MaskError);

  // end() closes the builder, so a later record throws instead of changing a finished mask.
  fd::MaskBuilder ended(1, 1, 0, 0);
  ended.end();
  EXPECT_THROW(ended.colour(0x07), fd::MaskError);
}

TEST(MaskBuilder, IntegerContentIsRightAligned) {
  struct Case {
    long long value;
    int positions;
    bool is_signed;
    // Empty when the number is refused; digits are not cut off to make it fit.
    std::optional<std::string> content;
  };
  const Case cases[] = {
      {0, 2, false, " 0"},     {7, 1, false, "7"},      {123, 3, false, "123"},
      {1234, 3, false, {}},    {-12, 3, true, "-12"},   {12, 3, true, " 12"},
      {123, 3, true, {}},      {-123, 3, true, {}},     {-1, 3, false, {}},
      {999999999999999999, 18, false, "999999999999999999"},
      {1000000000000000000, 19, false, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fd::MaskBuilder::integer_content(c.value, c.positions, c.is_signed), c.content)
        << c.value << " in " << c.positions;
}

TEST(MaskCatalogue, NamesComparedOverTwelveCharacters) {
  fd::MaskCatalogue c;
  c.add("ueber", fd::MaskBuilder(1, 1, 0, 0x01).end());
  c.add("ueber1", fd::MaskBuilder(1, 1, 0, 0x02).end());
  c.add("druckmaske12", fd::MaskBuilder(1, 1, 0, 0x03).end());
  auto colour_of = [&](std::string_view name) -> int {
    auto m = c.find(name);
    // Byte 3 of the header is the attribute, different in each mask added above. -1 cannot be
    // mistaken for one, as a byte ends at 255.
    return m ? (*m)[3] : -1;
  };
  // Trailing blanks are ignored up to twelve characters, while case, leading blanks and missing
  // letters make a name different.
  EXPECT_EQ(colour_of("ueber"), 1);
  EXPECT_EQ(colour_of("ueber       "), 1);
  EXPECT_EQ(colour_of("ueber1      "), 2);
  EXPECT_EQ(colour_of("druckmaske12"), 3);
  EXPECT_EQ(colour_of("UEBER"), -1);
  EXPECT_EQ(colour_of(" ueber"), -1);
  EXPECT_EQ(colour_of("ueber        "), -1);  // 13 characters
  EXPECT_EQ(colour_of("ueb"), -1);
  EXPECT_EQ(colour_of(""), -1);
  // Names come back without padding and in the order they were added, not sorted.
  EXPECT_EQ(c.names(), (std::vector<std::string_view>{"ueber", "ueber1", "druckmaske12"}));
  EXPECT_THROW(c.add("ueber", {}), fd::MaskError);
  EXPECT_THROW(c.add("dreizehn-lang", {}), fd::MaskError);
}

}  // namespace
