/*
 * Compares is_sepa_character with a Unicode list for all 256 codes of code page 437, so a
 * character wrongly taken shows up as well as one wrongly refused. The search for the first bad
 * character and its message are tested on whole texts.
 */
#include "bank/sepa_charset.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"

namespace bank {
namespace {

// The set as Unicode, so that the code page's table and ours must agree.
TEST(SepaCharset, TakesTheLatinSetAndTheGermanExtrasOnly) {
  const std::u32string taken =
      U"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/-?:().,'+ ÄÖÜäöüß&*$%";
  for (int code = 0; code < 256; ++code) {
    const char32_t ch = pc::cp437_to_unicode(static_cast<uint8_t>(code));
    EXPECT_EQ(is_sepa_character(static_cast<uint8_t>(code)), taken.find(ch) != std::u32string::npos)
        << "code " << code;
  }
}

TEST(SepaCharset, TheFirstCharacterNotTakenIsNamedWithItsPosition) {
  const std::string text = pc::cp437_from_utf8("Miete März; Büro €");
  const std::size_t at = find_non_sepa_character(text);
  // The index counts from 0 and the message from 1, hence 10 and 11.
  EXPECT_EQ(at, 10u);
  EXPECT_EQ(non_sepa_message(text, at), "Zeichen ';' an Stelle 11 nicht erlaubt");
  EXPECT_EQ(find_non_sepa_character(pc::cp437_from_utf8("Müller & Söhne, Rg. 4711/25")), std::string_view::npos);
  EXPECT_EQ(find_non_sepa_character(""), std::string_view::npos);
}

}  // namespace
}  // namespace bank
