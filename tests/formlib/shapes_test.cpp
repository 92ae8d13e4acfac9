// Graphic check boxes, radio buttons and the text cursor on an EGA/VGA
// character generator: the shapes loaded and put back, the font check, the
// focused images and the thin cursor of field entry.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/formlib/entry_rig.h"

namespace fd {
namespace {

using test::Bytes;
using test::Rig;

// Reads sixteen hexadecimal numbers separated by blanks as one glyph, top row first. "%x" needs
// unsigned targets, so the numbers pass through v and are narrowed to bytes; a string with fewer
// than sixteen numbers fails the expectation.
pc::Glyph hex(const char* rows) {
  pc::Glyph g{};
  unsigned v[16];
  EXPECT_EQ(std::sscanf(rows, "%x %x %x %x %x %x %x %x %x %x %x %x %x %x %x %x", &v[0], &v[1], &v[2], &v[3], &v[4],
                        &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11], &v[12], &v[13], &v[14], &v[15]),
            16);
  for (int i = 0; i < 16; ++i) g[i] = static_cast<uint8_t>(v[i]);
  return g;
}

// codes and rows run in parallel: codes[i] has to show rows[i], and the three cells stand side by
// side from left to right. The name is used in failure messages only.
struct Group {
  const char* name;
  std::array<uint8_t, 3> codes;
  std::array<const char*, 3> rows;
};

// The shapes loaded by the start, written out as the character designer drew them.
const Group kLoaded[] = {
    {"check box", {0xCA, 0xCB, 0xE5},
     {"00 00 07 04 04 04 04 04 04 04 04 04 04 07 00 00", "00 00 FF 00 00 00 00 00 00 00 00 00 00 FF 00 00",
      "00 00 E0 20 20 20 20 20 20 20 20 20 20 E0 00 00"}},
    {"half-drawn tick", {0xD6, 0xD7, 0xE7},
     {"00 00 07 04 04 04 04 04 04 04 04 05 04 07 00 00", "00 00 FF 01 03 06 0C 18 30 60 C0 80 00 FF 00 00",
      "60 E0 E0 A0 20 20 20 20 20 20 20 20 20 E0 00 00"}},
    {"check box selected", {0xCC, 0xCE, 0xE6},
     {"00 00 07 05 05 05 04 04 04 04 04 05 04 07 00 00", "00 00 FF 01 83 C6 6C 38 38 6C C6 83 01 FF 00 00",
      "60 E0 E0 A0 20 20 20 20 20 20 20 20 A0 E0 00 00"}},
    {"radio button", {0xC6, 0xC7, 0xE8},
     {"00 00 01 02 04 08 08 08 08 08 08 04 02 01 00 00", "00 7E 81 00 00 00 00 00 00 00 00 00 00 81 7E 00",
      "00 00 80 40 20 10 10 10 10 10 10 20 40 80 00 00"}},
    {"radio button selected", {0xCF, 0xD0, 0xE9},
     {"00 00 01 02 04 08 08 08 08 08 08 04 02 01 00 00", "00 7E 81 00 00 3C 7E 7E 7E 7E 3C 00 00 81 7E 00",
      "00 00 80 40 20 10 10 10 10 10 10 20 40 80 00 00"}},
};

// Unlike Group this has no codes of its own, because each focused image is loaded into the shared
// kWorkCodes when it is wanted and replaces the one before it.
struct Focused {
  WidgetShape shape;
  std::array<const char*, 3> rows;
};

// The order matters: the blink test picks the empty box as entry 0 and the ticked one as entry 2.
// The outline is two pixels thick here, for example rows 0F 0F 0C where the normal box has 00 07
// 04.
const Focused kFocused[] = {
    {WidgetShape::CheckOffFocused,
     {"00 0F 0F 0C 0C 0C 0C 0C 0C 0C 0C 0C 0C 0F 0F 00", "00 FF FF 00 00 00 00 00 00 00 00 00 00 FF FF 00",
      "00 F0 F0 30 30 30 30 30 30 30 30 30 30 F0 F0 00"}},
    {WidgetShape::CheckHalfFocused,
     {"00 0F 0F 0C 0C 0C 0C 0C 0C 0C 0C 0D 0C 0F 0F 00", "00 FF FF 01 03 06 0C 18 30 60 C0 80 00 FF FF 00",
      "60 F0 F0 B0 30 30 30 30 30 30 30 30 30 F0 F0 00"}},
    {WidgetShape::CheckOnFocused,
     {"00 0F 0F 0D 0D 0D 0C 0C 0C 0C 0C 0D 0C 0F 0F 00", "00 FF FF 01 83 C6 6C 38 38 6C C6 83 01 FF FF 00",
      "60 F0 F0 B0 30 30 30 30 30 30 30 30 B0 F0 F0 00"}},
    {WidgetShape::RadioOffFocused,
     {"00 00 01 03 06 0C 0C 0C 0C 0C 0C 06 03 01 00 00", "00 7E FF 00 00 00 00 00 00 00 00 00 00 FF 7E 00",
      "00 00 80 C0 60 30 30 30 30 30 30 60 C0 80 00 00"}},
    {WidgetShape::RadioOnFocused,
     {"00 00 01 03 06 0C 0C 0C 0C 0C 0C 06 03 01 00 00", "00 7E FF 00 00 3C 7E 7E 7E 7E 3C 00 00 FF 7E 00",
      "00 00 80 C0 60 30 30 30 30 30 30 60 C0 80 00 00"}},
};

// The text field "T" gives the tests a place to put the entry away from the widgets. "C" covers
// columns 5 to 7 of row 5, and R1 starts selected.
Bytes widget_mask() {
  Bytes m;
  m.header(10, 40, 0x40, 0x1F).colour(0x1F);
  m.field(3, 5, "T", "AB   ");
  m.check(5, 5, "C", kCheckBox, 'N');
  m.check(6, 5, "R1", kRadioButton, 'J').check(7, 5, "R2", kRadioButton, 'N');
  return m;
}

TEST(Shapes, TheStartLoadsTheWidgetShapesExactly) {
  Rig rig("1111");
  const pc::Display& d = rig.machine.display();
  for (const Group& g : kLoaded)
    for (int i = 0; i < 3; ++i) EXPECT_EQ(d.glyph(g.codes[i]), hex(g.rows[i])) << g.name << " code " << i;
  for (const Focused& f : kFocused) {
    // All focused shapes share the same three codes, so each one must be loaded right before it is
    // compared.
    rig.lib.load_work_codes(f.shape);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(d.glyph(kWorkCodes[i]), hex(f.rows[i])) << static_cast<int>(f.shape);
  }
}

// Every way out gets its own rig, because the first restore would leave nothing to check for the
// next.
TEST(Shapes, EveryWayOutPutsBackTheShapesFoundAtStart) {
  for (const char* way : {"fdend", "fd2ndend", "restart without graphics"}) {
    // The graphic start must come after the glyphs below are read, otherwise they would already be
    // the loaded shapes.
    Rig rig("1110");  // the original shapes, as a font gives them
    pc::Display& d = rig.machine.display();
    // One code for each user of the character generator: 0xCA belongs to the check box, 0xD2 to
    // the mouse pointer and 0xEA to the text cursor.
    const pc::Glyph ca = d.glyph(0xCA), d2 = d.glyph(0xD2), ea = d.glyph(0xEA);
    Status s;
    OptionFlags graphic("1111");
    rig.lib.formdlg(s, graphic);
    rig.show(widget_mask());
    rig.keys("<Right>");
    rig.entry("T", 0, "0030");  // pointer and cursor drawn into their codes meanwhile
    // Without this the comparisons below would also hold if no shape had ever been loaded.
    ASSERT_NE(d.glyph(0xCA), ca);
    if (std::string(way) == "fdend") rig.lib.fdend(s);
    else if (std::string(way) == "fd2ndend") rig.lib.fd2ndend(s);
    else {
      OptionFlags plain("1110");
      rig.lib.formdlg(s, plain);
    }
    EXPECT_EQ(d.glyph(0xCA), ca) << way;
    EXPECT_EQ(d.glyph(0xD2), d2) << way;
    EXPECT_EQ(d.glyph(0xEA), ea) << way;
  }
}

TEST(Shapes, AFontResetByAnotherProgramIsRepairedWithOneBeep) {
  Rig rig("1111");
  pc::Display& d = rig.machine.display();
  const pc::Glyph radio = d.glyph(0xCF);
  rig.show(widget_mask());
  std::array<pc::Glyph, 256> font;
  // Only the first row is set, to the code itself, and the other rows are zero. So 0xCA now begins
  // with CA where the check box begins with 00, and no widget shape survives by chance.
  for (int c = 0; c < 256; ++c) font[c] = pc::Glyph{static_cast<uint8_t>(c)};
  d.load_glyphs(font);  // a video mode change elsewhere
  // A marker that differs from the 50 expected after the entry; reading 50 then shows that the
  // mouse settings were written again.
  rig.machine.mouse().set_sensitivity(10, 10, 10);
  rig.keys("<Enter>");
  EXPECT_EQ(rig.entry("T").status, "00");
  EXPECT_EQ(rig.machine.beeps(), 1u);
  EXPECT_EQ(d.glyph(0xCF), radio);
  EXPECT_EQ(d.glyph(0xCA), hex(kLoaded[0].rows[0]));
  EXPECT_EQ(rig.machine.mouse().sensitivity_v(), 50);  // the mouse was started again

  // The beep counter runs on over both entries, so a second repair would raise it to 2.
  rig.keys("<Enter>");
  rig.entry("T");
  EXPECT_EQ(rig.machine.beeps(), 1u);  // once repaired, quiet
}

TEST(Shapes, WithoutEgaOrVgaTheTextFormsAreDrawnAndNoShapeIsTouched) {
  Rig rig("1110");
  // The adapter is taken away before formdlg asks for graphics, so the request meets a machine
  // that cannot load shapes.
  rig.machine.display().set_adapter(pc::VideoAdapter::None);
  // Each later load would change this number, so comparing it at the end covers the start, the
  // drawing and both entries.
  const uint64_t generation = rig.machine.display().glyph_generation();
  Status s;
  OptionFlags o("1111");
  rig.lib.formdlg(s, o);
  rig.show(widget_mask());
  EXPECT_EQ(rig.screen(5, 5, 3), "[ ]");
  rig.keys(" <Enter>");
  rig.entry("C");
  rig.keys("<Enter>");
  rig.entry("T");
  EXPECT_EQ(rig.screen(5, 5, 3), "[X]");
  EXPECT_EQ(rig.machine.display().glyph_generation(), generation);
}

// The graphic cursor: the character under it copied into the cursor code
// with a pattern laid over every row.
struct CursorCase {
  const char* what;
  bool overwrite;
  std::string keys;  // before the wait that is looked at
  int col;           // of the cursor cell
  uint8_t code;
  // ORed into every row of the covered character, with bit 7 as the leftmost pixel: 0xC0 is a bar
  // two pixels wide on the left, 0x81 both sides and 0x01 the rightmost pixel.
  uint8_t pattern;
  // Also fills the first and last row with 0xFF, which closes the two sides to a frame.
  bool frame;
};

TEST(TextCursor, IsABarAFrameOrALineBehindTheField) {
  const CursorCase cases[] = {
      {"bar in insert mode", false, "", 5, 0xEA, 0xC0, false},
      {"frame in overwrite mode", true, "", 5, 0xEA, 0x81, true},
      {"line behind the last position", false, "<End>", 9, 0xD6, 0x01, false},
  };
  for (const CursorCase& c : cases) {
    Rig rig("1111");
    rig.show(widget_mask());
    rig.set_overwrite(c.overwrite);
    // End goes behind the field only when the field is full. The field covers columns 5 to 9, and
    // position 5 has no cell of its own, so the line stands at the right edge of column 9.
    if (c.code == 0xD6) {
      Bytes m;
      m.header(10, 40, 0x40, 0x1F).colour(0x1F).field(3, 5, "T", "ABCDE");
      rig.show(m);
    }
    const pc::Display& d = rig.machine.display();
    const uint8_t under = rig.char_at(3, c.col);
    // Built before the entry starts, while the cell still holds its own character.
    pc::Glyph expected = d.glyph(under);
    for (auto& row : expected) row |= c.pattern;
    if (c.frame) expected.front() = expected.back() = 0xFF;
    bool looked = false;
    rig.host.on_wait = [&] {
      // The entry also waits before its keys are read, so the check is held back until the script
      // has been used up.
      if (looked || !rig.host.script_empty()) return;
      looked = true;
      EXPECT_EQ(rig.char_at(3, c.col), c.code) << c.what;
      EXPECT_EQ(d.glyph(c.code), expected) << c.what;
      EXPECT_EQ(rig.attr_at(3, c.col), 0x1F) << c.what;
    };
    rig.keys(c.keys);
    // Ten hundredths of a second is less than the blink interval of 25, so the cursor is still
    // shown when it is looked at.
    rig.entry("T", 0, "0010");
    EXPECT_TRUE(looked) << c.what;
    EXPECT_EQ(rig.char_at(3, c.col), under) << c.what;  // taken away at the end
  }
}

TEST(TextCursor, BlinksEveryQuarterSecondAndWakesOnlyForThat) {
  Rig rig("1111");
  rig.show(widget_mask());
  std::vector<uint8_t> seen;
  rig.host.on_wait = [&] { seen.push_back(rig.char_at(3, 5)); };
  // Taken here so that only the waits of the entry below are counted.
  const uint64_t waits = rig.host.waits();
  rig.entry("T", 0, "0100");  // one second alone
  // Shown, then off and on in turn every 25 hundredths.
  ASSERT_GE(seen.size(), 4u);
  EXPECT_EQ(seen[0], kCursorCode);
  EXPECT_EQ(seen[1], 'A');
  EXPECT_EQ(seen[2], kCursorCode);
  // A second holds four intervals of 25 hundredths; a loop that polled the clock would wait far
  // more often.
  EXPECT_LE(rig.host.waits() - waits, 5u);
}

TEST(FocusedWidgets, TakeTurnsWithTheNormalImageAndATickShowsFocusedAWhile) {
  Rig rig("1111");
  rig.show(widget_mask());
  const pc::Display& d = rig.machine.display();
  std::vector<std::string> seen;
  // Turns the three cells into a name. Focused images share their codes, so the glyph behind the
  // middle code has to tell them apart. An image that fits no name stays as raw characters and
  // fails the comparisons below.
  rig.host.on_wait = [&] {
    std::string s = rig.screen(5, 5, 3);
    if (s[0] == char(kWorkCodes[0]) && d.glyph(kWorkCodes[1]) == hex(kFocused[2].rows[1])) s = "on focused";
    else if (s[0] == char(kWorkCodes[0]) && d.glyph(kWorkCodes[1]) == hex(kFocused[0].rows[1])) s = "off focused";
    else if (s == std::string{char(0xCA), char(0xCB), char(0xE5)}) s = "off";
    else if (s == std::string{char(0xCC), char(0xCE), char(0xE6)}) s = "on";
    // Several waits may see the same image, so only changes are kept.
    if (seen.empty() || seen.back() != s) seen.push_back(s);
  };
  // Longer than one blink interval, so the normal image appears once before the space bar sets the
  // tick.
  rig.host.pause(30);
  rig.keys(" ");
  rig.entry("C", 0, "0040");
  // Focused and normal in turn, the new tick focused for a blink interval.
  ASSERT_GE(seen.size(), 4u);
  EXPECT_EQ(seen[0], "off focused");
  EXPECT_EQ(seen[1], "off");
  EXPECT_EQ(seen[2], "on focused");
  EXPECT_EQ(rig.screen(5, 5, 3), (std::string{char(0xCC), char(0xCE), char(0xE6)}));  // normal at the end
  EXPECT_EQ(rig.content("C"), "J");
}

TEST(FocusedWidgets, TheAnimatedTickShowsHalfDrawnWithThePointerFirst) {
  Rig rig("1111");
  rig.show(widget_mask());
  rig.keys("<Enter>");
  // fdputvalue works on the current object, and this entry makes "C" that object. The hook is set
  // afterwards so that it sees only the waits of fdputvalue.
  rig.entry("C");  // now the current object
  const pc::Display& d = rig.machine.display();
  bool looked = false;
  rig.host.on_wait = [&] {
    looked = true;
    EXPECT_EQ(rig.screen(5, 5, 3), (std::string{char(0xD6), char(0xD7), char(0xE7)}));
    EXPECT_EQ(d.glyph(0xD7), hex(kLoaded[1].rows[1]));
    EXPECT_TRUE(rig.lib.state().mouse.pointer_shown);
  };
  Status s;
  // The "$" after the "J" asks for the animated tick.
  ValueItem v("J$");
  const uint64_t start = rig.machine.ticks();
  rig.lib.fdputvalue(s, rig.mask, v);
  EXPECT_EQ(s, "00");
  // If fdputvalue never waited, the expectations inside the hook would not run and the test would
  // pass without them.
  EXPECT_TRUE(looked);
  EXPECT_GE(rig.machine.ticks() - start, 25u);
  EXPECT_EQ(rig.screen(5, 5, 3), (std::string{char(0xCC), char(0xCE), char(0xE6)}));
  EXPECT_FALSE(rig.lib.state().mouse.pointer_shown);
  EXPECT_EQ(rig.content("C"), "J");
}

}  // namespace
}  // namespace fd
