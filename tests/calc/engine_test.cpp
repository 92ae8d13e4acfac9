#include "calc/engine.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "platform/cp437.h"

namespace calc {
namespace {

// Keys separated by spaces; "MC", "MR", "M+", "M-" are one key, any other
// token is typed character by character, with W for the root key.
void run(Engine& e, const std::string& keys) {
  std::istringstream in(keys);
  std::string token;
  while (in >> token) {
    if (token.size() == 2 && token[0] == 'M') {
      ASSERT_TRUE(e.press(token)) << token;
      continue;
    }
    for (char c : token) {
      std::string key(1, c == 'W' ? kRootSign : c);
      ASSERT_TRUE(e.press(key)) << token;
    }
  }
}

// The display as the user reads it: UTF-8, without the left padding.
std::string shown(const Engine& e) {
  std::string_view d = e.display();
  return pc::utf8_from_cp437(d.substr(d.find_first_not_of(' ')));
}

struct Case {
  const char* keys;
  const char* display;
  bool result;
  const char* op;   // operator indicator, UTF-8
  const char* mem;  // memory indicator
};

const Case kCases[] = {
    // Results feed the next operator; evaluation is strictly left to right.
    {"5 + 3 =", "8", true, "= ", " "},
    {"5 + 3 = + 2 =", "10", true, "= ", " "},
    {"2 + 3 *", "5", false, "* ", " "},
    {"2 + 3 * 4 =", "20", true, "= ", " "},
    {"2 - 7 =", "-5", true, "= ", " "},
    {"2 - 7 = * 2 =", "-10", true, "= ", " "},
    {"5 + 0", "5", false, "+ ", " "},  // a leading zero is not shown
    {"5 + 007 =", "12", true, "= ", " "},
    // An empty or zero operand of * and / counts as 1.
    {"5 * =", "5", true, "= ", " "},
    {"5 - =", "5", true, "= ", " "},
    {"5 / 0 =", "5", true, "= ", " "},
    {"5 * 0,000 =", "5", true, "= ", " "},
    {"5 * * 3 =", "15", true, "= ", " "},
    // Products and quotients are truncated toward zero, never rounded.
    {"2 / 3 =", "0,66666666", true, "= ", " "},
    {"0 - 2 = / 3 =", "-0,66666666", true, "= ", " "},
    {"1 / 3 =", "0,33333333", true, "= ", " "},
    {"1 / 3 = * 3 =", "0,99999999", true, "= ", " "},
    {"0,00000001 * 0,5 =", "0", true, "= ", " "},
    {"0 - 0,00000001 * 0,5 =", "0", true, "= ", " "},
    {"99999,99999 * 99999,99999 =", "9999999998", true, "= ", " "},
    {"9999999999,99999999 * 0,99999999 =", "9999999899,99999999", true, "= ", " "},
    // Percent for each pending operator.
    {"200 + 5 %", "210", true, "% ", " "},
    {"200 - 5 %", "190", true, "% ", " "},
    {"200 * 5 %", "10", true, "% ", " "},
    {"200 / 5 %", "4000", true, "% ", " "},
    {"200 * %", "2", true, "% ", " "},
    {"200 / %", "20000", true, "% ", " "},
    {"1 / 3 %", "33,33333333", true, "% ", " "},
    {"0,00000123 * 100 %", "0,00000123", true, "% ", " "},  // a / 100 keeps 10 decimals
    {"200 + 5 % + 1 =", "211", true, "= ", " "},
    {"0 - 0,5 M+ 0,00000001 + MR %", "0", true, "% ", "M"},  // truncated once, at the end
    // Square root of the operand, or of the accumulator when the operand is 0.
    {"9 W", "3", true, "√ ", " "},
    {"9 + W", "3", true, "√ ", " "},
    {"2 W", "1,41421356", true, "√ ", " "},
    {"0,00000001 W", "0,0001", true, "√ ", " "},
    {"9999999999,99999999 W", "99999,99999999", true, "√ ", " "},
    {"9 W + 1 =", "4", true, "= ", " "},
    {"2 - 7 - W", "Ungültige Eingabe!", false, "  ", " "},
    {"2 - 7 = W", "Ungültige Eingabe!", false, "  ", " "},
    {"2 - 7 = W 4 W", "2", true, "√ ", " "},
    // Entry limits.
    {"12345678901", "1234567890,", false, "  ", " "},
    {"123456789012", "1234567890,2", false, "  ", " "},
    {"12345678901 + 1 =", "1234567891", true, "= ", " "},
    {"00000000005", ",", false, "  ", " "},
    {"00000000005 + 1 =", "1", true, "= ", " "},
    {"1,123456789", "1,12345678", false, "  ", " "},
    {"1,12345678999 + 1 =", "2,12345678", true, "= ", " "},
    {",", "0,", false, "  ", " "},
    {",5,5", "0,55", false, "  ", " "},
    {"5 + 3 = 4", "4", false, "= ", " "},
    // Overflow, then a fresh start.
    {"9999999999 + 1 =", "Numerischer Überlauf!", false, "  ", " "},
    {"9999999999 + 1 = 7", "7", false, "  ", " "},
    {"9999999999 + 1 = 7 * 2 =", "14", true, "= ", " "},
    {"9999999999 * 2 +", "Numerischer Überlauf!", false, "  ", " "},
    {"9999999999 * 2 + 3 =", "3", true, "= ", " "},
    {"0 - 9999999999 - 1 =", "Numerischer Überlauf!", false, "  ", " "},
    {"0 - 9999999999 - 0,99999999 =", "-9999999999,99999999", true, "= ", " "},
    {"99999 * 999999 =", "Numerischer Überlauf!", false, "  ", " "},
    {"9999999999,99999999 * 9999999999,99999999 =", "Numerischer Überlauf!", false, "  ", " "},
    {"5000000000 + 5000000000 %", "Numerischer Überlauf!", false, "  ", " "},
    {"1 / 0,00000001 =", "100000000", true, "= ", " "},
    {"100 / 0,00000001 =", "Numerischer Überlauf!", false, "  ", " "},
    // Memory and its indicator.
    {"MR", "0", false, "MR", " "},
    {"5 + 3 M+", "8", true, "M+", "M"},
    {"5 + 3 M+ MR", "8", false, "MR", "M"},
    {"5 M+ 3 M- MR", "2", false, "MR", "M"},
    {"5 M+ 5 M-", "5", true, "M-", " "},
    {"5 M+ MC", "5", true, "MC", " "},
    {"5 M+ MC MR", "0", false, "MR", " "},
    {"5 M+ 2 + MR =", "7", true, "= ", "M"},
    {"5 M+ 1 MR 2", "52", false, "MR", "M"},
    {"0 - 3 M+ MR * 2 =", "-6", true, "= ", "M"},
    {"1 M+ 5 * 9999999999 M+", "Numerischer Überlauf!", false, "  ", "M"},
    {"1 M+ 5 * 9999999999 M+ MR", "6", false, "MR", "M"},  // the unchanged 5 went in
    // The memory never wraps past 10 integer digits.
    {"9999999999 M+ M+", "Numerischer Überlauf!", false, "  ", "M"},
    {"9999999999 M+ M+ MR", "9999999999", false, "MR", "M"},
    {"0 - 9999999999 M+ 1 M- MR", "-9999999999", false, "MR", "M"},
    // C clears the calculation, not the memory.
    {"12 C", "0", false, "C ", " "},
    {"5 M+ 7 + 2 C", "0", false, "C ", "M"},
    {"5 M+ 7 + 2 C MR", "5", false, "MR", "M"},
    {"7 + 2 C 1 =", "1", true, "= ", " "},
};

TEST(CalculatorEngine, KeySequencesShowTheExpectedTexts) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.keys);
    Engine e;
    run(e, c.keys);
    EXPECT_EQ(shown(e), c.display);
    EXPECT_EQ(e.display_is_result(), c.result);
    EXPECT_EQ(pc::utf8_from_cp437(e.operator_indicator()), c.op);
    EXPECT_EQ(e.memory_indicator(), c.mem);
  }
}

