/*
 * Plays scripted keys and clicks against the payee list and its entry dialog, then compares the
 * screen cells and the bytes of BANKVERB.DAT with what is expected. A test writes its files,
 * queues the whole script on a Program and only then calls run(), so the checks see the state
 * after the last key, not the steps between. run() gives nullopt when the keys are used up and an
 * exit code when the program ended, which is how the tests tell the two apart. The same record
 * helpers build the file put in and the file expected back.
 */
#include <functional>

#include "platform/files.h"
#include "tests/app/rig.h"

namespace app::test {
namespace {

// Where list entry nn stands (row, column of its 10 cells).
int list_row(int nn) { return 3 + 2 * ((nn - 1) % 10); }
// The entries fill five columns of ten, top to bottom. Entry 27 has (27 - 1) % 10 = 6 and (27 - 1)
// / 10 = 2, so it stands at row 3 + 2 * 6 = 15 and column 6 + 15 * 2 = 36.
int list_col(int nn) { return 6 + 15 * ((nn - 1) / 10); }

// The highlighted list entry (colour 0F), 0 for none.
int highlighted(const Program& p) {
  // A second match turns the result into -1, and since -1 is not zero it stays -1. A test that
  // expects 1 to 50 therefore also proves that no other entry is lit.
  int found = 0;
  for (int nn = 1; nn <= 50; ++nn)
    if (p.attr(list_row(nn), list_col(nn)) == 0x0F) found = found ? -1 : nn;
  return found;
}

// One line of BANKVERB.DAT: number in 2 characters, then fields of 10, 52, 10, 8 and 52. Text
// longer than its field is cut.
std::string record(int nn, std::string_view designation, std::string_view name = "", std::string_view account = "",
                   std::string_view code = "", std::string_view bank = "") {
  auto pad = [](std::string_view s, std::size_t n) { std::string t(s); t.resize(n, ' '); return t; };
  std::string r = two_digits(nn) + pad(designation, 10) + pad(name, 52) +
                  pad(account, 10) + pad(code, 8) + pad(bank, 52);
  // Trailing blanks are not part of a line, so an empty entry shrinks to its number, such as "02".
  // The digits in front guarantee that a non-blank is found.
  return r.substr(0, r.find_last_not_of(' ') + 1);
}

std::string file_of(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

// Left and right keep the row and wrap at the edges, so 03 goes to 43 and 45 to 05. In
// right_then_left_then_down the path is 01, 02, 12, 02, 12, 13, 23.
TEST(PayeeList, CursorMovesByColumnsAndRowsAndWraps) {
  struct Case {
    const char* name;
    std::function<void(Program&)> keys;
    int entry;
  } cases[] = {
      {"opens_on_01", [](Program&) {}, 1},
      {"left_from_03_to_43", [](Program& p) { p.down(); p.down(); p.left(); }, 43},
      {"right_from_45_to_05",
       [](Program& p) { p.page_down(); for (int i = 0; i < 5; ++i) p.up(); p.right(); }, 5},
      {"right_then_left_then_down", [](Program& p) { p.down(); p.right(); p.left(); p.right(); p.down(); p.right(); }, 23},
      {"down_from_50_to_01", [](Program& p) { p.page_down(); p.down(); }, 1},
      {"up_from_01_to_50", [](Program& p) { p.up(); }, 50},
      {"page_up", [](Program& p) { p.down(); p.down(); p.page_up(); }, 1},
      {"a_click_chooses", [](Program& p) { p.click(list_row(27), list_col(27) + 3); }, 27},
      {"other_keys_nothing", [](Program& p) { p.down(); p.type("x"); p.fkey(12); p.alt('Q'); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    p.start();
    // Tab on the transfer screen opens the list; the keys of the case act there.
    p.tab();
    c.keys(p);
    EXPECT_EQ(p.run(), std::nullopt);
    EXPECT_EQ(highlighted(p), c.entry);
  }
}

TEST(PayeeList, TabTakesThePayeeOverEscTakesNothing) {
  const std::string file = file_of({record(1, "Strom", "Stadtwerke", "5555", "30050000", "Landesbank"),
                                    record(2, "Miete", "Hausverwaltung Kurz", "777", "10020030", "Volksbank")});
  Program p;
  p.write("BANKVERB.DAT", file);
  p.start();
  p.type("Alt");
  p.page_down();
  p.up();
  p.type("Zweck");  // purpose 2 stays
  p.tab();
  p.down();
  p.tab();  // take over entry 02
  // The letter marks where the cursor stands after the takeover.
  p.type("Z");
  EXPECT_EQ(p.run(), std::nullopt);
  EXPECT_EQ(p.trimmed(13, 22, 52), "Hausverwaltung Kurz");
  EXPECT_EQ(p.trimmed(14, 22, 10), "777");
  EXPECT_EQ(p.trimmed(14, 66, 8), "10020030");
  EXPECT_EQ(p.trimmed(15, 22, 52), "Volksbank");
  EXPECT_EQ(p.trimmed(17, 22, 52), "Z") << "the cursor is in purpose line 1";
  EXPECT_EQ(p.trimmed(18, 22, 52), "Zweck");

  Program q;
  q.write("BANKVERB.DAT", file);
  q.start();
  q.type("Alt");
  q.key(0, 0x3C);  // F2 opens the list too
  q.esc();
  q.type("Z");
  EXPECT_EQ(q.run(), std::nullopt);
  EXPECT_EQ(q.trimmed(13, 22, 52), "ZAlt") << "back in the payee name";
  EXPECT_EQ(q.file("BANKVERB.DAT"), file);
}

// Opens the dialog for entry 02 with Enter, then `keys`.
struct DialogCase {
  const char* name;
  std::function<void(Program&)> keys;
  // Without trailing blanks, as record() builds it; a cleared entry is just "02".
  std::string entry_after;  // the record of entry 02 in the file afterwards
  // All ten cells with their blanks, because text() does not trim them.
  std::string list_text;    // entry 02 in the list
};

TEST(PayeeDialog, EnterOpensItF8ClearsTabSavesEscForgets) {
  const std::string entry2 = record(2, "Miete", "Hausverwaltung Kurz", "777", "10020030", "Volksbank");
  const DialogCase cases[] = {
      {"esc_changes_nothing", [](Program& p) { p.type("Gas"); p.esc(); }, entry2, "Miete     "},
      {"tab_saves",
       [](Program& p) {
         p.type("Gas ");  // typed before what is there
         p.enter();
         p.type("Gaswerk ");
         p.tab();
       },
       record(2, "Gas Miete", "Gaswerk Hausverwaltung Kurz", "777", "10020030", "Volksbank"), "Gas Miete "},
      {"f8_then_esc", [](Program& p) { p.fkey(8); p.esc(); }, entry2, "Miete     "},
      {"f8_then_tab", [](Program& p) { p.fkey(8); p.tab(); }, "02", "          "},
      {"navigation_and_click",
       [](Program& p) {
         // Page down goes to the last field, the bank. The dialog has five fields, so the five ups
         // below end in the bank again.
         p.page_down();
         p.type("Spar");
         p.up();
         p.up();
         p.up();
         p.up();
         p.up();  // from the first field around to the last
         // Re-entering a field puts the cursor at its start, so the hyphen lands before the
         // earlier text: "-SparVolksbank".
         p.type("-");
         // A click on another field makes it current; a click in the current
         // field puts the cursor there: behind "Mie" of the designation.
         p.click(6 + 2, 5 + 17 + 3);
         p.click(6 + 2, 5 + 17 + 3);
         p.type("X");
         p.tab();
       },
       record(2, "MieXte", "Hausverwaltung Kurz", "777", "10020030", "-SparVolksbank"), "MieXte    "},
  };
  for (const DialogCase& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    p.write("BANKVERB.DAT", file_of({record(1, "Strom"), entry2}));
    p.start();
    p.tab();
    p.down();
    p.enter();
    c.keys(p);
    EXPECT_EQ(p.run(), std::nullopt);
    const std::string file = p.file("BANKVERB.DAT");
    // Entry 02 is the second line whether or not the file was rewritten, as a save writes the
    // entries in order of number.
    const std::size_t at = file.find("\r\n") + 2;
    EXPECT_EQ(file.substr(at, file.find("\r\n", at) - at), c.entry_after);
    EXPECT_EQ(p.text(list_row(2), list_col(2), 10), c.list_text);
    EXPECT_EQ(highlighted(p), 2) << "the same entry stays current";
  }
}

// The file starts with entry 07 alone; saving entry 01 must write all 50 numbers in order and keep
// 07.
TEST(PayeeDialog, AFullFileIsWrittenAfterTabWithEveryPositionNumbered) {
  Program p;
  p.write("BANKVERB.DAT", file_of({record(7, "Sieben")}));
  p.start();
  p.tab();
  p.fkey(10);  // F10 opens the dialog of the current entry, 01
  p.type("Eins");
  p.tab();
  EXPECT_EQ(p.run(), std::nullopt);
  std::vector<std::string> lines;
  for (int k = 1; k <= 50; ++k) lines.push_back(k == 1 ? record(1, "Eins") : k == 7 ? record(7, "Sieben") : record(k, ""));
  EXPECT_EQ(p.file("BANKVERB.DAT"), file_of(lines));
}

// Lines numbered "ab", "00", "51" or with blanks fall outside 01 to 50 and are passed over without
// ending the reading.
TEST(PayeeFile, RecordsLandAtTheirNumbersBadNumbersAreSkippedFiftyEndsTheReading) {
  Program p;
  p.write("BANKVERB.DAT", file_of({record(3, "Drei"), record(1, "Eins"), "ab" + std::string("Buchstabe"),
                                   "00Null", "51Fuenfzig1", "  Leer", record(50, "Ende"), record(2, "Zu spaet")}));
  p.start();
  p.tab();
  EXPECT_EQ(p.run(), std::nullopt);
  EXPECT_EQ(p.text(list_row(1), list_col(1), 10), "Eins      ");
  // The record for 02 stands behind 50, where reading has already stopped.
  EXPECT_EQ(p.text(list_row(2), list_col(2), 10), "          ");
  EXPECT_EQ(p.text(list_row(3), list_col(3), 10), "Drei      ");
  EXPECT_EQ(p.text(list_row(50), list_col(50), 10), "Ende      ");
  for (int nn = 4; nn < 50; ++nn) EXPECT_EQ(p.text(list_row(nn), list_col(nn), 10), "          ") << nn;
}

TEST(PayeeDialog, AltXInTheListOrTheDialogEndsAtOnceWithoutSaving) {
  const std::string file = file_of({record(1, "Strom")});
  for (bool in_dialog : {false, true}) {
    SCOPED_TRACE(in_dialog);
    Program p;
    p.write("BANKVERB.DAT", file);
    p.start();
    p.tab();
    if (in_dialog) {
      p.enter();
      p.type("Wasser");
    }
    p.alt('X');
    // Exit code 0 means the program really ended; a script that merely ran out would give nullopt.
    EXPECT_EQ(p.run(), 0);
    EXPECT_EQ(p.file("BANKVERB.DAT"), file);
  }
}

TEST(PayeeDialog, AFailingSaveIsReportedTheFileStaysAndALaterTabSavesAgain) {
  const std::string file = file_of({record(1, "Strom")});
  for (bool again : {false, true}) {
    SCOPED_TRACE(again);
    int writes = 0;  // the first save fails with a full disk
    // The counter moves only at the Write step, because && skips the rest at other steps. The
    // first write sees 0 and fails, later ones succeed. The rig's own write() goes through a plain
    // stream and is not counted.
    pc::set_save_fault_hook([&](pc::SaveStep step) { return step == pc::SaveStep::Write && writes++ == 0 ? ENOSPC : 0; });
    Program p;
    p.write("BANKVERB.DAT", file);
    p.write("BANKNAME.DAT", "Erika\r\n");
    p.start();
    p.tab();
    p.enter();
    // Clears the fields first, so that "Wasser" stands alone instead of before "Strom".
    p.fkey(8);
    p.type("Wasser");
    p.tab();
    if (again) {
      p.esc();    // the message goes with a key
      p.enter();  // the dialog again, with what it kept
      p.tab();
    }
    EXPECT_EQ(p.run(), std::nullopt);
    // The hook holds a reference to the local counter and must be gone before the counter is.
    pc::set_save_fault_hook({});
    if (!again) {
      EXPECT_EQ(p.message_line(), "BANKVERB.DAT nicht gespeichert: kein Platz mehr auf dem Datenträger");
      EXPECT_EQ(p.file("BANKVERB.DAT"), file);
    } else {
      EXPECT_EQ(p.message_line().find("nicht gespeichert"), std::string::npos);
      // Ten bytes: the number, six letters and the line end.
      EXPECT_EQ(p.file("BANKVERB.DAT").substr(0, 10), "01Wasser\r\n");
    }
    EXPECT_EQ(p.text(list_row(1), list_col(1), 10), "Wasser    ") << "the change is kept";
  }
}

}  // namespace
}  // namespace app::test
