/*
 * Checks looking up a German bank by its eight-digit code, from the raw record up to the combined
 * directory. Record texts are built once as constants, parsed from memory or written to a
 * temporary directory and loaded, and the table is then asked by number. BankDirectory takes the
 * code as typed text and asks its sources in the order they were added. The last tests use the
 * installed libktoblzcheck as such a source, so they depend on the machine's library and data.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>

#include "bank/account_check_library.h"
#include "bank/bank_code_file.h"
#include "platform/cp437.h"
#include "tests/platform/temp_dir.h"
#include "tests/support/bank_code_records.h"

namespace bank {
namespace {

using testing::bank_code_record;

// Expected texts are written here in UTF-8 while the tables hold code page 437, so one with an
// umlaut must be converted before comparing; plain ASCII is the same in both.
std::string cp437(std::string_view utf8) { return pc::cp437_from_utf8(utf8); }

// The records are ISO 8859-1, where \xf6 is ö. The escape ends at the l, which is no hex digit; a
// letter from a to f would be drawn into it.
const std::string kCommerzbank = bank_code_record("37040044", '1', "Commerzbank", "K\xf6ln", "Commerzbank K\xf6ln",
                                                  "COBADEFFXXX");
// Same code as the record above but mark 2, another place and no BIC, so a result shows which of
// the two answered.
const std::string kCommerzbankBranch =
    bank_code_record("37040044", '2', "Commerzbank", "Bergisch Gladbach", "Commerzbank Bergisch Gl", "");
const std::string kPostbank = bank_code_record("10010010", '1', "Postbank Ndl der DB Privat- und Firmenkundenbank",
                                               "Berlin", "Postbank Ndl DB PFK", "PBNKDEFFXXX");

TEST(BankCodeFile, ARecordGivesNamePlaceAndBicInTheCodePage) {
  ReadReport report;
  // Three records but two codes: the size counts codes, and the branch adds none.
  const BankCodeTable t = parse_bank_code_file(kPostbank + "\r\n" + kCommerzbank + "\r\n" + kCommerzbankBranch + "\r\n", &report);
  EXPECT_TRUE(report.complete());
  EXPECT_EQ(t.size(), 2u);
  // BankInfo has the short name before the place, the record builder takes them the other way
  // round.
  EXPECT_EQ(t.find(37040044), (BankInfo{"Commerzbank", cp437("Commerzbank Köln"), cp437("Köln"), "COBADEFFXXX"}));
  EXPECT_EQ(t.find(10010010)->name, "Postbank Ndl der DB Privat- und Firmenkundenbank");
  EXPECT_EQ(t.find(10010011), std::nullopt);
}

// A bank's own record answers for its code wherever it stands; a code with
// branches only answers with the first.
TEST(BankCodeFile, TheBanksOwnRecordAnswersBeforeItsBranches) {
  const std::string branch2 = bank_code_record("37040044", '2', "Commerzbank", "Frechen", "Commerzbank Frechen", "");
  // The branch stands before its bank here, the reverse of the test above. Lines end in a bare \n
  // and the last has no line end at all.
  const BankCodeTable t = parse_bank_code_file(kCommerzbankBranch + "\n" + kPostbank + "\n" + kCommerzbank + "\n" +
                                               bank_code_record("20000000", '2', "Filiale", "Hamburg", "", "") + "\n" +
                                               bank_code_record("20000000", '2', "Zweite", "Kiel", "", ""));
  EXPECT_EQ(t.size(), 3u);
  EXPECT_EQ(t.find(37040044)->place, cp437("Köln"));
  EXPECT_EQ(t.find(20000000)->place, "Hamburg");
}

TEST(BankCodeFile, BrokenLinesAreSkippedAndReportedTheRestIsKept) {
  const std::string lines[] = {
      kPostbank,
      bank_code_record("3704004", '1', "Kurze Bankleitzahl", "Ort", "", ""),
      bank_code_record("37040044", '3', "Falsches Merkmal", "Ort", "", ""),
      "",  // a blank line is no record, and no fault
      bank_code_record("37040044", '1', "", "Ort", "", ""),
      bank_code_record("37040044", '1', "Falscher BIC", "Ort", "", "COBA1EFF"),
      "kein Datensatz",
      kCommerzbank.substr(0, 150),  // cut after the BIC: all that is read is there
  };
  std::string file;
  for (const std::string& l : lines) file += l + "\r\n";
  ReadReport report;
  const BankCodeTable t = parse_bank_code_file(file, &report);
  // Line numbers count from 1 and include the blank line: it is number 4, so the record without a
  // name is 5.
  EXPECT_EQ(report.skipped_lines, (std::vector<std::size_t>{2, 3, 5, 6, 7}));
  EXPECT_EQ(t.size(), 2u);
  EXPECT_EQ(t.find(37040044)->bic, "COBADEFFXXX");
}

TEST(BankCodeFile, AUtf8CopyAndTheExtendedRecordReadTheSame) {
  const std::string latin1 = kCommerzbank + "\r\n";
  // Each ö takes two bytes in this copy, so the BIC behind the two of them stands two bytes later
  // than in the original.
  std::string utf8_copy;
  for (unsigned char c : kCommerzbank) {
    if (c < 0x80) utf8_copy += static_cast<char>(c);
    else pc::append_utf8(utf8_copy, c);  // ISO 8859-1 is the first block of Unicode
  }
  const auto expected = parse_bank_code_file(latin1).find(37040044);
  // Two lookups that both find nothing would compare equal, so the first must have found the bank.
  ASSERT_TRUE(expected);
  EXPECT_EQ(parse_bank_code_file(utf8_copy).find(37040044), expected);
  EXPECT_EQ(parse_bank_code_file(kCommerzbank + "000001\n").find(37040044), expected);  // field 14, the IBAN rule
}

TEST(BankCodeFile, LoadingNamesWhatKeptTheFileFromBeingRead) {
  pc::testing::TempDir dir;
  dir.write("blz.txt", kCommerzbank + "\r\n");
  const BankCodeFile loaded = load_bank_code_file(dir / "blz.txt");
  EXPECT_EQ(loaded.error, 0);
  EXPECT_EQ(loaded.table.size(), 1u);
  EXPECT_EQ(load_bank_code_file(dir / "fehlt.txt").error, ENOENT);
  // A directory can be opened for reading; it is the read that fails with EISDIR.
  EXPECT_EQ(load_bank_code_file(dir.path()).error, EISDIR);
  // A FIFO named by mistake must not hang the program.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  // Nobody opens the other end, so a plain blocking open would wait forever.
  EXPECT_EQ(load_bank_code_file(dir / "fifo").error, EINVAL);
}

// A source that knows a single code; the name it gives tells which source answered.
class Fixed : public BankSource {
 public:
  Fixed(uint32_t code, std::string name) : code_(code), name_(std::move(name)) {}
  std::optional<BankInfo> find(uint32_t code) const override {
    if (code != code_) return std::nullopt;
    return BankInfo{name_, "", "", ""};
  }

 private:
  uint32_t code_;
  std::string name_;
};

TEST(BankDirectory, TheFirstSourceThatKnowsACodeAnswers) {
  BankDirectory d;
  d.add(std::make_unique<Fixed>(37040044, "aus der Datei"));
  d.add(std::make_unique<Fixed>(37040044, "aus der Bibliothek"));
  d.add(std::make_unique<Fixed>(10010010, "nur in der Bibliothek"));
  // Two sources know this code and the one added first wins; the next code is only in the third,
  // so the search goes on past sources without an answer.
  EXPECT_EQ(d.find("37040044")->name, "aus der Datei");
  EXPECT_EQ(d.find(" 10010010 ")->name, "nur in der Bibliothek");
  EXPECT_EQ(d.find("99999999"), std::nullopt);
  // Too short, too long, and the letter O in place of zeros: only eight digits are looked up,
  // though blanks around them do no harm.
  for (std::string_view text : {"", "3704004", "370400440", "3704OO44"}) EXPECT_EQ(d.find(text), std::nullopt) << text;
  EXPECT_EQ(BankDirectory().find("37040044"), std::nullopt);
}

// The library and its data as the distribution installs them (scripts/deps.sh).
TEST(AccountCheckLibrary, NamesABankFromTheInstalledData) {
  const auto source = account_check_library_source();
  const auto info = source->find(37040044);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->name, "Commerzbank");
  EXPECT_EQ(info->place, cp437("Köln"));
  EXPECT_EQ(info->bic, "COBADEFFXXX");
  EXPECT_EQ(source->find(99999999), std::nullopt);
  EXPECT_EQ(source->find(99999999), std::nullopt);  // asked again: from what the source keeps
}

// Name and place come from the later bankdata file, which has no BIC; that is taken from the blz
// file, whose own name, Commerzbank, does not show.
TEST(AccountCheckLibrary, ReadsTheNewestDataOfItsDirectory) {
  pc::testing::TempDir dir;
  dir.write("bankdata_20200101.txt", "37040044\t09\tAlte Bank\tAltstadt\n");
  dir.write("bankdata_20990101.txt", "37040044\t09\tNeue Bank\tK\xf6ln\n");
  dir.write("blz_20990101.txt", kCommerzbank + "\r\n");
  const auto info = account_check_library_source({.library = "libktoblzcheck.so.1", .data_dir = dir.path()})->find(37040044);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->name, "Neue Bank");
  EXPECT_EQ(info->place, cp437("Köln"));
  EXPECT_EQ(info->bic, "COBADEFFXXX");
}

// A machine without the library, or without its data, looks up nothing and says nothing.
TEST(AccountCheckLibrary, WithoutLibraryOrDataNothingIsFoundSilently) {
  // Capturing starts before the first lookup and ends after the second, so one comparison covers
  // both the missing data and the missing library.
  pc::testing::TempDir empty;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(account_check_library_source({.library = "libktoblzcheck.so.1", .data_dir = empty.path()})->find(37040044), std::nullopt);
  LibraryOptions missing;
  missing.library = "libktoblzcheck-fehlt.so.1";
  EXPECT_EQ(account_check_library_source(missing)->find(37040044), std::nullopt);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace bank
