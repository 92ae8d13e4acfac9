#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/masks.h"
#include "formlib/library.h"
#include "platform/headless.h"

namespace fd {
namespace {

// The transfer screen as the adapter hands it over: in a 4096-byte buffer
// filled with spaces.
class UeberMask : public ::testing::Test {
 protected:
  void SetUp() override {
    auto mask = app::mask_catalogue().find("ueber");
    ASSERT_TRUE(mask);
    buffer.assign(mask->begin(), mask->end());
    buffer.resize(kMaxMaskBytes, ' ');
    OptionFlags options("1000");
    lib.formdlg(st, options);
    ASSERT_EQ(st, "00");
  }

  pc::Headless h;
  FormLibrary lib{h.m()};
  Status st;
  std::vector<uint8_t> buffer;
  const Position at{"0101"};
};

TEST_F(UeberMask, FieldSearchGoesInMaskOrder) {
  std::vector<std::string> names;
  std::string types;
  lib.fdfindstart(st);
  for (;;) {
    ObjectName name;
    ObjectType type;
    lib.fdfindnext(st, at, buffer, name, type);
    if (st != "00") break;
    names.emplace_back(name.trimmed());
    types += type[0];
  }
  EXPECT_EQ(st, "05");
  EXPECT_EQ(names, (std::vector<std::string>{"F300", "F310", "F320", "F010", "F020", "F030", "F040", "F050",
                                             "F060", "F070", "F080", "F090", "F100", "F110", "F120", "#ALT-F4",
                                             "#TAB", "#F4", "#F8", "#F10", "#ALT-F4", "#TAB", "#F4", "#F8",
                                             "#F10"}));
  EXPECT_EQ(types, "111112221111113TTTTT11111");
  ObjectName name;
  ObjectType type;
  lib.fdfindnext(st, at, buffer, name, type);
  EXPECT_EQ(st, "06");
}

TEST_F(UeberMask, ClicksOnButtonFramesAndTheAmount) {
  struct Case {
    const char *cell, *status, *name;
    char type;
  } cases[] = {
      {"2302", "00", "#F4", 'T'},      // top frame of "F4 : Drucken"
      {"2515", "00", "#F4", 'T'},      // its bottom-right corner
      {"2403", "00", "#F4", 'T'},      // the label: the button comes first
      {"2379", "00", "#TAB", 'T'},
      {"2030", "00", "F120", '3'},     // last content cell of the amount
      {"2031", "05", "", ' '},         // shown, but right of the content
      {"0722", "00", "F010", '1'},
      {"0870", "00", "F040", '2'},
  };
  for (const Case& c : cases) {
    ObjectName name;
    CursorOffset offset;
    ObjectType type;
    lib.fdtestposition(st, at, buffer, Position(c.cell), name, offset, type);
    EXPECT_EQ(st, c.status) << c.cell;
    EXPECT_EQ(name.trimmed(), c.name) << c.cell;
    EXPECT_EQ(type[0], c.type) << c.cell;
  }
}

TEST_F(UeberMask, PressedButtonIsDrawnSunkenInItsMaskColour) {
  Position where = at;
  lib.fdshowform(st, where, buffer);
  ASSERT_EQ(st, "00");
  lib.fdbutdown(st, at, buffer, ObjectName("#TAB"));
  EXPECT_EQ(st, "00");
  // Rows 23 to 25, columns 66 to 79, colour 0x70: the dark edge is now on top.
  EXPECT_EQ(h.region(22, 65, 3, 14, true),
            "┌────────────┐\n"
            "│TAB : Weiter│\n"
            "└────────────┘\n"
            "78 78 78 78 78 78 78 78 78 78 78 78 78 7F\n"
            "78 70 70 70 70 70 70 70 70 70 70 70 70 7F\n"
            "78 7F 7F 7F 7F 7F 7F 7F 7F 7F 7F 7F 7F 7F\n");
}

}  // namespace
}  // namespace fd
