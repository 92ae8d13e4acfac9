// Text fields: every editing action, the selection, the copy buffer and the
// keys that end an entry, driven through fduserentry with scripted keys.
#include <gtest/gtest.h>

#include "tests/formlib/entry_rig.h"

namespace fd::test {
namespace {

// The selection and cursor colours further down are derived from this value.
constexpr uint8_t kFieldColour = 0x30;
// Both count from 1, as the mask does. The display's cursor position counts from 0, hence the "-
// 1" in the hardware cursor test.
constexpr int kRow = 2, kCol = 5;

// The field is as long as its content, so trailing blanks decide how much room there is: "AB   "
// is a field of five cells with three free.
Bytes text_mask(std::string_view content) {
  Bytes b;
  b.header(3, 60, 0x00, 0x07).colour(kFieldColour).field(kRow, kCol, "T", content);
  return b;
}

struct TextCase {
  const char* what;
  const char* content;
  // Offset in the field, counted from 0, where the entry is to start.
  int cursor;
  bool overwrite;
  // Names in angle brackets are special keys, with C- for Ctrl and S- for Shift; other characters
  // are typed as they stand.
  const char* keys;
  const char* expect;
  // May equal the length of the field, which means the cursor stands behind the last cell.
  int expect_cursor;
  const char* status;    // "09": the entry was still running when the keys ran out
  // "000" unless a function key ended the entry: "001" for Esc and Ctrl+Break, "002" to "005" for
  // the paging keys.
  const char* function;
  int bells;
};

class TextFieldCases : public ::testing::TestWithParam<TextCase> {};

// Each case builds its own rig, so neither the copy buffer nor the insert mode carries over from
// one case to the next.
TEST_P(TextFieldCases, EditsTheMaskInPlace) {
  const TextCase& c = GetParam();
  Rig rig;
  rig.show(text_mask(c.content));
  // Must be set before the run, since the same key gives another result in the other mode: "x" at
  // 1 in a full "ABCDE" is ignored when inserting but would replace the B when overwriting.
  rig.set_overwrite(c.overwrite);
  EntryResult r = rig.run("T", c.keys, c.cursor);
  // Read from the mask, which holds the edits even when the entry ran out of keys with status
  // "09".
  EXPECT_EQ(rig.content("T"), c.expect);
  EXPECT_EQ(r.cursor, c.expect_cursor);
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.function, c.function);
  EXPECT_EQ(rig.host.bells(), static_cast<uint64_t>(c.bells));
  EXPECT_EQ(r.type, '1');
  // The screen shows the content, without selection, in the field's colour.
  EXPECT_EQ(rig.screen(kRow, kCol, static_cast<int>(std::string_view(c.content).size())), c.expect);
  // The cursor is drawn by exchanging a cell's colours, so a cell left in other colours means the
  // cursor or the selection was not taken away.
  for (std::size_t i = 0; i < std::string_view(c.content).size(); ++i)
    EXPECT_EQ(rig.attr_at(kRow, kCol + static_cast<int>(i)), kFieldColour);
}

// Pasting leaves the cursor in front of the pasted text: "ABCDE" from 1 with two cells cut leaves
// "ADE  ", End goes to 3, and the paste gives "ADEBC" with the cursor still at 3. A paste may push
// text out on the right, where typing into a full field is refused. End goes behind the last
// character, as to 2 in "AB   ", but to the last cell, 4, when the field is blank or holds only
// its first character.
const TextCase kTextCases[] = {
    // Typing.
    {"insert moves the rest right", "AB   ", 1, false, "xy", "AxyB ", 3, "09", "000", 0},
    {"insert into a full field is ignored silently", "ABCDE", 1, false, "x", "ABCDE", 1, "09", "000", 0},
    {"overwrite at the last position ends the entry", "ABCDE", 4, true, "X", "ABCDX", 5, "00", "000", 0},
    {"typing fills the field and ends it", "     ", 0, false, "Hallo", "Hallo", 5, "00", "000", 0},
    {"typing behind the field rings", "ABCDE", 0, true, "<End>x", "ABCDE", 5, "09", "000", 1},
    {"umlauts are stored as typed", "     ", 0, false, "\x81\xE1", "\x81\xE1   ", 2, "09", "000", 0},
    {"cursor offset out of range starts at 0", "ABCDE", 99, true, "x", "xBCDE", 1, "09", "000", 0},
    // Cursor movement.
    {"End behind the last character", "AB   ", 0, false, "<End>", "AB   ", 2, "09", "000", 0},
    {"End on a full field goes behind it", "ABCDE", 0, false, "<End>", "ABCDE", 5, "09", "000", 0},
    {"End on a single first character", "A    ", 0, false, "<End>", "A    ", 4, "09", "000", 0},
    {"End on a blank field", "     ", 0, false, "<End>", "     ", 4, "09", "000", 0},
    {"End behind the field rings", "ABCDE", 0, false, "<End><End>", "ABCDE", 5, "09", "000", 1},
    {"Home, Left stops at 0, Right stops behind", "ABC", 2, false, "<Home><Left><Right><Right><Right><Right>",
     "ABC", 3, "09", "000", 0},
    {"word right and left", "foo bar  baz", 0, false, "<C-Right><C-Right>", "foo bar  baz", 9, "09", "000", 0},
    {"word right past the last word acts as End", "foo bar   ", 4, false, "<C-Right>", "foo bar   ", 7, "09",
     "000", 0},
    {"word left", "foo bar  baz", 11, false, "<C-Left>", "foo bar  baz", 9, "09", "000", 0},
    {"word left over blanks to the previous word", "foo bar  baz", 9, false, "<C-Left><C-Left>",
     "foo bar  baz", 0, "09", "000", 0},
    {"word left stops right of a leading blank", " foo", 3, false, "<C-Left>", " foo", 1, "09", "000", 0},
    {"Up and Down do nothing", "ABC", 1, false, "<Up><Down>", "ABC", 1, "09", "000", 0},
    // Deleting.
    {"Backspace", "ABCDE", 2, false, "<BS>", "ACDE ", 1, "09", "000", 0},
    {"Backspace at the start does nothing", "ABCDE", 0, false, "<BS>", "ABCDE", 0, "09", "000", 0},
    {"Delete", "ABCDE", 1, false, "<Del>", "ACDE ", 1, "09", "000", 0},
    {"Delete behind the field rings", "ABCDE", 0, false, "<End><Del>", "ABCDE", 5, "09", "000", 1},
    {"Ctrl+Home deletes through the cursor", "ABCDE", 2, false, "<C-Home>", "DE   ", 0, "09", "000", 0},
    {"Ctrl+Home behind the field blanks it", "ABCDE", 0, false, "<End><C-Home>", "     ", 0, "09", "000", 0},
    {"Ctrl+End blanks from the cursor", "ABCDE", 2, false, "<C-End>", "AB   ", 2, "09", "000", 0},
    {"Ctrl+End behind the field rings", "ABCDE", 0, false, "<End><C-End>", "ABCDE", 5, "09", "000", 1},
    {"Ctrl+Backspace on a word", "foo bar baz", 4, false, "<C-BS>", "foo baz    ", 4, "09", "000", 0},
    {"Ctrl+Backspace inside a word", "foo bar baz", 5, false, "<C-BS>", "foo baz    ", 4, "09", "000", 0},
    {"Ctrl+Backspace on blanks", "foo   bar", 4, false, "<C-BS>", "foo bar  ", 4, "09", "000", 0},
    {"Ctrl+Backspace on the first word", "foo bar", 1, false, "<C-BS>", "bar    ", 0, "09", "000", 0},
    {"Ctrl+Backspace on the last word", "foo bar", 5, false, "<C-BS>", "foo    ", 4, "09", "000", 0},
    {"Ctrl+Backspace on trailing blanks", "foo    ", 4, false, "<C-BS>", "foo    ", 4, "09", "000", 0},
    {"Ctrl+Backspace on leading blanks", "   foo ", 0, false, "<C-BS>", "foo    ", 0, "09", "000", 0},
    {"Ctrl+Backspace behind the field takes the last word", "foo barbaz", 0, false, "<End><C-BS>",
     "foo       ", 4, "09", "000", 0},
    // Selection.
    {"Shift+Right twice and Delete", "ABCDE", 1, false, "<S-Right><S-Right><Del>", "ADE  ", 1, "09", "000", 0},
    {"Shift+Left selects backwards", "ABCDE", 3, false, "<S-Left><S-Left><Del>", "ADE  ", 1, "09", "000", 0},
    {"typing replaces the selection", "ABCDE", 0, false, "<S-End>x", "x    ", 1, "09", "000", 0},
    {"a move without Shift drops the selection", "ABCDE", 1, false, "<S-Right><Right><Del>", "ABCE ", 3, "09",
     "000", 0},
    {"Shift+Home from the end", "ABCDE", 0, false, "<End><S-Home><Del>", "     ", 0, "09", "000", 0},
    {"Delete on an empty selection deletes the character", "ABCDE", 0, false, "<S-Left><Del>", "BCDE ", 0,
     "09", "000", 0},
    // Copy buffer.
    {"Shift+Delete cuts, Shift+Insert pastes", "ABCDE", 1, false, "<S-Right><S-Right><S-Del><End><S-Ins>",
     "ADEBC", 3, "09", "000", 0},
    {"Ctrl+Insert copies and keeps the selection", "AB   ", 0, false,
     "<S-Right><S-Right><C-Ins><End><S-Ins>", "ABAB ", 2, "09", "000", 0},
    {"paste over a selection replaces it", "ABCDE", 0, false, "<S-Right><C-Ins><End><S-Left><S-Ins>", "ABCDA",
     4, "09", "000", 0},
    {"paste into a nearly full field loses what is pushed out", "ABCD", 0, false,
     "<S-Right><S-Right><C-Ins><Left><Right><S-Ins>", "ABAB", 2, "09", "000", 0},
    {"Insert without Shift does not paste", "ABCDE", 0, false, "<S-Right><C-Ins><Right><Ins>", "ABCDE", 2,
     "09", "000", 0},
    {"Ctrl+Insert with nothing selected keeps the copy", "ABCDE", 0, false,
     "<S-Right><C-Ins><Right><C-Ins><Home><S-Ins>", "AABCD", 0, "09", "000", 0},
    // Keys that end the entry, and keys the table ignores.
    {"Enter", "ABC", 1, false, "<Enter>", "ABC", 1, "00", "000", 0},
    {"Esc", "AB ", 1, false, "x<Esc>", "AxB", 2, "00", "001", 0},
    {"Ctrl+Break", "ABC", 1, false, "<Break>", "ABC", 1, "00", "001", 0},
    {"PgUp", "ABC", 0, false, "<PgUp>", "ABC", 0, "00", "002", 0},
    {"PgDn", "ABC", 0, false, "<PgDn>", "ABC", 0, "00", "003", 0},
    {"Ctrl+PgUp", "ABC", 0, false, "<C-PgUp>", "ABC", 0, "00", "004", 0},
    {"Ctrl+PgDn", "ABC", 0, false, "<C-PgDn>", "ABC", 0, "00", "005", 0},
    {"grey keys read as their scan code", "ABC", 0, false, "<GreyEnd>", "ABC", 3, "09", "000", 0},
    {"ignored keys do nothing", "ABC", 1, false, "<Tab><F1><F5><A-X>\x01", "ABC", 1, "09", "000", 0},
};

INSTANTIATE_TEST_SUITE_P(Text, TextFieldCases, ::testing::ValuesIn(kTextCases),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so
                           // "Shift+Delete" becomes "Shift_Delete". Two descriptions that differ
                           // only in punctuation would give the same name, which the framework
                           // rejects.
                           std::string n;
                           // The cast in the loop is needed because isalnum is undefined for
                           // negative values, which a plain char can have.
                           for (const char* p = info.param.what; *p; ++p)
                             n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return n;
                         });

