/*
 * Drives the transfer screen with keys and checks where the cursor ends up, what F8 clears and how
 * a typed date reaches the printout. The cursor starts in the payee name, field 6; a letter typed
 * last shows on the screen where it stands after the other keys.
 */
#include <functional>

#include "tests/app/rig.h"

namespace app::test {
namespace {

// The text fields of the transfer screen: field number, row, column, width.
struct TextField {
  int nn, row, col, width;
};
constexpr TextField kTextFields[] = {{1, 7, 22, 52},   {2, 8, 22, 10},   {6, 13, 22, 52}, {7, 14, 22, 10},
                                     {8, 14, 66, 8},   {9, 15, 22, 52},  {10, 17, 22, 52}, {11, 18, 22, 52}};

// The text field whose first cell shows `mark`, 0 for none.
int field_marked(const Program& p, std::string_view mark) {
  // Only the first cell of each field is compared and the first match wins, so the mark must not
  // begin the text of another field.
  for (const TextField& f : kTextFields)
    if (p.text(f.row, f.col, 1) == mark) return f.nn;
  return 0;
}

TEST(TransferScreen, FieldNavigationWrapsAroundAndOtherKeysDoNothing) {
  struct Case {
    const char* name;
    std::function<void(Program&)> keys;
    // Fields 3 to 5 and 12 are missing from the table above but the cursor still visits them.
    // Seven ups from field 6 go 5, 4, 3, 2, 1, 12, 11; seven downs go 7 to 12 and then 1.
    int field;
  } cases[] = {
      {"up_to_the_top_and_around", [](Program& p) { for (int i = 0; i < 7; ++i) p.up(); }, 11},
      {"down_to_the_end_and_around", [](Program& p) { for (int i = 0; i < 7; ++i) p.down(); }, 1},
      {"enter_to_the_end_and_around", [](Program& p) { for (int i = 0; i < 7; ++i) p.enter(); }, 1},
      {"page_up", [](Program& p) { p.page_up(); }, 1},
      {"page_down_then_down", [](Program& p) { p.page_down(); p.down(); }, 1},
      {"esc", [](Program& p) { p.esc(); }, 6},
      {"keys_without_action",
       [](Program& p) {
         p.key(0, 0x0F, pc::shift::kLeftShift);  // Shift+Tab
         for (int f : {7, 9, 11, 12}) p.fkey(f);  // F3 switches the form, F5 shows the preview
         p.alt('Q');
       },
       6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    p.start();
    c.keys(p);
    p.type("Z");
    EXPECT_EQ(p.run(), std::nullopt);
    EXPECT_EQ(field_marked(p, "Z"), c.field);
  }
}

TEST(TransferScreen, F8ClearsThePayeeSideOnlyAndGoesToThePayeeName) {
  Program p;
  p.write("BANKNAME.DAT", "Erika Mustermann\r\n");
  p.start();
  p.type("Meier");
  p.enter();
  p.type("4711");
  // Five steps lead from the payee account, field 7, to the amount, field 12.
  for (int i = 0; i < 5; ++i) p.enter();
  p.type("99");
  p.fkey(8);
  p.type("Z");
  EXPECT_EQ(p.run(), std::nullopt);
  EXPECT_EQ(p.trimmed(13, 22, 52), "Z");
  EXPECT_EQ(p.trimmed(14, 22, 10), "");
  EXPECT_EQ(p.text(20, 22, 10), "      0,00");
  EXPECT_EQ(p.trimmed(7, 22, 52), "Erika Mustermann");
  EXPECT_EQ(p.text(8, 66, 8), "24.12.26");
}

TEST(TransferScreen, DatesAreTakenAsTyped) {
  Program p;
  p.start();
  for (int i = 0; i < 3; ++i) p.up();  // the day
  // Day 45 and month 13 must reach the paper unchanged; the year remains the one preset at the
  // start.
  p.type("45");
  p.enter();
  p.type("13");
  p.fkey(4);
  EXPECT_EQ(p.run(), std::nullopt);
  EXPECT_NE(p.printed().find("45.13.2026"), std::string::npos) << p.printed();
}

}  // namespace
}  // namespace app::test
