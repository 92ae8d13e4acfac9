// Key numbers from keys, key buttons, check boxes, mouse clicks, hot keys and F1.
#include <set>

#include "tests/adapter/rig.h"

namespace adapter::test {
namespace {

// Window at 0101, 10 rows by 40 columns:
//   F010 text field (2,2) 10 wide, F020 (3,2) 3 wide, check box F030 (5,2),
//   buttons "#F12" (7,2), "#CR" (7,10), "los" (7,18).
std::vector<uint8_t> form() {
  // Rows and columns count from 1 here, the host's mouse positions from 0. The check box starts
  // unticked, which value() reads as "N".
  return window(10, 40)
      .text_field(2, 2, "F010", 10)
      .text_field(3, 2, "F020", 3)
      .check_box(5, 2, "F030", false)
      .button(7, 2, "#F12", "F12")
      .button(7, 10, "#CR", "OK")
      .button(7, 18, "los", "Los")
      .end();
}

class Keys : public ::testing::Test {
 protected:
  void SetUp() override { start(); }
  void start(std::vector<uint8_t> image = form()) {
    r.ad().tmstart();
    r.open(1, "form", "0101", image);
    r.ad().object_name.set("F010");
  }
  // tmgetvalue answers in value_text, so this overwrites what the last entry left there: check
  // value_text first. object_name is put back so that the next tmentry goes on in the same field.
  std::string value(std::string_view name) {
    const Name keep = r.ad().object_name;
    r.ad().object_name.set(name);
    r.ad().tmgetvalue();
    r.ad().object_name = keep;
    return std::string(r.ad().value_text.trimmed());
  }
  Rig r;
};

TEST_F(Keys, DefinedKeysReportTheirKeyNumbers) {
  struct Case {
    pc::Key key;
    const char* number;
  };
  // Runs of keys are tested at their ends: 0x3B to 0x44 are ten codes for the numbers 08 to 17,
  // and the letters A to Z take 20 to 45, so Q, the 17th, is 20 + 16 = 36. 04 and 05 each have two
  // codes.
  const Case cases[] = {
      {kEsc, "01"},          {ext(0x48), "02"},       {ext(0x50), "03"},       {ext(0x49), "04"},
      {ext(0x84), "04"},     {ext(0x51), "05"},       {ext(0x76), "05"},       {{9, 0x0F, 0}, "06"},
      {ext(0x0F), "07"},     {ext(0x3B), "08"},       {ext(0x44), "17"},       {ext(0x85), "18"},
      {ext(0x86), "19"},     {alt_letter('A'), "20"}, {alt_letter('Q'), "36"}, {alt_letter('Z'), "45"},
      {ext(0x68), "46"},     {ext(0x71), "55"},       {ext(0x8B), "56"},       {ext(0x8C), "57"},
      {{0, 0, 0}, "01"},  // Ctrl+Break keeps its own code
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.key.scan));
    r.host.key(c.key);
    r.ad().tmgetkey();
    EXPECT_EQ(r.ad().key_number, c.number);
    EXPECT_EQ(r.ad().event_qualifier, "00");
  }
  // An ordinary key: its character and its edit code, no key number.
  r.host.key(pc::Key{'x', 0x2D, 0});
  r.ad().tmgetkey();
  EXPECT_EQ(r.ad().key_number, "00");
  EXPECT_EQ(r.ad().edit_code, "000");
  EXPECT_EQ(r.ad().value_text[0], 'x');
  r.host.key(kEnter);
  r.ad().tmgetkey();
  // Enter too has no key number; only its edit code 200 tells it from a character.
  EXPECT_EQ(r.ad().edit_code, "200");
}

TEST_F(Keys, EntryEndsWithItsKeyAndTheFieldValue) {
  r.host.type("abc");
  r.host.key(ext(0x86));  // F12
  r.ad().tmentry();
  EXPECT_EQ(r.ad().key_number, "19");
  EXPECT_EQ(r.ad().edit_code, "000");
  EXPECT_EQ(r.ad().value_text.trimmed(), "abc");
  EXPECT_EQ(value("F010"), "abc");  // kept in the zone

  // Typing past the end of a field ends the entry like Enter.
  r.ad().object_name.set("F020");
  // Three characters fill the field, which is 3 wide. No Enter is queued, so the entry has to end
  // by itself.
  r.host.type("xyz");
  r.ad().tmentry();
  EXPECT_EQ(r.ad().key_number, "00");
  EXPECT_EQ(r.ad().edit_code, "200");
  EXPECT_EQ(r.ad().value_text.trimmed(), "xyz");
}

