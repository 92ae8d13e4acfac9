/*
 * Drives the originator dialog, which F10 opens from the transfer screen, with keys and clicks,
 * and checks what ends up in BANKNAME.DAT and on the screen. No two cases share a Program: each
 * writes its own record, starts, sends its keys and calls run before it reads the file or the
 * screen. Tab is the way out that saves, while Esc leaves the file as it was. The tests rest on
 * one record of fixed columns, in which a field moved by one character would spoil those after it.
 */
#include <functional>

#include "tests/app/rig.h"

namespace app::test {
namespace {

// 66 characters: 52 of name, 10 of account, the flags for date and amount, and two digits of
// copies.
constexpr std::string_view kSaved = "Erika Mustermann                                    9876543210JN03";

// BANKNAME.DAT after the dialog; the transfer screen's originator fields.
struct Outcome {
  std::string file;
  std::string name_on_screen;
};

TEST(OriginatorDialog, TabSavesEscForgetsF8ResetsAltF1AndAltF2Toggle) {
  const std::string before = std::string(kSaved) + "\r\n";
  // The keys run with the dialog already open, and the whole file is compared. Typing inserts and
  // eats up the padding: Otto before the 16 characters of the name leaves 32 blanks instead of 36,
  // so the account stays in its column.
  struct Case {
    const char* name;
    std::function<void(Program&)> keys;
    std::string file;
  } cases[] = {
      {"esc", [](Program& p) { p.type("Otto"); p.alt_fkey(1); p.esc(); }, before},
      {"tab_keeps_what_was_typed",
       [](Program& p) { p.type("Otto"); p.tab(); },
       "OttoErika Mustermann                                9876543210JN03\r\n"},
      {"f8_then_esc", [](Program& p) { p.fkey(8); p.esc(); }, before},
      {"f8_then_tab", [](Program& p) { p.fkey(8); p.tab(); }, std::string(62, ' ') + "JJ01\r\n"},
      {"alt_f1_twice", [](Program& p) { p.alt_fkey(1); p.alt_fkey(1); p.tab(); }, before},
      {"alt_f1_and_alt_f2",
       [](Program& p) { p.alt_fkey(1); p.alt_fkey(2); p.tab(); },
       "Erika Mustermann                                    9876543210NJ03\r\n"},
      {"click_on_the_texts",
       [](Program& p) { p.click(14, 12); p.click(16, 12); p.tab(); },
       "Erika Mustermann                                    9876543210NJ03\r\n"},
      {"copies_00_are_saved_as_typed",
       [](Program& p) { p.page_down(); p.type("00"); p.tab(); },
       "Erika Mustermann                                    9876543210JN00\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    p.write("BANKNAME.DAT", before);
    p.start();
    p.fkey(10);
    c.keys(p);
    EXPECT_EQ(p.run(), std::nullopt);
    EXPECT_EQ(p.file("BANKNAME.DAT"), c.file);
  }
}

TEST(OriginatorDialog, OpensWithWhatTheTransferScreenShowsAndReturnsToTheSameField) {
  Program p;
  p.write("BANKNAME.DAT", std::string(kSaved) + "\r\n");
  p.start();
  p.page_up();
  p.type("Otto");  // on the transfer screen, not saved
  p.enter();
  p.enter();
  p.enter();  // now in field 04, the month
  p.fkey(10);
  p.esc();
  // Three steps up undo the three Enters, so Z lands before Otto in the name only if Esc came back
  // to field 04.
  p.up();
  p.up();
  p.up();
  p.type("Z");
  EXPECT_EQ(p.run(), std::nullopt);
  EXPECT_EQ(p.file("BANKNAME.DAT"), std::string(kSaved) + "\r\n");
  EXPECT_EQ(p.trimmed(7, 22, 52), "ZOttoErika Mustermann") << "the dialog showed it, Esc kept it, and the cursor came back";

  // A second run stops inside the dialog, to read the name there at row 10 instead of row 7 of the
  // transfer screen.
  Program q;
  q.write("BANKNAME.DAT", std::string(kSaved) + "\r\n");
  q.start();
  q.page_up();
  q.type("Otto");
  q.fkey(10);
  EXPECT_EQ(q.run(), std::nullopt);
  EXPECT_EQ(q.trimmed(10, 22, 52), "OttoErika Mustermann");
}

TEST(OriginatorFile, CopiesAndFlagsWithoutASettingKeepTheDefaults) {
  // The dialog shows what was loaded: the two check boxes and the copies.
  struct Shown {
    std::string date_box, amount_box, copies;
  };
  auto dialog_of = [](const std::string& stored) {
    Program p;
    // 5 + 57 characters fill name and account, so the stored text begins exactly at the flags.
    p.write("BANKNAME.DAT", "Erika" + std::string(57, ' ') + stored + "\r\n");
    p.start();
    p.fkey(10);
    EXPECT_EQ(p.run(), std::nullopt);
    return Shown{p.text(14, 7, 3), p.text(16, 7, 3), p.text(18, 22, 2)};
  };
  // One run with J and N shows how a ticked and a clear box are drawn, so the cases need not know
  // the characters.
  const Shown reference = dialog_of("JN01");
  const std::string ticked = reference.date_box, clear = reference.amount_box;
  ASSERT_NE(ticked, clear);
  // Each position falls back by itself: X or a blank counts as ticked, and copies of 00, "1 " or
  // "ab" become 1, while the N in JNab still holds.
  struct Case {
    const char *stored, *copies;
    bool date, amount;
  } cases[] = {
      {"JJ00", " 1", true, true}, {"  03", " 3", true, true}, {"NN99", "99", false, false},
      {"XJ1 ", " 1", true, true}, {"JNab", " 1", true, false}, {"", " 1", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    const Shown s = dialog_of(c.stored);
    EXPECT_EQ(s.date_box, c.date ? ticked : clear);
    EXPECT_EQ(s.amount_box, c.amount ? ticked : clear);
    EXPECT_EQ(s.copies, c.copies);
  }
}

}  // namespace
}  // namespace app::test