TEST(CalculatorEngine, StartsWithARightAlignedZeroAndBlankIndicators) {
  Engine e;
  EXPECT_EQ(e.display(), std::string(20, ' ') + "0");
  EXPECT_EQ(e.operator_indicator(), "  ");
  EXPECT_EQ(e.memory_indicator(), " ");
  EXPECT_EQ(e.error(), Error::none);
  run(e, "12,5 +");
  EXPECT_EQ(e.display(), std::string(17, ' ') + "12,5");
  EXPECT_EQ(e.entry_text(), std::string(20, ' ') + "0");  // the next operand
}

TEST(CalculatorEngine, ErrorTextsAreCodePage437AndFillTheDisplay) {
  Engine e;
  run(e, "9999999999 + 1 =");
  EXPECT_EQ(e.error(), Error::overflow);
  EXPECT_EQ(e.display(), "Numerischer \x9A" "berlauf!");
  EXPECT_EQ(e.display().size(), kDisplayWidth);
  EXPECT_EQ(e.accumulator(), 0);
  EXPECT_EQ(e.pending_operation(), '+');
  run(e, "3");
  EXPECT_EQ(e.error(), Error::none);

  run(e, "C 0 - 4 = W");
  EXPECT_EQ(e.error(), Error::invalid_root);
  EXPECT_EQ(e.display(), std::string(3, ' ') + "Ung\x81" "ltige Eingabe!");
  run(e, "C");
  EXPECT_EQ(e.error(), Error::none);
}