TEST_F(Keys, KeyButtonsActAsTheirKeys) {
  struct Case {
    int col;  // of a cell on the button's label row
    const char *number, *edit;
  };
  // Cells 3 and 11, counted from 0, lie on the "#F12" and "#CR" buttons. The results are those of
  // the keys themselves, not the 99 of a mouse press, while hit_name still gives the button.
  for (Case c : {Case{3, "19", "000"}, Case{11, "00", "200"}}) {
    r.host.click(7, c.col);
    r.ad().tmentry();
    EXPECT_EQ(r.ad().key_number, c.number);
    EXPECT_EQ(r.ad().edit_code, c.edit);
    EXPECT_EQ(r.ad().hit_name[0], '#');
  }
}

TEST_F(Keys, ButtonIsDrawnPressedUntilTheRelease) {
  std::set<uint8_t> corner;  // attribute of the top-left frame cell at every wait
  // The probe runs while the adapter waits for input, the only time the pressed look can be seen
  // from outside.
  r.host.probe = [&](const pc::Machine& m) { corner.insert(m.display().attr_at(0, 6, 17)); };
  const uint8_t raised = r.attr(6, 17);
  // The pause between press and release makes the adapter wait with the button down, so the probe
  // gets to see that state.
  r.host.mouse(7, 19, pc::button::kLeft);
  r.host.pause(20);
  r.host.mouse(7, 19, 0);
  r.ad().tmentry();
  EXPECT_EQ(r.ad().key_number, "99");
  EXPECT_EQ(r.ad().hit_name, "los");
  EXPECT_EQ(r.attr(6, 17), raised);
  // A set keeps each attribute once, so two entries mean that the look changed, however many waits
  // there were.
  EXPECT_EQ(corner.size(), 2u);  // raised and sunken
  // The release was taken by the press: the next event is a key.
  r.host.key(kEsc);
  r.ad().tmentry();
  EXPECT_EQ(r.ad().key_number, "01");
}

TEST_F(Keys, SecondPressWithinThirtyHundredthsIsADoubleClick) {
  // The gaps of 25 and 35 lie on either side of the limit of 30, and only the first may give the
  // double click's 04.
  for (auto [gap, qualifier] : {std::pair{25, "04"}, std::pair{35, "00"}}) {
    SCOPED_TRACE(gap);
    // Keeps the clicks of the round before far enough away that the first press here is a single
    // one.
    r.host.pause(100);
    r.host.click(1, 3);
    r.host.pause(gap);
    r.host.click(1, 3);
    r.ad().tmentry();
    EXPECT_EQ(r.ad().key_number, "99");
    EXPECT_EQ(r.ad().event_qualifier, "00");
    EXPECT_EQ(r.ad().hit_name, "F010");
    // All four events were queued beforehand, and each tmentry takes one: press 99, release 98,
    // then the second press, whose qualifier is the point of the test, and its release.
    r.ad().tmentry();
    EXPECT_EQ(r.ad().key_number, "98");
    EXPECT_EQ(r.ad().event_qualifier, "03");
    r.ad().tmentry();
    EXPECT_EQ(r.ad().key_number, "99");
    EXPECT_EQ(r.ad().event_qualifier, qualifier);
    r.ad().tmentry();
    EXPECT_EQ(r.ad().key_number, "98");
  }
}

TEST_F(Keys, EntryInterruptedByTheMouseResumesAtItsOffset) {
  r.host.mouse(1, 5, pc::button::kLeft);
  r.host.pause(5);
  r.host.type("ab");  // typed while the button is held
  r.host.pause(5);
  r.host.mouse(1, 5, 0);
  r.host.pause(5);
  r.host.type("X");
  r.host.key(kEnter);
  r.ad().tmentry();
  EXPECT_EQ(r.ad().key_number, "99");
  // This call takes in "ab" and is then broken off by the release. The offset 02 records that two
  // characters are already in the field.
  r.ad().tmentry();
  ASSERT_EQ(r.ad().key_number, "98");
  EXPECT_EQ(r.ad().saved_cursor_offset, "02");
  // Goes on behind the two characters, so X makes "abX"; a finished entry sets the offset back to
  // 00.
  r.ad().tmentry();
  EXPECT_EQ(r.ad().value_text.trimmed(), "abX");
  EXPECT_EQ(r.ad().saved_cursor_offset, "00");
}

