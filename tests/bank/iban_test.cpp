/*
 * Checks IBANs from both ends: finished or half-typed text goes through check_iban, and bare
 * account data goes through make_iban and german_iban, which have to yield the same known numbers.
 * The IbanCheck that comes back carries an error and an expected length, and iban_message turns it
 * into the German text for the message line. The country table is compared with a list of example
 * IBANs, so a country added to it needs an example here. Most tests start from one German
 * reference number or compare against it.
 */
#include "bank/iban.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/cp437.h"

namespace bank {
namespace {

// 22 characters: the country code DE, check digits 89, bank code 37040044 and the ten-digit
// account 0532013000. Tests below depend on these parts, so another number here means changing
// their expected texts too.
constexpr std::string_view kValid = "DE89370400440532013000";

// Puts each of the 36 characters in each of the 22 places, country code and check digits included.
// That makes 22 * 35 = 770 wrong numbers. Just the refusal counts, since the kind of fault depends
// on the place and the character.
TEST(Iban, TheReferenceIbanIsValidAndEverySingleTypoIsRefused) {
  EXPECT_TRUE(check_iban(kValid).ok());
  const std::string alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (std::size_t i = 0; i < kValid.size(); ++i) {
    for (char c : alphabet) {
      std::string typo(kValid);
      // The character already there would leave the IBAN valid, and the expectation below would
      // fail.
      if (typo[i] == c) continue;
      typo[i] = c;
      EXPECT_FALSE(check_iban(typo).ok()) << typo;
    }
  }
}

TEST(Iban, EverySwapOfTwoNeighboursIsRefused) {
  for (std::size_t i = 0; i + 1 < kValid.size(); ++i) {
    std::string swapped(kValid);
    std::swap(swapped[i], swapped[i + 1]);
    // Swapping two equal neighbours, such as the 00 in 37040044, changes nothing and leaves a
    // valid number.
    if (swapped == kValid) continue;
    EXPECT_FALSE(check_iban(swapped).ok()) << swapped;
  }
}

// The registry's example of every country: valid, and refused one character
// shorter or longer.
TEST(Iban, EveryCountrysExampleIsValidAndAWrongLengthIsRefused) {
  const std::vector<std::string_view> examples = {
      "AD1200012030200359100100",       "AL47212110090000000235698741", "AT611904300234573201",
      "BE68539007547034",               "BG80BNBG96611020345678",       "CH9300762011623852957",
      "CY17002001280000001200527600",   "CZ6508000000192000145399",     "DE89370400440532013000",
      "DK5000400440116243",             "EE382200221020145685",         "ES9121000418450200051332",
      "FI2112345600000785",             "FR1420041010050500013M02606",  "GB29NWBK60161331926819",
      "GI75NWBK000000007099453",        "GR1601101250000000012300695",  "HR1210010051863000160",
      "HU42117730161111101800000000",   "IE29AIBK93115212345678",       "IS140159260076545510730339",
      "IT60X0542811101000000123456",    "LI21088100002324013AA",        "LT121000011101001000",
      "LU280019400644750000",           "LV80BANK0000435195001",        "MC5811222000010123456789030",
      "MD24AG000225100013104168",       "ME25505000012345678951",       "MK07250120000058984",
      "MT84MALT011000012345MTLCAST001S", "NL91ABNA0417164300",          "NO9386011117947",
      "PL61109010140000071219812874",   "PT50000201231234567890154",    "RO49AAAA1B31007593840000",
      "RS35260005601001611379",         "SE4550000000058398257466",     "SI56263300012039086",
      "SK3112000000198742637541",       "SM86U0322509800000000270100",  "VA59001123000012345678",
  };
  std::set<std::string_view> covered;
  for (std::string_view iban : examples) {
    SCOPED_TRACE(iban);
    EXPECT_TRUE(check_iban(iban).ok()) << iban_message(check_iban(iban));
    // What is left is a correct beginning, so the length is the one thing to complain of. The
    // check must still name the full length for the country, which is the example's own size.
    const IbanCheck shorter = check_iban(iban.substr(0, iban.size() - 1));
    EXPECT_EQ(shorter.error, IbanError::too_short);
    EXPECT_EQ(shorter.expected_length, static_cast<int>(iban.size()));
    // A digit fits the last place of every country's structure.
    EXPECT_EQ(check_iban(std::string(iban) + "0").error, IbanError::too_long);
    // The first two letters are the country code. The views point into string literals, so they
    // stay good for as long as the set needs them.
    covered.insert(iban.substr(0, 2));
  }
  // The table has no country without its example, and the examples make the table's structures right.
  for (const IbanCountry& c : iban_countries()) EXPECT_TRUE(covered.count(c.code)) << c.code;
  // The loop above shows that no table entry lacks an example. Equal counts then rule out a code
  // listed twice in the table.
  EXPECT_EQ(covered.size(), iban_countries().size());
}

// Reads the structure as groups of a number and a letter, with '!' skipped. A structure 8!n10!n
// gives 8 + 10 = 18, and the country code and check digits make it 22, the German length.
TEST(Iban, EachCountrysStructureAddsUpToItsLength) {
  for (const IbanCountry& c : iban_countries()) {
    int sum = 0, count = 0;
    for (char ch : c.bban) {
      // Digits build up the number, so "10" becomes 1 and then 1 * 10 + 0. The letter after it
      // closes the group: the number is added to the sum and starts again at 0.
      if (ch >= '0' && ch <= '9') count = count * 10 + (ch - '0');
      else if (ch != '!') sum += count, count = 0;
    }
    EXPECT_EQ(sum + 4, c.length) << c.code;
  }
}

// Normalising drops blanks at the ends and in between and raises letters to upper case. Grouping
// does not pad: 15 characters give three groups of four and a last one of three.
TEST(Iban, TypedTextIsNormalisedAndGroupedInFours) {
  EXPECT_EQ(normalise_iban(" de89 3704 0044 0532 0130 00 "), kValid);
  EXPECT_TRUE(check_iban("de89 3704 0044 0532 0130 00").ok());
  EXPECT_EQ(group_iban(kValid), "DE89 3704 0044 0532 0130 00");
  EXPECT_EQ(group_iban("NO9386011117947"), "NO93 8601 1117 947");
  EXPECT_EQ(group_iban(""), "");
}

// What the message line says, for each kind of fault, and that it fits
// beside other words in the 80-column line.
TEST(Iban, EachFaultIsNamedShortlyInGerman) {
  struct Case {
    std::string_view typed;
    IbanError error;
    std::string_view message;  // UTF-8 here, code page 437 from the check
  };
  // Places are counted from 1 and without the blanks: in "DE89 37O4" the letter O is the seventh
  // character. A single "D" names no country yet, so its message cannot give an expected length as
  // the later ones do.
  const Case cases[] = {
      {"", IbanError::empty, "IBAN fehlt"},
      {"DE89 3704 0044 0532 0130 0ö", IbanError::invalid_character, "IBAN: unzulässiges Zeichen an Stelle 22"},
      {"D9", IbanError::wrong_kind, "IBAN: an Stelle 2 gehört ein Buchstabe"},
      {"DEX9", IbanError::wrong_kind, "IBAN: an Stelle 3 gehört eine Ziffer"},
      {"DE89 37O4", IbanError::wrong_kind, "IBAN: an Stelle 7 gehört eine Ziffer"},
      {"NL91 1BNA", IbanError::wrong_kind, "IBAN: an Stelle 5 gehört ein Buchstabe"},
      {"US12 3456", IbanError::unknown_country, "IBAN: Ländercode US unbekannt"},
      {"D", IbanError::too_short, "IBAN unvollständig"},
      {"AT61 1904 3002 3457 3201 1", IbanError::too_long, "IBAN: 21 statt 20 Stellen für AT"},
      {"DE89 3704 0044 0532 0130", IbanError::too_short, "IBAN: 20 statt 22 Stellen für DE"},
      {"DE88 3704 0044 0532 0130 00", IbanError::check_digits, "IBAN: Prüfziffern falsch"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // In code page 437 an umlaut is one byte, as the check expects; in UTF-8 it would be two.
    const IbanCheck check = check_iban(pc::cp437_from_utf8(c.typed));
    EXPECT_EQ(check.error, c.error);
    const std::string message = iban_message(check);
    EXPECT_EQ(message, pc::cp437_from_utf8(c.message));
    // One byte is one screen column here, so size() measures the width. The longest text, the one
    // about place 22, takes 39 of the 40 columns.
    EXPECT_LE(message.size(), 40u);
  }
  EXPECT_EQ(iban_message(check_iban(kValid)), "");
}

// While typing, what is there is checked at once, and missing characters are no fault.
TEST(Iban, TextStillBeingTypedIsIncompleteUntilAFaultShows) {
  // Starts at one character because empty text has an error of its own, and stops at 21 because
  // all 22 are a finished IBAN.
  for (std::size_t n = 1; n < kValid.size(); ++n) EXPECT_TRUE(check_iban(kValid.substr(0, n)).incomplete()) << n;
  // The A stands in the twelfth place, where a German IBAN needs a digit. More typing cannot mend
  // that, so it is a fault although the text is short.
  EXPECT_FALSE(check_iban("DE89 3704 004A").incomplete());
  EXPECT_FALSE(check_iban("XX").incomplete());
}

// Check digits 00, 01 and 99 pass the remainder for some BBANs but are never given out.
TEST(Iban, CheckDigitsOutsideTwoToNinetyEightAreRefused) {
  // 98 - remainder(DE00 + BBAN) is 97 for this BBAN, so DE00 passes the remainder.
  std::string bban;
  // Tries account data of 8 + 10 = 18 digits, the German length, so make_iban has a value to
  // dereference each time. The search ends at the first candidate with check digits 97. As 97 and
  // 00 differ by exactly 97, both leave the same remainder.
  for (int i = 0; i < 100000 && bban.empty(); ++i) {
    const std::string candidate = std::to_string(10000000 + i) + "0000000001";
    if (make_iban("DE", candidate)->substr(2, 2) == "97") bban = candidate;
  }
  // Without a candidate the lines below would test a bare "DE00", which fails for its length and
  // proves nothing about check digits.
  ASSERT_FALSE(bban.empty());
  EXPECT_EQ(check_iban("DE00" + bban).error, IbanError::check_digits);
  EXPECT_TRUE(check_iban("DE97" + bban).ok());
}

// Nothing is normalised here: the lower-case bank letters are refused, although check_iban takes
// typed lower case. A wrong length, a letter in a digit's place and an unknown country give no
// value either.
TEST(Iban, ComputedCheckDigitsMakeValidIbans) {
  EXPECT_EQ(make_iban("DE", "370400440532013000"), std::string(kValid));
  EXPECT_EQ(make_iban("GB", "NWBK60161331926819"), "GB29NWBK60161331926819");
  EXPECT_EQ(make_iban("DE", "37040044053201300"), std::nullopt);  // one digit short
  EXPECT_EQ(make_iban("DE", "37040044053201300X"), std::nullopt);
  EXPECT_EQ(make_iban("US", "370400440532013000"), std::nullopt);
  EXPECT_EQ(make_iban("GB", "nwbk60161331926819"), std::nullopt);
}

// The bank code must have eight digits, and the account is filled up to ten: 532013018 becomes
// 0532013018. Blanks after the account are ignored.
TEST(Iban, ThePlainGermanRuleFillsTheAccountWithLeadingZeros) {
  EXPECT_EQ(german_iban("10090044", "532013018"), "DE10100900440532013018");
  EXPECT_EQ(german_iban("37040044", "0532013000"), std::string(kValid));
  EXPECT_EQ(german_iban("37040044", "532013000  "), std::string(kValid));  // as the 10-character field holds it
  // Refused are bank codes of seven or nine digits or with a letter, and accounts that are empty,
  // all zeros, longer than ten digits or written with a hyphen.
  for (auto [code, account] : std::vector<std::pair<std::string_view, std::string_view>>{
           {"3704004", "532013000"}, {"370400440", "1"}, {"3704004A", "1"}, {"37040044", ""},
           {"37040044", "0000000000"}, {"37040044", "12345678901"}, {"37040044", "53201-3000"}})
    EXPECT_EQ(german_iban(code, account), std::nullopt) << code << " " << account;
}

// The second text already holds the whole bank code, but with 20 of 22 characters it is no valid
// IBAN, so the result is empty.
TEST(Iban, TheBankCodeComesOutOfAGermanIbanOnly) {
  EXPECT_EQ(german_bank_code("DE89 3704 0044 0532 0130 00"), "37040044");
  EXPECT_EQ(german_bank_code("DE89 3704 0044 0532 0130"), "");
  EXPECT_EQ(german_bank_code("AT611904300234573201"), "");
}

}  // namespace
}  // namespace bank
