/*
 * Checks the conversions between numbers, stored field content and displayed text, using tables of
 * cases. read_number() turns content into a value, write_number() fills a buffer of fixed length,
 * and display_integer() adds signs, zeros, blanks and group separators according to the flags.
 * Values that fit are also written and read back, which ties the first two together. group_count()
 * gives the extra width that separators add to the display.
 */
#include <gtest/gtest.h>

#include <string>

#include "formlib/mask.h"
#include "formlib/numeric.h"

namespace fd {
namespace {

// Returns a view, not a copy, so s must outlive the result.
std::span<const uint8_t> bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

TEST(NumericContent, Reading) {
  struct Case {
    std::string content;
    int64_t value;
    // Counts digits from the first one that is not zero, so "0012" gives 2 and a plain zero gives
    // 0. It also counts digits that no longer fit the value: 20 in the last case.
    int significant;
  };
  const Case cases[] = {
      {"  1234", 1234, 4},
      {" -12", -12, 2},
      {"0012", 12, 2},
      {"  0", 0, 0},
      {"+-3", -3, 1},   // the last sign wins
      {"-+3", 3, 1},
      {"1.234", 1234, 4},  // separators and blanks are ignored
      {"1020", 1020, 4},
      {"12345678901234567890", 345678901234567890, 20},  // the last 18 digits are kept
  };
  for (const Case& c : cases) {
    ContentNumber n = read_number(bytes(c.content));
    EXPECT_EQ(n.value, c.value) << "'" << c.content << "'";
    EXPECT_EQ(n.significant, c.significant) << "'" << c.content << "'";
  }
}

TEST(NumericContent, Writing) {
  struct Case {
    int64_t value;
    int L;
    bool is_signed;
    std::string content;
  };
  const Case cases[] = {
      {0, 2, false, " 0"},
      {1234, 6, false, "  1234"},
      {-12, 4, true, " -12"},
      {12, 4, true, "  12"},
      {1234, 4, true, "+234"},   // put in from outside: the sign takes the first position
      {-1234, 4, true, "-234"},
      {-1234, 4, false, "1234"},  // too long: leftmost characters cut off
      {123, 2, false, "23"},
      {-999999999999999999, 19, true, "-999999999999999999"},
      {5, 21, false, "                    5"},
  };
  for (const Case& c : cases) {
    // Filled with '?' so that a position left unwritten shows up in the comparison.
    std::string content(static_cast<std::size_t>(c.L), '?');
    write_number(c.value, {reinterpret_cast<uint8_t*>(content.data()), content.size()}, c.is_signed);
    EXPECT_EQ(content, c.content) << c.value << " in " << c.L;
    // The narrower cases include numbers that were cut: 1234 written as "+234" would read back as
    // 234.
    if (c.L >= 6) {
      EXPECT_EQ(read_number(bytes(content)).value, c.value);
    }
  }
}

TEST(NumericDisplay, Patterns) {
  using namespace num_flag;
  struct Case {
    int64_t value;
    int L;
    uint8_t flags;
    uint8_t separator;
    std::string shown;
  };
  // The separator given is the decimal one, and grouping uses the other character: ',' groups with
  // '.'. The result has L characters plus one for each separator, so L = 8 with a sign and seven
  // digits gives 8 + 2 = 10. kShowSign fills with zeros, but a sign appears only together with
  // kSigned.
  const Case cases[] = {
      {0, 2, kBlankWhenZero, ',', "  "},
      {5, 2, kBlankWhenZero, ',', " 5"},
      {53, 2, kBlankWhenZero, ',', "53"},
      {0, 6, kGrouped, ',', "      0"},
      {1234, 6, kGrouped, ',', "  1.234"},
      {123456, 6, kGrouped, ',', "123.456"},
      {1234, 6, kGrouped, '.', "  1,234"},
      {-12, 4, kSigned, ',', " -12"},
      {-123456, 8, kGrouped | kSigned, ',', "  -123.456"},  // "-" takes the blanked separator
      {-1234, 7, kGrouped | kSigned, ',', "  -1.234"},
      {42, 5, kShowSign | kSigned, ',', "+0042"},
      {-42, 5, kShowSign | kSigned, ',', "-0042"},
      {42, 5, kShowSign, ',', "00042"},
      {0, 3, kShowSign | kBlankWhenZero, ',', "   "},  // blank-when-zero wins
      {-7, 3, kBlankWhenZero | kSigned, ',', " -7"},
      {1234567, 9, kShowSign | kGrouped, ',', "001.234.567"},
      {0, 1, 0, ',', "0"},
      {7, 0, 0, ',', ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(display_integer(c.value, c.L, c.flags, c.separator), c.shown)
        << c.value << " L=" << c.L << " flags=" << int(c.flags);
}

TEST(NumericDisplay, GroupCount) {
  using namespace num_flag;
  // The sign position holds no digit: 7 positions have two separators unsigned, but one when
  // signed, as six digits remain.
  EXPECT_EQ(group_count(6, kGrouped), 1);
  EXPECT_EQ(group_count(7, kGrouped), 2);
  EXPECT_EQ(group_count(7, kGrouped | kSigned), 1);
  EXPECT_EQ(group_count(18, kGrouped), 5);
  EXPECT_EQ(group_count(1, kGrouped | kSigned), 0);
  EXPECT_EQ(group_count(18, 0), 0);
}

}  // namespace
}  // namespace fd