TEST(TextField, InsertTogglesTheModeAndShiftInsertLeavesIt) {
  Rig rig;
  rig.show(text_mask("AB   "));
  rig.set_overwrite(false);
  // Insert flips the keyboard's toggle when it is pressed, so later keys
  // arrive after it has been seen.
  EntryResult r = rig.run("T", "x<pause><Ins><pause>y<pause><S-Ins><pause>z");
  // x is inserted and gives "xAB  ". After Insert, y replaces the A. Shift+Insert finds an empty
  // copy buffer and must not switch back, so z replaces the B; in insert mode the result would be
  // "xyzB ".
  EXPECT_EQ(rig.content("T"), "xyz  ");
  EXPECT_EQ(r.cursor, 3);
  EXPECT_TRUE(rig.overwrite());
}

TEST(TextField, CopyBufferOutlivesEntriesAndMasksButNotFormdlg) {
  Rig rig;
  rig.show(text_mask("Konto"));
  // The field is full, so Shift+End selects up to behind its last cell and all five characters are
  // copied.
  rig.run("T", "<S-End><C-Ins>");
  rig.show(text_mask("     "));
  rig.run("T", "<S-Ins>");
  EXPECT_EQ(rig.content("T"), "Konto");

  // Longer selections keep their first 80 characters.
  rig.show(text_mask(std::string(90, 'a') + "b"));
  // Selects all 91 characters; the "b" lies beyond the first 80 and must not turn up in the paste.
  rig.run("T", "<S-End><C-Ins>");
  rig.show(text_mask(std::string(100, ' ')));
  rig.run("T", "<S-Ins>");
  EXPECT_EQ(rig.content("T"), std::string(80, 'a') + std::string(20, ' '));

  Status s;
  OptionFlags o("1110");
  // Starting the library again empties the copy buffer, so the paste below has nothing to insert.
  rig.lib.formdlg(s, o);
  rig.show(text_mask("     "));
  rig.run("T", "<S-Ins>");
  EXPECT_EQ(rig.content("T"), "     ");
}

