#include <gtest/gtest.h>

#include "fixture.h"

namespace fd {
namespace {

using test::Bytes;

class Values : public test::LibraryTest {
 protected:
  void SetUp() override {
    start("1110");
    Bytes m;
    m.header(10, 60, 0x40, 0x1F)
        .colour(0x30)
        .field(1, 1, "T10", "0123456789")                            // 0
        .integer(2, 1, "I4", "   0", 0x01)                           // 1
        .decimal(3, 1, "D2", ',', 6, 2, "     0,00", 0x40)           // 2
        .check(4, 1, "C", kCheckBox, 'N')                            // 3
        .colour(0x4E)
        .check(5, 1, "R1", kRadioButton, 'J')                        // 4
        .check(5, 5, "R2", kRadioButton, 'N')                        // 5
        .button(6, 1, "B", "Label", 0)                               // 6
        .field(9, 1, "T90", std::string(90, '.'))                    // 7
        .decimal(4, 10, "D17", '.', 2, 17, "12." + std::string(17, '9'), 0)  // 8
        .end();
    mask = m.padded();
    ASSERT_EQ(show(mask, "0101"), "00");
  }
  std::string put(int object, const std::string& value) {
    make_current(mask, object);
    Status s;
    lib.fdputvalue(s, mask, ValueItem(value));
    return s.str();
  }
  std::string get(int object, ValueItem& v) {
    make_current(mask, object);
    Status s;
    lib.fdgetvalue(s, mask, v);
    return s.str();
  }
  std::string content(int object) {
    make_current(mask, object);
    const Record& r = lib.state().current.record;
    return std::string(mask.begin() + r.content_at, mask.begin() + r.content_at + r.content_len);
  }
  std::vector<uint8_t> mask;
};

TEST_F(Values, TextFieldsAndButtons) {
  ASSERT_EQ(put(0, "ABC"), "00");
  EXPECT_EQ(content(0), "ABC       ");
  EXPECT_EQ(h.row_text(0).substr(0, 10), "0123456789");  // nothing drawn

  ValueItem v("garbage everywhere");
  ASSERT_EQ(get(0, v), "00");
  EXPECT_EQ(v, "ABC");

  ASSERT_EQ(put(6, "Druck"), "00");
  EXPECT_EQ(content(6), "Druck");

  // A field longer than the item: positions beyond 80 become spaces.
  ASSERT_EQ(put(7, std::string(80, 'w')), "00");
  EXPECT_EQ(content(7), std::string(80, 'w') + std::string(10, ' '));
  ASSERT_EQ(get(7, v), "00");
  EXPECT_EQ(v.view(), std::string(80, 'w'));
}

TEST_F(Values, IntegerFields) {
  ASSERT_EQ(put(1, "-000000000000000012"), "00");
  EXPECT_EQ(content(1), " -12");
  ValueItem v;
  v.set("???????????????????rest stays");
  ASSERT_EQ(get(1, v), "00");
  EXPECT_EQ(v.view().substr(0, 19), "-000000000000000012");
  EXPECT_EQ(v.view().substr(19, 10), "rest stays");

  ASSERT_EQ(put(1, "+000000000000001234"), "00");  // more digits than the field has room for beside the sign
  EXPECT_EQ(content(1), "+234");
  ASSERT_EQ(get(1, v), "00");
  EXPECT_EQ(v.view().substr(0, 19), "+000000000000000234");

  ASSERT_EQ(put(1, "+000000000000000000"), "00");
  EXPECT_EQ(content(1), "   0");
}

TEST_F(Values, DecimalFields) {
  ASSERT_EQ(put(2, "+000000000000001234" + std::string("5")), "00");
  EXPECT_EQ(content(2), "  1234,50");
  ValueItem v;
  ASSERT_EQ(get(2, v), "00");
  EXPECT_EQ(v.view().substr(0, 34), "+000000000000001234" "500000000000000");

  ASSERT_EQ(put(2, "+000000000000000007" + std::string("0 9")), "00");
  EXPECT_EQ(content(2), "     7,00");  // spaces among the decimals become "0"

  // More than 15 decimal places: the rest become "0" and only 15 come back.
  ASSERT_EQ(put(8, "-000000000000000003" + std::string(15, '1')), "00");
  EXPECT_EQ(content(8), "-3." + std::string(15, '1') + "00");
  ASSERT_EQ(get(8, v), "00");
  EXPECT_EQ(v.view().substr(0, 34), "-000000000000000003" + std::string(15, '1'));
}

TEST_F(Values, CheckBoxes) {
  ASSERT_EQ(put(3, "J"), "00");
  EXPECT_EQ(mask[lib.state().current.record.state_at], 'J');
  ValueItem v("xxxxxxxx");
  ASSERT_EQ(get(3, v), "00");
  EXPECT_EQ(v, "J");
  ASSERT_EQ(put(3, "x"), "00");
  EXPECT_EQ(get(3, v), "00");
  EXPECT_EQ(v, "N");
  // "J$" selects too; the animation needs graphic characters.
  ASSERT_EQ(put(3, "J$"), "00");
  EXPECT_EQ(get(3, v), "00");
  EXPECT_EQ(v, "J");
}

TEST_F(Values, RadioButtonsFormOneGroup) {
  // R1 is selected and drawn; selecting R2 clears it and redraws it at once.
  EXPECT_EQ(ch(5, 2), 0x0F);
  Colour c = 0x70;
  Status s;
  lib.fdsetcolor(s, c);
  ASSERT_EQ(put(5, "J"), "00");
  EXPECT_EQ(content(4).substr(1, 1), "N");
  EXPECT_EQ(content(5).substr(1, 1), "J");
  EXPECT_EQ(ch(5, 2), ' ');
  EXPECT_EQ(at(5, 2), 0x4E);   // in the colour its mask gives it
  EXPECT_EQ(ch(5, 6), ' ');    // the newly selected one is left to the caller to draw
  EXPECT_EQ(lib.state().colour, 0x70);

  ASSERT_EQ(put(5, "N"), "00");  // "N" on a selected radio button changes nothing
  EXPECT_EQ(content(5).substr(1, 1), "J");
}

TEST_F(Values, WithoutACurrentObject) {
  ValueItem v;
  Status s;
  lib.fdputvalue(s, mask, v);
  EXPECT_EQ(s, "07");
  lib.fdgetvalue(s, mask, v);
  EXPECT_EQ(s, "07");

  // The current object names a record of another mask: no object there.
  make_current(mask, 7);
  std::vector<uint8_t> other(40, ' ');
  lib.fdputvalue(s, other, v);
  EXPECT_EQ(s, "07");
  lib.fdshowfield(s, other);
  EXPECT_EQ(s, "07");
}

}  // namespace
}  // namespace fd

