#include "bank/iban_file.h"

#include <gtest/gtest.h>

namespace bank {
namespace {

IbanFileContent sample() {
  IbanFileContent c;
  c.originator = {"DE89370400440532013000", "COBADEFFXXX", IbanOrigin::confirmed};
  c.payees[0] = {"DE10100900440532013018", "", IbanOrigin::computed};
  c.payees[49] = {"AT611904300234573201", "BKAUATWW", IbanOrigin::confirmed};
  return c;
}

TEST(IbanFile, WritesOneLineForTheOriginatorAndEachPayee) {
  const std::string file = format_iban_file(sample());
  std::string expected = "00BDE89370400440532013000            COBADEFFXXX\r\n"
                         "01EDE10100900440532013018\r\n";
  for (int n = 2; n < 50; ++n) expected += (n < 10 ? "0" : "") + std::to_string(n) + "\r\n";
  expected += "50BAT611904300234573201              BKAUATWW\r\n";
  EXPECT_EQ(file, expected);
  ReadReport report;
  EXPECT_EQ(parse_iban_file(file, &report), sample());
  EXPECT_TRUE(report.complete());
}

TEST(IbanFile, AMissingOrEmptyFileHasNoIbans) {
  EXPECT_EQ(parse_iban_file(""), IbanFileContent{});
  EXPECT_EQ(parse_iban_file("\r\n\r\n"), IbanFileContent{});
}

// What can be read is kept, and the next save writes a file that reads without a fault.
TEST(IbanFile, BrokenLinesAreSkippedAndReportedAndTheNextSaveIsSound) {
  const std::string file =
      "00BDE89370400440532013000            COBADEFFXXX\r\n"
      "51BDE89370400440532013000\r\n"                      // no such entry
      "0XBDE89370400440532013000\r\n"                      // no number
      "03XDE89370400440532013000\r\n"                      // unknown flag
      "04BDE89-3704-0044\r\n"                              // not an IBAN's characters
      "05BDE89370400440532013000            COBA-DEFF\r\n"  // nor a BIC's
      "06BDE89370400440532013000            COBADEFFXXX  X\r\n"  // longer than a line
      "07 de89370400440532013000\n"                        // by hand: LF, lower case, no flag
      "\x1A";                                              // the DOS end-of-file mark
  ReadReport report;
  const IbanFileContent c = parse_iban_file(file, &report);
  EXPECT_EQ(report.skipped_lines, (std::vector<std::size_t>{2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(c.originator.bic, "COBADEFFXXX");
  // An IBAN without a flag is not taken as confirmed.
  EXPECT_EQ(c.payees[6], (AccountIban{"DE89370400440532013000", "", IbanOrigin::computed}));
  for (int k : {2, 3, 4, 5}) EXPECT_EQ(c.payees[k], AccountIban{}) << k;

  ReadReport again;
  EXPECT_EQ(parse_iban_file(format_iban_file(c), &again), c);
  EXPECT_TRUE(again.complete());
}

TEST(IbanFile, WhatIsWrittenAlwaysReadsBack) {
  IbanFileContent c;
  c.payees[1] = {"de89 3704 0044 0532 0130 00 12345678901234567890", "coba deff xxx 1", IbanOrigin::confirmed};
  c.payees[2] = {"", "COBADEFF", IbanOrigin::computed};  // a BIC without an IBAN
  const IbanFileContent read = parse_iban_file(format_iban_file(c));
  EXPECT_EQ(read.payees[1].iban, "DE89370400440532013000123456789012");
  EXPECT_EQ(read.payees[1].bic, "COBADEFFXXX");
  EXPECT_EQ(read.payees[2], (AccountIban{"", "COBADEFF", IbanOrigin::confirmed}));
}

}  // namespace
}  // namespace bank