TEST(TextField, SelectionIsShownInTheSelectionColourWhileEditing) {
  Rig rig;
  rig.show(text_mask("ABCDE"));
  std::vector<std::string> attrs;  // the field's attributes at every wait
  // Each wait adds one string of five attribute bytes, one for each cell, so attrs is the history
  // of the field's colours.
  rig.host.on_wait = [&] {
    std::string a;
    for (int i = 0; i < 5; ++i) a += static_cast<char>(rig.attr_at(kRow, kCol + i));
    attrs.push_back(a);
  };
  // The pauses make the entry wait between the keys, so that each step is seen by the hook. The
  // cursor starts at 1.
  rig.run("T", "<S-Right><pause><S-Right><pause><Left>", 1);
  // 0x30 ^ 0x88 is 0xB8, which flips the high bit of both colour halves. Exchanging the halves of
  // 0x30 gives 0x03.
  const char n = kFieldColour, s = kFieldColour ^ 0x88, cur = 0x03;  // cursor: colours exchanged
  ASSERT_GE(attrs.size(), 4u);
  // The first wait comes before any key, with the cursor alone on cell 1.
  EXPECT_EQ(attrs[0], std::string({n, cur, n, n, n}));
  // The selection runs from where it began up to the cell before the cursor; the cursor cell
  // itself is not part of it.
  EXPECT_EQ(attrs[1], std::string({n, s, cur, n, n}));
  EXPECT_EQ(attrs[2], std::string({n, s, s, cur, n}));
  // Left without Shift moves from 3 to 2 and drops the whole selection.
  EXPECT_EQ(attrs[3], std::string({n, n, cur, n, n}));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(rig.attr_at(kRow, kCol + i), kFieldColour);  // after the entry
}