namespace fd {
namespace {

class CheckBoxAnimation : public test::LibraryTest {};

TEST_F(CheckBoxAnimation, HalfDrawnTickThenSelectedWithGraphicCharacters) {
  h.m().display().set_adapter(pc::VideoAdapter::Vga);
  start("1111");
  ASSERT_TRUE(lib.state().graphics_in_use);
  Bytes m;
  m.header(3, 10, 0x00, 0x07).colour(0x70).check(2, 2, "C", kCheckBox, 'N').end();
  auto mask = m.padded();
  ASSERT_EQ(show(mask, "0101"), "00");
  make_current(mask, 0);
  uint64_t before = h.m().ticks();
  Status s;
  lib.fdputvalue(s, mask, ValueItem("J$"));
  EXPECT_EQ(s, "00");
  EXPECT_GE(h.m().ticks() - before, 25u);  // the pause between the two drawings
  EXPECT_EQ(mask[lib.state().current.record.state_at], 'J');
  EXPECT_EQ(ch(2, 2), 0xCC);  // drawn selected at the end
  EXPECT_EQ(ch(2, 4), 0xE6);
  EXPECT_EQ(h.m().display().glyph(0xD6), widget_glyphs(WidgetShape::CheckHalf)[0]);

  // Already selected, or "J$" with more after it: no animation.
  before = h.m().ticks();
  lib.fdputvalue(s, mask, ValueItem("J$"));
  lib.fdputvalue(s, mask, ValueItem("J$x"));
  EXPECT_EQ(h.m().ticks(), before);
}

}  // namespace
}  // namespace fd
