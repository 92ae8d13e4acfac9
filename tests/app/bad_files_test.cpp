// Data files as a user, an editor or another program could leave them: the
// program starts, shows what it can read, and the next save writes sound
// records.
#include "app/records.h"
#include "tests/app/rig.h"

namespace app::test {
namespace {

struct BadFile {
  const char* name;
  std::string bytes;
};

std::vector<BadFile> bad_files() {
  std::string binary;
  for (int i = 0; i < 256; ++i) binary += static_cast<char>(i);
  std::string many;
  // 80 lines push 08Danach far beyond the fiftieth, so it is not read: WhatCanBeReadIsShown
  // expects entry 8 to stay blank.
  for (int i = 0; i < 80; ++i) many += "07Wiederholt\r\n";
  // The bytes with NULs need an explicit length, since a std::string made from a bare literal
  // would end at the first NUL.
  return {
      {"empty", ""},
      {"only_crlf", "\r\n"},
      {"lf_only_lines", "01Eins\n02Zwei\n"},
      {"one_megabyte_line", "01" + std::string(1 << 20, 'x') + "\r\n02Zwei\r\n"},
      {"binary_and_nuls", "01" + binary + "\r\n" + std::string("02\0\0\0Nul\r\n", 11)},
      {"bad_numbers", "00Null\r\n51Zuviel\r\nabBuchst\r\n  Leer\r\n1 Halb\r\n03Drei\r\n"},
      {"duplicates", "04Erst\r\n04Dann\r\n"},
      {"more_than_fifty_lines", many + "50Ende\r\n08Danach\r\n"},
      {"no_final_line_end", "05Ohne Ende"},
      {"lone_cr_and_eof_mark", "06Mit\rCR\x1A\r\n"},
  };
}

// A file of `count` records, each numbered with its position and at most `length` long.
void expect_sound_records(const std::string& file, int count, std::size_t length) {
  std::size_t at = 0;
  for (int k = 1; k <= count; ++k) {
    const std::size_t end = file.find("\r\n", at);
    // ASSERT leaves only this helper, not the calling test, which goes on with its next check.
    ASSERT_NE(end, std::string::npos) << "record " << k;
    const std::string line = file.substr(at, end - at);
    EXPECT_LE(line.size(), length) << k;
    EXPECT_EQ(line.find_first_of(std::string("\r\n\x1A\0", 4)), std::string::npos) << k;
    // Only payee records begin with their entry number, so the length passed in also tells which
    // of the two formats is checked.
    if (length == kPayeeLineLength) {
      EXPECT_EQ(line.substr(0, 2), two_digits(k));
    }
    at = end + 2;
  }
  // Nothing may follow the last record, neither a further entry nor a leftover of an older, longer
  // file.
  EXPECT_EQ(at, file.size());
}

TEST(BadFiles, APayeeFileInAnyStateLoadsAndTheNextSaveIsSound) {
  for (const BadFile& f : bad_files()) {
    SCOPED_TRACE(f.name);
    Program p;
    p.write("BANKVERB.DAT", f.bytes);
    p.start();
    p.tab();
    p.enter();
    p.tab();  // save entry 01 as it stands
    EXPECT_EQ(p.run(), std::nullopt);
    expect_sound_records(p.file("BANKVERB.DAT"), 50, kPayeeLineLength);
  }
}

TEST(BadFiles, WhatCanBeReadIsShown) {
  // Of two lines for one entry the last wins, and a lone CR does not end the line but shows as a
  // blank. Only the first ten characters are compared.
  struct Case {
    const char* name;
    int entry;
    const char* shown;
  } cases[] = {
      {"lf_only_lines", 2, "Zwei      "},   {"one_megabyte_line", 1, "xxxxxxxxxx"},
      {"one_megabyte_line", 2, "Zwei      "}, {"bad_numbers", 3, "Drei      "},
      {"duplicates", 4, "Dann      "},     {"more_than_fifty_lines", 8, "          "},
      {"no_final_line_end", 5, "Ohne Ende "}, {"lone_cr_and_eof_mark", 6, "Mit CR    "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    for (const BadFile& f : bad_files())
      if (std::string_view(f.name) == c.name) p.write("BANKVERB.DAT", f.bytes);
    p.start();
    p.tab();
    EXPECT_EQ(p.run(), std::nullopt);
    // Ten entries stand below each other, two rows apart, and the next ten start 15 columns
    // further right: entry 8 is at row 17, column 6, and entry 11 would be at row 3, column 21.
    EXPECT_EQ(p.text(3 + 2 * ((c.entry - 1) % 10), 6 + 15 * ((c.entry - 1) / 10), 10), c.shown);
  }
}

TEST(BadFiles, AnOriginatorFileInAnyStateLoadsAndTheNextSaveIsSound) {
  for (const BadFile& f : bad_files()) {
    SCOPED_TRACE(f.name);
    Program p;
    p.write("BANKNAME.DAT", f.bytes);
    p.start();
    p.fkey(10);
    p.tab();
    EXPECT_EQ(p.run(), std::nullopt);
    const std::string file = p.file("BANKNAME.DAT");
    expect_sound_records(file, 1, kOriginatorLineLength);
    // The blanks make up for a record saved too short: positions 62 to 65 can then be read without
    // leaving the string, and a missing flag or digit fails its check.
    const std::string rec = file.substr(0, file.size() - 2) + std::string(66, ' ');
    EXPECT_TRUE(rec[62] == 'J' || rec[62] == 'N') << rec;
    EXPECT_TRUE(rec[63] == 'J' || rec[63] == 'N') << rec;
    EXPECT_TRUE(isdigit(rec[64]) && isdigit(rec[65])) << rec;
  }
}

}  // namespace
}  // namespace app::test