TEST(TextField, HardwareCursorWithoutDirectOutput) {
  // The first option switches direct output off, so the entry shows the machine's own cursor
  // instead of drawing one.
  Rig rig("0110");
  rig.show(text_mask("ABCDE"));
  std::vector<pc::CursorPos> at;
  rig.host.on_wait = [&] {
    // Waits with a hidden cursor are skipped, so the list holds visible positions only.
    if (!rig.machine.display().cursor_shape().hidden()) at.push_back(rig.machine.display().cursor(0));
  };
  rig.run("T", "<Right><pause><End><pause><End>", 1);
  ASSERT_GE(at.size(), 3u);
  // The start offset 1 in a field at row 2, column 5 gives row 1, column 5 when counted from 0.
  EXPECT_EQ(at[0], (pc::CursorPos{kRow - 1, kCol - 1 + 1}));
  EXPECT_EQ(at[1], (pc::CursorPos{kRow - 1, kCol - 1 + 2}));
  EXPECT_EQ(at[2], (pc::CursorPos{kRow - 1, kCol - 1 + 4}));  // behind the field: on its last cell
  // The entry has to hide the cursor again when it ends.
  EXPECT_TRUE(rig.machine.display().cursor_shape().hidden());
}

TEST(TextField, NameSearch) {
  Rig rig;
  Bytes b;
  b.header(3, 60, 0x00, 0x07).text(1, 1, "Name:").button(1, 20, "B", "OK", 0).field(2, 1, "A", "xy")
      .field(2, 10, "T", "one").field(2, 20, "T", "two");
  rig.show(b);
  // With overwriting on, "!" replaces the "o" of "one", which shows directly which of the two
  // fields was edited.
  rig.set_overwrite(true);
  EntryResult r = rig.run("T", "!");
  EXPECT_EQ(rig.content("T"), "!ne");  // the first of two namesakes
  EXPECT_EQ(r.type, '1');
  Status s;
  ValueItem v;
  // No object is named in this call, so it can find the value only through the current object set
  // by the entry.
  rig.lib.fdgetvalue(s, rig.mask, v);  // the edited field is the current object
  EXPECT_EQ(v.trimmed(), "!ne");

  EXPECT_EQ(rig.entry("B").status, "02");  // buttons are not edited
  // A name found nowhere gives the same status as the button, and the type comes back blank
  // because no object was reached.
  r = rig.entry("missing");
  EXPECT_EQ(r.status, "02");
  EXPECT_EQ(r.type, ' ');
  EXPECT_EQ(r.function, "000");
  rig.lib.fdgetvalue(s, rig.mask, v);
  EXPECT_EQ(s.view(), "07");  // no current object after a failed search

  // A rig of its own, because fdend stops the library and the first one is still in use above.
  Rig stopped("1110");
  Status end;
  stopped.lib.fdend(end);
  // The mask is set directly instead of through show, since the library has already been stopped.
  stopped.mask = text_mask("abc").end().padded();
  // The field does exist in this mask, so "01" shows that the stopped library is reported ahead of
  // any search for the name.
  EXPECT_EQ(stopped.entry("T").status, "01");
}

}  // namespace
}  // namespace fd::test
