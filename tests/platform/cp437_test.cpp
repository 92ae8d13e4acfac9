/*
 * Pins the mapping between code page 437 and Unicode. The 256 codes make a round trip, those from
 * 0x80 up are compared with the system's iconv, and a few that the screen shows as glyphs are
 * checked by hand. String conversion and in-place upper-casing run on German text.
 */
#include <iconv.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"
#include "platform/machine.h"

namespace pc {
namespace {

TEST(Cp437, EveryCodeRoundTrips) {
  for (int c = 0; c < 256; ++c) {
    auto back = unicode_to_cp437(cp437_to_unicode(static_cast<uint8_t>(c)));
    ASSERT_TRUE(back.has_value()) << c;
    EXPECT_EQ(*back, c);
  }
}

TEST(Cp437, UpperHalfAgreesWithTheSystemConversion) {
  iconv_t cd = iconv_open("UTF-32LE", "IBM437");
  if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no IBM437 conversion on this system";
  for (int c = 0x80; c < 0x100; ++c) {
    char in = static_cast<char>(c);
    // UTF-32LE writes no byte order mark, so the four bytes of out hold just the one character.
    char32_t out = 0;
    char* ip = &in;
    char* op = reinterpret_cast<char*>(&out);
    size_t il = 1, ol = sizeof out;
    ASSERT_NE(iconv(cd, &ip, &il, &op, &ol), static_cast<size_t>(-1)) << c;
    EXPECT_EQ(out, cp437_to_unicode(static_cast<uint8_t>(c))) << std::hex << c;
  }
  iconv_close(cd);
}

TEST(Cp437, ScreenGlyphsForControlCodes) {
  EXPECT_EQ(cp437_to_unicode(0x01), U'☺');
  EXPECT_EQ(cp437_to_unicode(0x0F), U'☼');
  EXPECT_EQ(cp437_to_unicode(0x1D), U'↔');
  EXPECT_EQ(cp437_to_unicode(0x7F), U'⌂');
}

TEST(Cp437, Utf8TextConverts) {
  // The literal is split after \x9A because the b and e that follow would be read as further hex
  // digits.
  EXPECT_EQ(cp437_from_utf8("Überweisung äöüß §"), "\x9A" "berweisung \x84\x94\x81\xE1 \x15");
  EXPECT_EQ(cp437_from_utf8("5 €"), "5 ?");  // the code page has no euro sign
  EXPECT_EQ(utf8_from_cp437("\x8E\x99\x9A"), "ÄÖÜ");
}

TEST(Cp437, UpperCaseKnowsTheUmlauts) {
  std::string s = "abc\x84\x94\x81\xE1z";
  cp437_upper(std::span<uint8_t>(reinterpret_cast<uint8_t*>(s.data()), s.size()));
  EXPECT_EQ(s, "ABC\x8E\x99\x9A\xE1Z");  // ß has no capital here
}

}  // namespace
}  // namespace pc