TEST_F(Keys, DraggingAcrossACheckBoxTogglesItAtEveryMove) {
  // Row 5 of the window: the box takes columns 2 to 4 (cells 1 to 3 from 0).
  r.host.mouse(4, 0, pc::button::kLeft);
  // Columns 1 to 3 are on the box and 4 is beside it, so of the four moves three toggle and the
  // last does not.
  for (int col = 1; col <= 4; ++col) {
    r.host.pause(50);
    r.host.mouse(4, col, pc::button::kLeft);
  }
  r.host.pause(50);
  r.host.mouse(4, 4, 0);

  r.ad().tmentry();  // the press, beside the box
  EXPECT_EQ(r.ad().key_number, "99");
  EXPECT_EQ(r.ad().hit_name, "");
  std::string states;
  for (int move = 0; move < 4; ++move) {
    r.ad().tmentry();
    EXPECT_EQ(r.ad().key_number, "99");
    EXPECT_EQ(r.ad().event_qualifier, "01");
    // Read after every move, since a look at the end alone could not tell three toggles from one.
    states += value("F030");
  }
  // From N the three moves on the box give J, N, J.
  EXPECT_EQ(states, "JNJJ");  // the last move left the box
  r.ad().tmentry();
  EXPECT_EQ(r.ad().key_number, "98");
  // A press on the box toggles it too.
  r.host.click(4, 2);
  r.ad().tmentry();
  // The drag left the box at J, so one more toggle gives N.
  EXPECT_EQ(value("F030"), "N");
}

TEST(HotKeys, AltLetterChoosesTheKeyButtonWithExactlyThatLetter) {
  struct Case {
    const char* label;
    const char* number;
  };
  // A label of one letter matches in either case, and the button then acts as its key #ESC, number
  // 01. "Quit" only begins with the letter and "x" is another one, so Alt+Q keeps its own number
  // 36.
  for (Case c : {Case{"q", "01"}, Case{"Q", "01"}, Case{"Quit", "36"}, Case{"x", "36"}}) {
    SCOPED_TRACE(c.label);
    Rig r;
    r.ad().tmstart();
    r.open(1, "form", "0101",
           window(6, 40).text_field(2, 2, "F010", 10).button(3, 2, "#ESC", c.label).end());
    r.ad().object_name.set("F010");
    r.host.key(alt_letter('Q'));
    r.ad().tmentry();
    EXPECT_EQ(r.ad().key_number, c.number);
  }
}

TEST(Help, F1CallsTheHelpProgramOrHandsKeyEightBack) {
  struct Case {
    const char* library;
    bool registered;
    const char* number;
    std::size_t calls;
    bool message;
  };
  // In the third row the library is set but the help module is not registered, so the message
  // appears and F1 comes back as key 08.
  const Case cases[] = {
      {"ueberhlp.frm", true, "00", 1, false},  // help shown, then the entry goes on to Enter
      {"", true, "08", 0, false},              // no help library: no call
      {"ueberhlp.frm", false, "08", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.library + std::string(c.registered ? " registered" : ""));
    Rig r;
    r.ad().tmstart();
    r.open(1, "form", "0101", form());
    r.ad().object_name.set("F010");
    HelpCalls calls;
    // FakeHelp gets calls by reference, so the blocks it was handed can still be read here after
    // the entry has ended.
    if (c.registered) r.m().modules().add(kHelpModule, [&] { return std::make_unique<FakeHelp>(calls); });
    r.ad().help.library.set(c.library);
    r.ad().help.index.set("ueberref.idd");
    r.ad().help.program.set("UEBER");
    r.host.key(ext(0x3B));
    r.answer();  // ends the entry after the help, or the message
    r.ad().tmentry();
    EXPECT_EQ(r.ad().key_number, c.number);
    // An ASSERT, because blocks[0] is read below and must exist.
    ASSERT_EQ(calls.blocks.size(), c.calls);
    EXPECT_EQ(r.shown("Programm FORMGHLP nicht gefunden."), c.message);
    if (c.calls) {
      const std::string& b = calls.blocks[0];
      // Library at 0, index at 64, program at 128, mask name at 136 and field name at 148 with 22
      // characters: 148 + 22 = 170. Short names are filled up with blanks.
      ASSERT_EQ(b.size(), 170u);
      EXPECT_EQ(b.substr(0, 12), "ueberhlp.frm");
      EXPECT_EQ(b.substr(64, 12), "ueberref.idd");
      EXPECT_EQ(b.substr(128, 8), "UEBER   ");
      EXPECT_EQ(b.substr(136, 12), "form        ");
      EXPECT_EQ(b.substr(148, 22), "F010                  ");
    }
  }
  // The key wait asks for help on the whole mask.
  Rig r;
  r.ad().tmstart();
  r.open(1, "form", "0101", form());
  HelpCalls calls;
  r.m().modules().add(kHelpModule, [&] { return std::make_unique<FakeHelp>(calls); });
  r.ad().help.library.set("helplib.frm");
  // A leftover name, which the call has to replace with blanks, as the last check shows.
  r.ad().help.object_name.set("alt");
  r.host.key(ext(0x3B));
  // After the help the key wait goes on, so it is this Esc that tmgetkey returns.
  r.host.key(kEsc);
  r.ad().tmgetkey();
  EXPECT_EQ(r.ad().key_number, "01");
  ASSERT_EQ(calls.blocks.size(), 1u);
  EXPECT_EQ(calls.blocks[0].substr(148, 22), std::string(22, ' '));
}