TEST(CalculatorEngine, ChangesNameTheFieldsTheLastInputAltered) {
  struct Step {
    const char* key;
    bool display, op, mem;
  };
  const Step steps[] = {
      {"0", false, false, false},   // leading zero: nothing to show
      {"5", true, false, false},
      {"+", false, true, false},    // intermediate 5 is what the screen shows
      {"5", false, false, false},   // the same "5" again
      {"=", true, true, false},     // 10 as a result
      {"=", false, false, false},   // 10 again, still a result
      {"M+", false, true, true},
      {"MC", false, true, true},
      {",", true, false, false},    // a second comma is ignored
      {",", false, false, false},
      {"x", false, false, false},   // not a key of the engine
  };
  Engine e;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.key);
    e.press(s.key);
    EXPECT_EQ(e.changes().display, s.display);
    EXPECT_EQ(e.changes().operator_indicator, s.op);
    EXPECT_EQ(e.changes().memory_indicator, s.mem);
  }
  EXPECT_FALSE(e.press("x"));
  EXPECT_FALSE(e.press("MX"));
  EXPECT_FALSE(e.press(""));
}

TEST(CalculatorEngine, ReadsDisplayTextsBack) {
  struct Text {
    const char* text;
    std::optional<Fixed> value;
  };
  const Text texts[] = {
      {"                    0", 0},
      {"   12,5", 1'250'000'000},
      {"-0,25", -25'000'000},
      {"1.5", 150'000'000},           // a full stop separates as well
      {",5", 50'000'000},
      {"- 3", -300'000'000},          // any minus before the first digit
      {"12-3", 12'300'000'000},       // a later one is skipped
      {"1,123456789", 112'345'678},   // the ninth decimal is cut off
      {"1,2,3", 123'000'000},         // only the first separator counts
      {"00000000009999999999,99999999", kMax},
      {"10000000000", std::nullopt},  // more than 10 integer digits
      {"", 0},
  };
  for (const Text& t : texts) {
    SCOPED_TRACE(t.text);
    EXPECT_EQ(Engine::read_back(t.text), t.value);
  }
}

TEST(CalculatorEngine, FormatsValues) {
  struct Value {
    Fixed value;
    const char* text;
  };
  const Value values[] = {
      {1'250'000'000, "12,5"}, {300'000'000, "3"},   {50'000'000, "0,5"},
      {-25'000'000, "-0,25"},  {kMax, "9999999999,99999999"},
      {-kMax, "-9999999999,99999999"}, {0, "0"},     {-1, "-0,00000001"},
      {100'000'000'000, "1000"},
  };
  for (const Value& v : values) {
    EXPECT_EQ(Engine::format(v.value), v.text);
    EXPECT_EQ(Engine::read_back(Engine::format(v.value)), v.value);
  }
}

// The root is the largest 8-decimal number whose square does not exceed the
// operand, for values spread over the whole range.
TEST(CalculatorEngine, SquareRootIsTruncatedExactly) {
  std::mt19937_64 rng(7);
  Engine e;
  for (int i = 0; i < 500; ++i) {
    Fixed v = static_cast<Fixed>(rng() % static_cast<uint64_t>(kMax)) >> (rng() % 60);
    if (v == 0) continue;
    run(e, "C " + Engine::format(v) + " W");
    SCOPED_TRACE(Engine::format(v));
    std::optional<Fixed> r = Engine::read_back(e.display());
    ASSERT_TRUE(r);
    using U = unsigned __int128;
    U scaled = static_cast<U>(v) * kOne;
    EXPECT_LE(static_cast<U>(*r) * static_cast<U>(*r), scaled);
    EXPECT_GT(static_cast<U>(*r + 1) * static_cast<U>(*r + 1), scaled);
  }
}

}  // namespace
}  // namespace calc
