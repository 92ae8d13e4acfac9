// Integer and decimal fields: the first-digit position, the shift-in from
// the right, signs, the decimal separator, the bell, and the flow between
// the integer and the decimal part.
#include <gtest/gtest.h>

#include "tests/formlib/entry_rig.h"

namespace fd::test {
namespace {

// All fields are drawn in this attribute, which lets cursor_cells() take a cell with a different
// one as the cursor.
constexpr uint8_t kColour = 0x30;
constexpr int kCol = 5;

// Every field on its own row: the row is the field's index + 2.
Bytes numeric_mask() {
  // The order of the fields must match kOrder in row_of(): a field added here needs its letter at
  // the same place there.
  Bytes b;
  b.header(12, 40, 0x00, 0x07).colour(kColour);
  // The content length sets the number of positions, so " 0" makes a field of two digits.
  b.integer(2, kCol, "D", " 0", num_flag::kBlankWhenZero);                 // a day
  b.decimal(3, kCol, "A", ',', 6, 2, "     0,00", num_flag::kGrouped);     // the amount
  // Four positions, one of them kept for the sign, which leaves room for three digits.
  b.integer(4, kCol, "S", "   0", num_flag::kSigned);
  b.integer(5, kCol, "I", "  1234", 0);
  b.decimal(6, kCol, "E", ',', 6, 2, "  1234,00", 0);
  b.integer(7, kCol, "L", "  1234", num_flag::kLeftAligned);
  b.decimal(8, kCol, "G", '.', 6, 2, "  1234.50", num_flag::kGrouped);
  b.decimal(9, kCol, "N", ',', 5, 2, "  -12,50", num_flag::kSigned);
  return b;
}

// Goes by the first letter of the name: "D" is at index 0 and gives row 2, "N" at index 7 gives
// row 9. A letter missing from kOrder gives row 1, where the mask has no field.
int row_of(std::string_view field) {
  static constexpr std::string_view kOrder = "DASIELGN";
  return static_cast<int>(kOrder.find(field[0])) + 2;
}

struct NumericCase {
  const char* what;
  const char* field;
  // Plain characters are typed as they stand, and names in angle brackets are single keys.
  const char* keys;
  const char* expect;  // content afterwards
  const char* shown;   // the screen afterwards, right-aligned
  // "00" means that a key ended the entry.
  const char* status;  // "09": still editing when the keys ran out
  // "000" unless a function key ended the entry: the table has "001" for Esc and "003" for PgDn.
  // Enter leaves "000".
  const char* function;
  // Counts refused keys. Keys that are merely ignored, such as minus in an unsigned field, do not
  // ring.
  int bells;
};

class NumericCases : public ::testing::TestWithParam<NumericCase> {};

TEST_P(NumericCases, EditsTheContent) {
  const NumericCase& c = GetParam();
  // Each case gets its own rig and a newly shown mask, so content and bell count do not carry
  // over.
  Rig rig;
  rig.show(numeric_mask());
  EntryResult r = rig.run(c.field, c.keys, 0);
  EXPECT_EQ(rig.content(c.field), c.expect);
  // The width comes from the expected text, because group separators make the display wider than
  // the content: "  1234,00" has 9 characters, "  1.234,00" has 10.
  EXPECT_EQ(rig.screen(row_of(c.field), kCol, static_cast<int>(std::string_view(c.shown).size())), c.shown);
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.function, c.function);
  EXPECT_EQ(rig.host.bells(), static_cast<uint64_t>(c.bells));
  // The expected type follows from the content: '3' for a field with a decimal separator, '2' for
  // one without.
  EXPECT_EQ(r.type, rig.content(c.field).find(',') == std::string::npos &&
                            rig.content(c.field).find('.') == std::string::npos
                        ? '2'
                        : '3');
}

// Editing starts on the first digit, and a typed digit replaces the one under the cursor or,
// behind the last, shifts in from the right. In "<End><Left><BS>9" on 1234 the cursor stands
// before the 4, Backspace removes the 3 to give 124, and 9 replaces the 4: 129. In "<Right><Del>9"
// Delete removes the 2, the cursor lands on the 3, and 134 becomes 194. A separator after two
// digits drops the rest: it ends integer field "I" with 12, while "E" goes on to its first
// decimal.
const NumericCase kNumericCases[] = {
    // A two-position day that is blank when zero.
    {"zero day is blank", "D", "", " 0", "  ", "09", "000", 0},
    {"first digit", "D", "5", " 5", " 5", "09", "000", 0},
    {"second digit shifts in", "D", "53", "53", "53", "09", "000", 0},
    {"third digit is refused", "D", "534", "53", "53", "09", "000", 1},
    {"zero typed stays zero", "D", "00", " 0", "  ", "09", "000", 0},
    // The amount: six integer positions, two decimals, grouped.
    {"amount digits", "A", "1234", "  1234,00", "  1.234,00", "09", "000", 0},
    {"amount seventh digit is refused", "A", "1234567", "123456,00", "123.456,00", "09", "000", 1},
    {"amount unsigned minus does nothing", "A", "12-", "    12,00", "     12,00", "09", "000", 0},
    {"letters are refused", "A", "1x2", "    12,00", "     12,00", "09", "000", 1},
    // Signed fields.
    {"signed takes one digit less", "S", "1234", " 123", " 123", "09", "000", 1},
    {"minus", "S", "12-", " -12", " -12", "09", "000", 0},
    {"plus", "S", "12-+", "  12", "  12", "09", "000", 0},
    {"minus then more digits", "S", "1-2", " -12", " -12", "09", "000", 0},
    {"signed decimal, plus in the decimal part", "N", "<End><Right>+", "   12,50", "   12,50", "09", "000", 0},
    {"signed decimal, minus in the decimal part", "N", "+<End><Right>-7", "  -12,70", "  -12,70", "09", "000", 0},
    // The integer part.
    {"separator blanks from the cursor and ends an integer field", "I", "<Right><Right>,", "    12", "    12",
     "00", "000", 0},
    {"Backspace at the end", "I", "<End><BS>", "   123", "   123", "09", "000", 0},
    {"Backspace keeps the cursor before the same digit", "I", "<End><Left><BS>9", "   129", "   129", "09",
     "000", 0},
    {"Delete moves onto the next digit", "I", "<Right><Del>9", "   194", "   194", "09", "000", 0},
    {"Home goes to the first digit", "I", "<End><Home>9", "  9234", "  9234", "09", "000", 0},
    {"Left stops at the first digit", "I", "<Left><Left>9", "  9234", "  9234", "09", "000", 0},
    {"a leading zero is dropped", "I", "0", "   234", "   234", "09", "000", 0},
    {"Ctrl+Home blanks before the cursor", "I", "<Right><Right><C-Home>", "    34", "    34", "09", "000", 0},
    {"Ctrl+End blanks from the cursor", "I", "<Right><C-End>5", "    15", "    15", "09", "000", 0},
    {"Right at the end ends an integer field", "I", "<End><Right>", "  1234", "  1234", "00", "000", 0},
    {"End at the end ends an integer field", "I", "<End><End>", "  1234", "  1234", "00", "000", 0},
    {"Enter", "I", "<Enter>", "  1234", "  1234", "00", "000", 0},
    {"Esc", "I", "<End>5<Esc>", " 12345", " 12345", "00", "001", 0},
    {"text keys do nothing", "I", "<C-Left><C-Right><C-BS><S-Ins><C-Ins><Up><Down>", "  1234", "  1234", "09",
     "000", 0},
    // The decimal part and the flow between the parts.
    {"separator goes to the first decimal", "E", "<Right><Right>,5", "    12,50", "    12,50", "09", "000", 0},
    {"Right at the end goes to the first decimal", "E", "<End><Right>7", "  1234,70", "  1234,70", "09", "000",
     0},
    {"End at the end goes to the last decimal", "E", "<End><End>7", "  1234,07", "  1234,07", "09", "000", 0},
    {"Left on the first decimal goes behind the integer part", "E", "<End><Right><Left>5", " 12345,00",
     " 12345,00", "09", "000", 0},
    {"Backspace on the first decimal goes behind the integer part", "E", "<End><Right><BS>5", " 12345,00",
     " 12345,00", "09", "000", 0},
    {"Backspace zeroes the decimal before", "E", "<End><Right>12<BS>3", "  1234,13", "  1234,13", "09", "000",
     0},
    {"a third decimal is refused", "E", "<End><Right>123", "  1234,12", "  1234,12", "09", "000", 1},
    {"Right stops behind the decimals", "E", "<End><Right><Right><Right><Right>5", "  1234,00", "  1234,00",
     "09", "000", 1},
    {"separator in the decimal part zeroes them", "E", "<End><Right>12,3", "  1234,30", "  1234,30", "09",
     "000", 0},
    {"Home twice goes to the first integer digit", "E", "<End><Right>9<Home><Home>5", "  5234,90",
     "  5234,90", "09", "000", 0},
    {"Delete in the decimals", "E", "<End><Right>12<Home><Del>", "  1234,20", "  1234,20", "09", "000", 0},
    {"Ctrl+Home in the decimals goes back to the start", "E", "<End><Right>12<Left><C-Home>7", "  7234,02",
     "  7234,02", "09", "000", 0},
    {"Ctrl+End in the decimals", "E", "<End><Right>12<Left><C-End>", "  1234,10", "  1234,10", "09", "000",
     0},
    {"End in the decimals", "E", "<End><Right><End>5", "  1234,00", "  1234,00", "09", "000", 1},
    {"Enter in the decimals", "E", "<End><Right>5<Enter>", "  1234,50", "  1234,50", "00", "000", 0},
    {"PgDn in the decimals", "E", "<End><Right>5<PgDn>", "  1234,50", "  1234,50", "00", "003", 0},
    {"a separator of \".\"", "G", "<Right>.5", "     1.50", "      1.50", "09", "000", 0},
    {"\",\" is no separator there", "G", ",", "  1234.50", "  1,234.50", "09", "000", 1},
};

// GoogleTest accepts letters, digits and underscores in these names and requires them to be
// unique. Two descriptions must therefore still differ once their other characters have become
// underscores.
INSTANTIATE_TEST_SUITE_P(Numeric, NumericCases, ::testing::ValuesIn(kNumericCases), [](const auto& info) {
  std::string n;
  // The cast is needed because isalnum() is undefined for negative char values.
  for (const char* p = info.param.what; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return n;
});

// Which cell of a field shows the cursor (the inverted attribute) at each wait.
std::vector<int> cursor_cells(Rig& rig, int row, int width, std::string_view field, std::string_view keys,
                              std::vector<std::string>* screens = nullptr) {
  std::vector<int> cells;
  // Called at each <pause> and once more when the keys run out, so three pauses give four entries.
  rig.host.on_wait = [&] {
    // Stays -1 when no cell is inverted. With several, the rightmost one counts, as the loop does
    // not stop early.
    int at = -1;
    for (int i = 0; i < width; ++i)
      if (rig.attr_at(row, kCol + i) != kColour) at = i;
    cells.push_back(at);
    if (screens) screens->push_back(rig.screen(row, kCol, width));
  };
  rig.run(field, keys);
  // The callback refers to local variables of this function, so it must be removed before they go
  // out of scope.
  rig.host.on_wait = nullptr;
  return cells;
}

TEST(NumericField, CursorSkipsGroupSeparators) {
  Rig rig;
  rig.show(numeric_mask());
  // "  1.234,00": first digit, behind a separator, behind the integer part,
  // first decimal, behind the decimals (shown on the last).
  std::vector<int> cells = cursor_cells(rig, row_of("E"), 9, "E", "<pause><End><pause><Right><pause><End>");
  // In "  1234,00" the first digit is cell 2, the place behind the integer part is the comma at 6,
  // and the decimals are 7 and 8.
  EXPECT_EQ(cells, (std::vector<int>{2, 6, 7, 8}));
  // Shows the mask afresh, then fills the amount in an entry of its own, so that the measured
  // entry starts on the first digit of "  1.234,00".
  rig.show(numeric_mask());
  rig.keys("1234");
  rig.entry("A", 0, "0001");
  cells = cursor_cells(rig, row_of("A"), 10, "A", "<pause><Right><pause><End><pause><Right><pause><End>");
  // Right moves from cell 2 to 4, skipping the point at 3. The comma is at 7 and the decimals at 8
  // and 9.
  EXPECT_EQ(cells, (std::vector<int>{2, 4, 7, 8, 9}));
}

TEST(NumericField, LeftAlignedWhileEditingOnly) {
  Rig rig;
  rig.show(numeric_mask());
  EXPECT_EQ(rig.screen(row_of("L"), kCol, 6), "  1234");
  std::vector<std::string> screens;
  std::vector<int> cells = cursor_cells(rig, row_of("L"), 6, "L", "<pause><End><pause><BS>", &screens);
  // Guards the indexing below. cells has the same length, since both lists grow in the same
  // callback.
  ASSERT_GE(screens.size(), 3u);
  EXPECT_EQ(screens[0], "1234  ");
  EXPECT_EQ(cells[0], 0);  // on the first digit
  EXPECT_EQ(cells[1], 4);  // behind the digits
  EXPECT_EQ(screens[2], "123   ");
  EXPECT_EQ(cells[2], 3);
  // The display is right-aligned again once the entry is over; the content stayed right-aligned
  // throughout.
  EXPECT_EQ(rig.screen(row_of("L"), kCol, 6), "   123");  // after the entry
}

TEST(NumericField, ZeroBlankFieldShowsTheCursorOnItsLastCell) {
  Rig rig;
  rig.show(numeric_mask());
  // The blank field has no digit to stand on, so the cursor takes cell 1. After the 5 it belongs
  // behind the digits, outside the two cells, and is shown on the last one again.
  std::vector<int> cells = cursor_cells(rig, row_of("D"), 2, "D", "<pause>5");
  EXPECT_EQ(cells, (std::vector<int>{1, 1}));
}

}  // namespace
}  // namespace fd::test
