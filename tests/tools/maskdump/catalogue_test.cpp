// The built-in masks against their tables: header and records in order,
// written the way tools/maskdump reads them back.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "adapter/message_mask.h"
#include "app/masks.h"
#include "calc/masks.h"
#include "formlib/mask.h"
#include "tools/maskdump/mask_listing.h"

namespace {

using Lines = std::vector<std::string>;

// Asks the three catalogues in turn and returns the first match. An unknown name is recorded as a
// failure and gives an empty span, so expect_mask tests for that before it reads a header.
std::span<const uint8_t> mask(std::string_view name) {
  for (auto* catalogue : {app::mask_catalogue, calc::mask_catalogue, adapter::mask_catalogue})
    if (auto m = catalogue().find(name)) return *m;
  // ADD_FAILURE lets the function go on to its return; a fatal ASSERT would not compile here,
  // because it returns without a value.
  ADD_FAILURE() << "no mask " << name;
  return {};
}

// Compares one mask with its table, header first, then record by record. It must return void for
// the ASSERT inside; that ASSERT leaves only this helper, not the test that called it.
void expect_mask(std::string_view name, const std::string& header, const Lines& records) {
  auto m = mask(name);
  ASSERT_FALSE(m.empty());
  EXPECT_EQ(maskdump::brief_header(*fd::read_header(m)), header) << name;
  Lines got = maskdump::brief_records(m);
  // Runs to the end of the longer list, so a missing record and a surplus one both show up as
  // "(none)" against the text of the other side. Records are compared by position: one inserted
  // early makes the later ones differ as well.
  for (std::size_t i = 0; i < std::max(got.size(), records.size()); ++i)
    EXPECT_EQ(i < got.size() ? got[i] : "(none)", i < records.size() ? records[i] : "(none)")
        << name << " record " << i + 1;
}

// The order of the records counts, not just their content: the "." at 2,72 is listed after the
// field at 2,73, and the repeated "colour 7F" is a record of its own. The title comes from
// app::kProgramTitle, so a new title needs no change here. Each button's shortcut is a separate
// field of the same name on its label, one row down and one column right: the button at 23,66 has
// its "TAB" at 24,67.
TEST(BuiltInMasks, TransferScreen) {
  expect_mask("ueber", "25x80 46 70 blank",
              {
                  "colour 70",
                  "box 1,2 3x78 double 41",
                  "text 2,4 \"QUILMBRADOXINE\"",
                  "field 2,70 F300 2",
                  "text 2,75 \".\"",
                  "field 2,73 F310 2",
                  "text 2,72 \".\"",
                  "field 2,76 F320 2",
                  "colour 7F",
                  "text 2,26 \"" + std::string(app::kProgramTitle) + "\"",
                  "colour 7F",
                  "box 5,4 5x74 single C1",
                  "text 5,7 \" Auftraggeber \"",
                  "box 11,4 11x74 single C1",
                  "text 11,7 \" Empfänger \"",
                  "colour 70",
                  "text 7,8 \"Name:\"",
                  "text 8,8 \"Konto-Nr.:\"",
                  "text 8,44 \"Überweisungs-Datum:\"",
                  "text 13,8 \"Name:\"",
                  "text 14,8 \"Konto-Nr.:\"",
                  "text 15,8 \"Bank:\"",
                  "text 14,59 \"BLZ:\"",
                  "text 17,8 \"Verw.-Zweck:\"",
                  "text 20,8 \"Betrag:\"",
                  "text 20,33 \"DM\"",
                  "colour 30",
                  "field 7,22 F010 52",
                  "field 8,22 F020 10",
                  "int 8,66 F030 \" 0\" 10",
                  "text 8,71 \".\"",
                  "int 8,69 F040 \" 0\" 10",
                  "text 8,68 \".\"",
                  "int 8,72 F050 \" 0\" 10",
                  "field 13,22 F060 52",
                  "field 14,22 F070 10",
                  "field 14,66 F080 8",
                  "field 15,22 F090 52",
                  "field 17,22 F100 52",
                  "field 18,22 F110 52",
                  "dec 20,22 F120 6+2 \"     0,00\" 40",
                  "colour 70",
                  "button 23,50 #ALT-F4 \"ALT-X : Ende\" 00",
                  "button 23,66 #TAB \"TAB : Weiter\" 00",
                  "button 23,2 #F4 \"F4 : Drucken\" 00",
                  "button 23,18 #F8 \"F8 : Löschen\" 00",
                  "button 23,34 #F10 \"F10 : Ändern\" 00",
                  "colour 7F",
                  "field 24,51 #ALT-F4 \"ALT-X\"",
                  "field 24,67 #TAB \"TAB\"",
                  "field 24,3 #F4 \"F4\"",
                  "field 24,19 #F8 \"F8\"",
                  "field 24,35 #F10 \"F10\"",
              });
}

// Builds the fifty field records from a grid and a storage order instead of listing them. With the
// colour before them and the eight records after them the mask has 59.
TEST(BuiltInMasks, PayeeList) {
  // The grid: five columns of ten, entries 01 to 10 down the first column.
  std::map<int, std::string> place;
  for (int column = 0, col = 6; column < 5; ++column, col += 15)
    for (int line = 0, row = 3; line < 10; ++line, row += 2)
      place[10 * column + line + 1] = std::to_string(row) + "," + std::to_string(col);
  // The corners of the grid are checked first, so that a slip in the loop above stops the test
  // here rather than showing as fifty wrong records.
  ASSERT_EQ(place[1], "3,6");
  ASSERT_EQ(place[10], "21,6");
  ASSERT_EQ(place[11], "3,21");
  ASSERT_EQ(place[50], "21,66");

  // The order in which the fifty designation fields are stored.
  const int order[50] = {23, 24, 25, 26, 27, 28, 29, 30, 32, 33, 34, 35, 36, 37, 38, 39, 40,
                         49, 48, 47, 46, 45, 44, 43, 42, 50, 12, 20, 22, 11, 13, 14, 15, 16,
                         17, 18, 19, 21, 31, 41, 3,  4,  5,  6,  7,  8,  9,  10, 2,  1};
  Lines records = {"colour 30"};
  // `order` must hold each number from 1 to 50 once. A number outside the grid would not fail at
  // the lookup: place[] would add an empty entry and the record would lack its position.
  for (int nn : order) {
    // The entry's number in two digits, then a 0: entry 1 is F010, entry 23 is F230. The first
    // record built is therefore "field 7,36 F230 10", the last "field 3,6 F010 10".
    std::string name = (nn < 10 ? "F0" : "F") + std::to_string(nn) + "0";
    records.push_back("field " + place[nn] + " " + name + " 10");
  }
  for (const char* line : {"colour 70",
                           "button 23,61 #ESC \" ESC : Zurück \" 00",
                           "button 23,6 #TAB \" TAB : Setzen \" 00",
                           "button 23,33 #F10 \" F10 : Ändern \" 00",
                           "colour 7F",
                           "field 24,63 #ESC \"ESC\"",
                           "field 24,8 #TAB \"TAB\"",
                           "field 24,35 #F10 \"F10\""})
    records.push_back(line);
  expect_mask("ueber1", "25x80 46 7F blank", records);
}

// Labels here begin with a blank, so the shortcut fields lie two columns right of their buttons
// instead of one: the button at 10,4 has its "TAB" at 11,6. Whoever moves a button or changes the
// blanks in its label has to move that field along.
TEST(BuiltInMasks, PayeeDialog) {
  expect_mask("ueber2", "13x72 4F 1F single",
              {
                  "colour 1E",
                  "text 1,2 \" Bankverbindung - Ändern \"",
                  "colour 1F",
                  "text 3,4 \"Bezeichnung:\"",
                  "text 5,4 \"Name:\"",
                  "text 7,4 \"Konto-Nr.:\"",
                  "text 8,4 \"Bank:\"",
                  "text 7,56 \"BLZ:\"",
                  "colour F0",
                  "field 3,18 F010 10",
                  "field 5,18 F020 52",
                  "field 7,18 F030 10",
                  "field 7,62 F040 8",
                  "field 8,18 F050 52",
                  "colour 1F",
                  "button 10,4 #TAB \" TAB : Setzen \" 00",
                  "button 10,29 #F8 \" F8 : Löschen \" 00",
                  "button 10,54 #ESC \" ESC : Zurück \" 00",
                  "colour 1E",
                  "field 11,6 #TAB \"TAB\"",
                  "field 11,56 #ESC \"ESC\"",
                  "field 11,31 #F8 \"F8\"",
              });
}

// The labels of the two check boxes are fields named #ALT-F1 and #ALT-F2, not texts. Each stands
// on the row of its box, two columns to the right: the box at 8,3 has its label at 8,5.
TEST(BuiltInMasks, OriginatorDialog) {
  expect_mask("ueber3", "17x72 4F 1F single",
              {
                  "colour 1E",
                  "text 1,2 \" Auftraggeber - Ändern \"",
                  "colour 1F",
                  "text 4,4 \"Name:\"",
                  "text 6,4 \"Konto-Nr.:\"",
                  "field 8,5 #ALT-F1 \"   Datum drucken\"",
                  "field 10,5 #ALT-F2 \"   Überweisungsbetrag drucken\"",
                  "check 8,3 F030 J",
                  "check 10,3 F040 J",
                  "text 12,4 \"Anzahl:\"",
                  "colour F0",
                  "field 4,18 F010 52",
                  "field 6,18 F020 10",
                  "int 12,18 F050 \" 0\" 00",
                  "colour 1F",
                  "button 14,4 #TAB \" TAB : Setzen \" 00",
                  "button 14,29 #F8 \" F8 : Löschen \" 00",
                  "button 14,54 #ESC \" ESC : Zurück \" 00",
                  "colour 1E",
                  "field 15,6 #TAB \"TAB\"",
                  "field 15,31 #F8 \"F8\"",
                  "field 15,56 #ESC \"ESC\"",
              });
}

// Both windows measure 14x44, but only the first asks something and has buttons. Its labels start
// with three and two blanks, which puts "TAB" four columns right of its button (4 to 8) and "ESC"
// three (26 to 29).
TEST(BuiltInMasks, PrinterWindows) {
  expect_mask("druck-fehl", "14x44 5F 4E single",
              {
                  "colour 4E",
                  "text 3,16 \"A C H T U N G !\"",
                  "text 5,13 \"D R U C K F E H L E R\"",
                  "text 6,4 \"──────────────────────────────────────\"",
                  "text 7,4 \"Ihr Drucker ist nicht betriebsbereit !\"",
                  "text 9,13 \"Nochmals versuchen ?\"",
                  "colour 4E",
                  "button 11,4 #TAB \"   TAB : JA   \" 00",
                  "button 11,26 #ESC \"  ESC : NEIN  \" 00",
                  "colour 4F",
                  "field 12,8 #TAB \"TAB\"",
                  "field 12,29 #ESC \"ESC\"",
              });
  expect_mask("druckmaske", "14x44 4F 90 single",
              {
                  "colour 9F",
                  "text 3,8 \" D R U C K  -  M A N A G E R\"",
                  "text 5,3 \"────────────────────────────────────────\"",
                  "text 8,5 \"Ihre Berechnung wird soeben gedruckt.\"",
                  "text 11,9 \"Bitte haben Sie etwas Geduld!\"",
              });
}

// The number keys and operators stand in rows 6, 9, 12 and 15, yet the records do not follow that
// layout, so a key must be looked up by name. A name can differ from its label: the button "/"
// shows "÷". In the field `move` the expected line holds a backslash and a zero as two characters,
// not a null byte.
TEST(BuiltInMasks, Calculator) {
  expect_mask("fdrech", "18x38 4E 80 block",
              {
                  "colour 0F",
                  "text 1,4 \"      Calculator       \"",
                  "field 1,1 move \"\\0↔ \"",
                  "button 1,27 hilfe \"HELP\" 00",
                  "button 1,33 ende \"END\" 00",
                  "colour 8E",
                  "box 2,3 4x23 single C1",
                  "field 4,4 ausgabe 21",
                  "colour 8E",
                  "button 6,19 C \" C \" 00",
                  "button 6,31 MC \" MC \" 00",
                  "colour 8F",
                  "field 3,4 rechenkennzeichen 2",
                  "field 3,24 memorykennzeichen 1",
                  "button 9,31 MR \" MR \" 00",
                  "button 12,31 M- \" M- \" 00",
                  "button 15,31 M+ \" M+ \" 00",
                  "button 12,19 % \" % \" 00",
                  "button 9,19 √ \" √ \" 00",
                  "button 6,25 / \" ÷ \" 00",
                  "button 6,3 7 \" 7 \" 00",
                  "button 6,8 8 \" 8 \" 00",
                  "button 6,13 9 \" 9 \" 00",
                  "button 9,25 * \" * \" 00",
                  "button 9,3 4 \" 4 \" 00",
                  "button 9,8 5 \" 5 \" 00",
                  "button 9,13 6 \" 6 \" 00",
                  "button 12,25 - \" - \" 00",
                  "button 12,3 1 \" 1 \" 00",
                  "button 12,8 2 \" 2 \" 00",
                  "button 12,13 3 \" 3 \" 00",
                  "button 15,25 + \" + \" 00",
                  "button 15,3 0 \"  0  \" 00",
                  "button 15,10 , \" , \" 00",
                  "button 15,15 = \"   =   \" 00",
              });
}

// Quotes inside a text are listed as they are, without an escape, so a line that begins with a
// quoted key has two quotes in a row. The "colour 09" directly followed by "colour 1E" is a record
// like the others and has to stay in the table.
TEST(BuiltInMasks, CalculatorHelp) {
  expect_mask("fdchelp", "20x44 CF 19 single",
              {
                  "colour 19",
                  "text 3,2 \"──────────────────────────────────────────\"",
                  "colour 09",
                  "colour 1E",
                  "text 2,8 \"Die Funktionen des Rechners:\"",
                  "colour 1F",
                  "text 4,3 \"\"P\" oder \"p\"  =>  Prozentberechnung\"",
                  "text 5,3 \"\"W\" oder \"w\"  =>  Wurzelberechnung\"",
                  "text 7,3 \"\"F5\"          =>  Löschen des Speichers\"",
                  "text 8,3 \"\"F6\"          =>  Anzeigen des Speichers\"",
                  "text 9,3 \"\"F7\"          =>  Speicher minus\"",
                  "text 10,3 \"\"F8\"          =>  Speicher plus\"",
                  "text 12,3 \"\"F3\"          =>  Rechner nach oben\"",
                  "text 13,3 \"\"F4\"          =>  Rechner nach unten\"",
                  "text 14,3 \"\"F9\"          =>  Rechner nach rechts\"",
                  "text 15,3 \"\"F10\"         =>  Rechner nach links\"",
                  "button 17,16 #ESC \"ESC:Abbruch\" 00",
              });
}

TEST(BuiltInMasks, MessageLineDrawsOnlyItsOverlappingFields) {
  // tmline spans all 80 columns, while tmsend takes columns 1 to 60 and tmdata 61 to 80 of the
  // same line, so the two together cover what tmline covers alone.
  expect_mask("meldung", "1x80 00 78 blank",
              {"field 1,1 tmline 80", "field 1,1 tmsend 60", "field 1,61 tmdata 20"});
  auto m = adapter::message_mask();
  // Reads the flag from the mask's third byte itself. The bit must be clear here, while the title
  // mask, a full screen, must have it set.
  EXPECT_EQ(m[2] & fd::box_flag::kFilled, 0);
}

// Checks the title by its size and a few telling records rather than by a full table, so its
// drawing can change without touching this test.
TEST(BuiltInMasks, TitleContinuesWithTab) {
  auto m = mask("anfang");
  auto h = *fd::read_header(m);
  EXPECT_EQ(h.rows, 25);
  EXPECT_EQ(h.cols, 80);
  EXPECT_NE(h.flags & fd::box_flag::kFilled, 0);
  Lines records = maskdump::brief_records(m);
  // True if a record contains `part` anywhere, whatever its place in the list. With the blank in
  // "box " it looks for the record word rather than for a longer word that starts the same.
  auto has = [&](std::string_view part) {
    return std::any_of(records.begin(), records.end(),
                       [&](const std::string& r) { return r.find(part) != std::string::npos; });
  };
  // A click on the button acts as Tab; the title is drawn in block and line characters.
  EXPECT_TRUE(has("button 21,32 #TAB \" Weiter mit TAB \""));
  EXPECT_TRUE(has("█"));
  EXPECT_TRUE(has("box "));
}

// The names are compared as vectors, so their order is fixed too, and a new mask in either
// catalogue must be entered here.
TEST(BuiltInMasks, CataloguesListTheirNames) {
  EXPECT_EQ(app::mask_catalogue().names(),
            (std::vector<std::string_view>{"anfang", "ueber", "ueber1", "ueber2", "ueber3", "druck-fehl",
                                           "druckmaske", "sepa", "sepa1", "sepa2", "sepa3", "ausrichtung"}));
  EXPECT_EQ(calc::mask_catalogue().names(), (std::vector<std::string_view>{"fdrech", "fdchelp"}));
  // Trailing blanks in a name do not matter, but the beginning of a name is not enough, and a
  // catalogue does not answer for the masks of another: "fdrech" is found only in that of the
  // calculator.
  EXPECT_TRUE(app::mask_catalogue().find("druck-fehl  "));
  EXPECT_FALSE(app::mask_catalogue().find("druck"));
  EXPECT_FALSE(app::mask_catalogue().find("fdrech"));
}

// Takes its masks from the lists of names, so one added to the app or calc catalogue is checked
// without a change here. The message line is added by hand through its own function.
TEST(BuiltInMasks, EverySoundAndInsideItsWindow) {
  std::vector<std::pair<std::string_view, std::span<const uint8_t>>> all;
  for (auto n : app::mask_catalogue().names()) all.emplace_back(n, *app::mask_catalogue().find(n));
  for (auto n : calc::mask_catalogue().names()) all.emplace_back(n, *calc::mask_catalogue().find(n));
  all.emplace_back("message line", adapter::message_mask());
  for (auto [name, m] : all) {
    EXPECT_LT(m.size(), fd::kMaxMaskBytes) << name;
    // The marker is a space, 0x20. The zone test below cuts trailing spaces off, so there each
    // mask counts at least one byte less than its full size.
    EXPECT_EQ(m.back(), 0x20) << name << " ends with its end marker";
    // Each problem found becomes a failure with its position in the mask; a sound mask gives an
    // empty list and the loop does nothing.
    for (const auto& p : maskdump::check_mask(m))
      ADD_FAILURE() << name << " at " << p.position << ": " << p.text;
  }
}

// The adapter keeps the masks of one program side by side in 8191 bytes,
// each with its trailing spaces cut off.
TEST(BuiltInMasks, ZonesOfAProgramFitTheZoneBuffer) {
  // Length without the trailing spaces: "ab  " counts 2, and a mask of nothing but spaces counts
  // 0, where n > 0 stops the loop before it reads in front of the data. Spaces inside a mask still
  // count.
  auto stored = [](std::span<const uint8_t> m) {
    std::size_t n = m.size();
    while (n > 0 && m[n - 1] == ' ') --n;
    return n;
  };
  // First of two peaks in the app's use of the buffer: the transfer screen, the list and both
  // dialogs are all held at once. The printer windows share one place, so only the larger of them
  // is added to this sum.
  std::size_t resident = 0;
  for (auto n : {"ueber", "ueber1", "ueber2", "ueber3"}) resident += stored(*app::mask_catalogue().find(n));
  // While printing, one of the printer windows lies over the others.
  std::size_t printing = std::max(stored(*app::mask_catalogue().find("druck-fehl")), stored(*app::mask_catalogue().find("druckmaske")));
  EXPECT_LE(resident + printing, 8191u);
  // At start-up the closed title still holds zone 01 while the dialogs and
  // the list are placed; it is freed only when the transfer screen takes it.
  std::size_t start_up = stored(*app::mask_catalogue().find("anfang"));
  // Second peak: "ueber" is left out of this sum because it comes in only when the title goes.
  // Both sums have to be checked, since a larger title changes this one alone and a larger
  // transfer screen only the first.
  for (auto n : {"ueber2", "ueber3", "ueber1"}) start_up += stored(*app::mask_catalogue().find(n));
  EXPECT_LE(start_up, 8191u);
  // The calculator's two masks are summed apart from those of the app: the limit holds for one
  // program at a time.
  EXPECT_LE(stored(*calc::mask_catalogue().find("fdrech")) + stored(*calc::mask_catalogue().find("fdchelp")), 8191u);
}

}  // namespace