TEST_F(Keys, WaitingLimitEndsLikeEscWithItsQualifier) {
  // The limit runs out during the pause, before the Enter is there. Number 01 is also that of Esc,
  // so only the qualifier 02 tells the two apart.
  r.ad().wait_limit.set("0030");
  r.host.pause(100);
  r.host.key(kEnter);
  r.ad().tmgetkey();
  EXPECT_EQ(r.ad().key_number, "01");
  EXPECT_EQ(r.ad().event_qualifier, "02");
}

TEST_F(Keys, AskShowsThePromptAndReturnsTheAnswer) {
  r.ad().value_text.set("Wirklich beenden?");
  r.host.type("ja");
  r.host.key(kEnter);
  std::string prompt;
  // The prompt is gone when tmask returns, so the row is caught at the first wait that shows
  // something there.
  r.host.probe = [&](const pc::Machine&) {
    if (prompt.empty()) prompt = r.row(24);
  };
  r.ad().tmask();
  EXPECT_EQ(prompt.substr(0, 17), "Wirklich beenden?");
  // The answer comes in answer_text, apart from value_text, which carried the question.
  EXPECT_EQ(r.ad().answer_text, "ja");
  EXPECT_EQ(r.ad().key_number, "00");
  EXPECT_EQ(r.ad().edit_code, "200");
  EXPECT_EQ(r.row(24, 0), "");
}

TEST(KeyNames, TranslateToKeyNumbersOrEditCodes) {
  struct Case {
    const char* name;
    const char *number, *edit;
  };
  // A name counts only in capitals, with its # and as a whole: "#esc", "ESC" and "#ESC2" give
  // zeros in both codes. "#ALT-F" is the letter, 20 + 5 = 25, and must not be mixed up with
  // "#ALT-F1", 46.
  const Case cases[] = {
      {"#ESC", "01", "000"},      {"#CR", "00", "200"},       {"#TAB", "06", "000"},
      {"#UP", "02", "000"},       {"#DOWN", "03", "000"},     {"#DEL", "00", "005"},
      {"#PAGE-UP", "04", "000"},  {"#PAGE-DOWN", "05", "000"}, {"#HOME", "00", "003"},
      {"#END", "00", "004"},      {"#INS", "00", "002"},      {"#F1", "08", "000"},
      {"#F10", "17", "000"},      {"#F12", "19", "000"},      {"#ALT-F1", "46", "000"},
      {"#ALT-F4", "49", "000"},   {"#ALT-F12", "57", "000"},  {"#ALT-A", "20", "000"},
      {"#ALT-F", "25", "000"},    {"#ALT-Z", "45", "000"},
      {"#esc", "00", "000"},      {"#F13", "00", "000"},      {"ESC", "00", "000"},
      {"#ESC2", "00", "000"},     {"", "00", "000"},
  };
  Rig r;
  r.ad().tmstart();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    r.ad().hit_name.set(c.name);
    // Values no case expects, so a code or qualifier that tmkeyname leaves untouched shows up as a
    // failure.
    r.ad().key_number.set("77");
    r.ad().event_qualifier.set("04");
    r.ad().tmkeyname();
    EXPECT_EQ(r.ad().key_number, c.number);
    EXPECT_EQ(r.ad().edit_code, c.edit);
    EXPECT_EQ(r.ad().event_qualifier, "00");
  }
}

}  // namespace
}  // namespace adapter::test
