/*
 * Checks the BIC rules: 8 or 11 characters, with spaces and lower case accepted as typed.
 * check_bic gives the kind of fault and its place, bic_message turns that into the German text,
 * and normalise_bic gives the plain upper-case form.
 */
#include "bank/bic.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"

namespace bank {
namespace {

// Positions count from 1 without a fault being guessed for length: 0 stands for no fault or a
// wrong length. An empty entry passes.
TEST(Bic, KindsAndLengthsAsATable) {
  struct Case {
    std::string_view typed;
    BicError error;
    std::size_t position;
  };
  const Case cases[] = {
      {"", BicError::none, 0},
      {"COBADEFF", BicError::none, 0},
      {"COBADEFFXXX", BicError::none, 0},
      {"cobade ff 370", BicError::none, 0},  // as typed: spaces and lower case
      {"MARKDEF1100", BicError::none, 0},    // digits in place and branch
      {"C0BADEFF", BicError::wrong_kind, 2},  // a digit in the bank code
      {"COBAD3FF", BicError::wrong_kind, 6},  // and in the country
      {"COBA-EFF", BicError::invalid_character, 5},
      {"COBADEF", BicError::wrong_length, 0},
      {"COBADEFFXX", BicError::wrong_length, 0},
      {"COBADEFFXXXX", BicError::wrong_length, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const BicCheck check = check_bic(c.typed);
    EXPECT_EQ(check.error, c.error);
    EXPECT_EQ(check.position, c.position);
    // A message exists exactly when the check fails.
    EXPECT_EQ(check.ok(), bic_message(check).empty());
  }
}

// 5 and 9 characters can still grow to 8 and 11. COBA1 is short too, but its digit in the country
// is already wrong, and 12 characters are past any valid length.
TEST(Bic, TextStillBeingTypedIsIncompleteUntilAFaultShows) {
  EXPECT_TRUE(check_bic("COBAD").incomplete());
  EXPECT_TRUE(check_bic("COBADEFFX").incomplete());
  EXPECT_FALSE(check_bic("COBA1").incomplete());
  EXPECT_FALSE(check_bic("COBADEFFXXXX").incomplete());
}

TEST(Bic, MessagesNameTheFault) {
  EXPECT_EQ(bic_message(check_bic("COBAD3FF")), pc::cp437_from_utf8("BIC: an Stelle 6 gehört ein Buchstabe"));
  EXPECT_EQ(bic_message(check_bic("COBADEFFXX")), "BIC: 8 oder 11 Stellen, nicht 10");
  EXPECT_EQ(normalise_bic(" cobadeff xxx"), "COBADEFFXXX");
}

}  // namespace
}  // namespace bank
