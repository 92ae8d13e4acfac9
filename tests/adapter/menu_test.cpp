// Pull-down menus from the mask library.
#include "tests/adapter/rig.h"

namespace adapter::test {
namespace {

// The bar: titles "_datei" (hot letter D, column 3) and "_hilfe" (H, column
// 20) on row 1 of a 24 x 80 window, and the field F010 on row 5.
std::vector<uint8_t> bar() {
  return window(24, 80, 0x70)
      .text_field(1, 3, "_datei", "D")
      .text(1, 4, "atei")
      .text_field(1, 20, "_hilfe", "H")
      .text(1, 21, "ilfe")
      .text_field(5, 2, "F010", 10)
      .end();
}

std::vector<uint8_t> pulldown(std::vector<std::pair<std::string, std::string>> items) {
  auto m = window(static_cast<int>(items.size()) + 2, 14, 0x30);
  int row = 2;
  for (const auto& [name, label] : items) m.text_field(row++, 2, name, label);
  return m.end();
}

class Menu : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(write_mask_library(r.dir / "forms.frm",
                                   {{"_datei", pulldown({{"#F4", "Drucken"}, {"#ALT-X", "Ende"}})},
                                    {"_hilfe", pulldown({{"_mehr", "Mehr"}, {"#F10", "Info"}})},
                                    {"_mehr", pulldown({{"#F8", "Acht"}, {"#F9", "Neun"}})}},
                                   error))
        << error;
    r.ad().tmstartlibrary();
    r.open(1, "bar", "0101", bar());
    r.ad().object_name.set("F010");
  }
  Rig r;
};

TEST_F(Menu, ClickOnATitleOpensItsPullDownAndEnterChoosesAnItem) {
  // The pull-down of the title at 0103 lies at 0202; its items from row 3, column 3.
  std::vector<std::string> seen;
  uint8_t item_attr = 0, title_attr = 0;
  r.host.probe = [&](const pc::Machine& m) {
    if (r.row(2).find("Drucken") == std::string::npos) return;
    seen.push_back(r.row(3));
    if (seen.size() == 1) {
      item_attr = m.display().attr_at(0, 2, 2);
      title_attr = m.display().attr_at(0, 0, 2);
    }
  };
  const uint8_t title_before = r.attr(0, 2);
  r.host.click(0, 2);
  r.host.key(ext(0x50));  // Down
  r.host.key(kEnter);
  r.ad().tmentry();
  EXPECT_EQ(r.ad().key_number, "43");  // "#ALT-X"
  EXPECT_EQ(r.ad().hit_name, "#ALT-X");
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front().substr(2, 4), "Ende");
  EXPECT_EQ(item_attr, 0x0F);
  EXPECT_EQ(title_attr, 0x0F);
  EXPECT_EQ(r.row(2, 0), "");  // closed again
  EXPECT_EQ(r.row(0, 0), "  Datei            Hilfe");
  EXPECT_EQ(r.attr(0, 2), title_before);
}

TEST_F(Menu, KeysMoveChooseByLetterAndCloseTheMenu) {
  struct Case {
    std::vector<pc::Key> keys;
    const char *number, *edit;
  };
  const pc::Key down = ext(0x50), up = ext(0x48), right{0, 0x4D, 0}, left{0, 0x4B, 0};
  const pc::Key home{0, 0x47, 0}, end{0, 0x4F, 0}, page_up = ext(0x49), page_down = ext(0x51);
  const Case cases[] = {
      {{kEnter}, "11", "000"},                       // the first item: #F4
      {{up, kEnter}, "43", "000"},                   // wraps to the last
      {{down, down, kEnter}, "11", "000"},           // and round to the first
      {{end, home, kEnter}, "11", "000"},
      {{page_down, kEnter}, "43", "000"},
      {{page_down, page_up, kEnter}, "11", "000"},
      {{pc::Key{'e', 0x12, 0}}, "43", "000"},        // the letter of "Ende"
      {{right, down, kEnter}, "17", "000"},          // next title: "_hilfe", #F10
      {{left, kEnter, kEnter}, "15", "000"},         // wraps to "_hilfe", whose "_mehr" opens...
      {{right, kEnter, down, kEnter}, "16", "000"},  // ...a further menu
      {{kEsc, kEnter}, "00", "200"},                 // closed: the entry runs again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.number));
    r.host.key(alt_letter('D'));
    for (const pc::Key& k : c.keys) r.host.key(k);
    r.ad().tmentry();
    EXPECT_EQ(r.ad().key_number, c.number);
    EXPECT_EQ(r.ad().edit_code, c.edit);
    EXPECT_EQ(r.row(2, 0), "");
  }
}

TEST_F(Menu, MouseChoosesItemsSwitchesTitlesAndClosesElsewhere) {
  // Press on "_datei", then on the title "_hilfe", then on its item "Info" (row 4, column 20).
  // A hand needs longer between clicks than a redraw takes.
  r.host.click(0, 2);
  r.host.pause(20);
  r.host.click(0, 19);
  r.host.pause(20);
  r.host.click(3, 20);
  r.ad().tmentry();
  EXPECT_EQ(r.ad().key_number, "17");
  r.ad().tmentry();  // the release of the last press
  EXPECT_EQ(r.ad().key_number, "98");

  // A press outside the menu closes it; the entry starts over and sees the release.
  r.host.click(0, 2);
  r.host.pause(20);
  r.host.click(15, 60);
  r.ad().tmentry();
  EXPECT_EQ(r.ad().key_number, "98");
  EXPECT_EQ(r.row(2, 0), "");
  r.host.key(kEnter);
  r.ad().tmentry();
  EXPECT_EQ(r.ad().key_number, "00");
  EXPECT_EQ(r.ad().edit_code, "200");
  EXPECT_EQ(r.row(2, 0), "");
}

TEST_F(Menu, F1AsksForHelpOnTheCurrentItemOfItsTitle) {
  // In a menu the help program is called whether or not a help library is named.
  for (const char* library : {"ueberhlp.frm", ""}) {
    SCOPED_TRACE(library);
    HelpCalls calls;
    r.m().modules().add(kHelpModule, [&] { return std::make_unique<FakeHelp>(calls); });
    r.ad().help.library.set(library);
    r.host.key(alt_letter('D'));
    r.host.key(ext(0x50));  // Down: "#ALT-X"
    r.host.key(ext(0x3B));  // F1
    r.host.key(kEnter);     // the menu stays open after the help
    r.ad().tmentry();
    EXPECT_EQ(r.ad().key_number, "43");
    ASSERT_EQ(calls.blocks.size(), 1u);
    EXPECT_EQ(calls.blocks[0].substr(136, 12), "_datei      ");
    EXPECT_EQ(calls.blocks[0].substr(148, 22), "#ALT-X" + std::string(16, ' '));
  }
}

TEST_F(Menu, F1WithoutAHelpProgramSaysSoAndTheMenuStaysOpen) {
  const std::string message = "Programm FORMGHLP nicht gefunden.";
  bool said = false, menu_open = false;
  r.host.probe = [&](const pc::Machine&) {
    if (r.row(24).find(message) != std::string::npos) {
      said = true;
      menu_open = r.row(2).find("Drucken") != std::string::npos;
    }
  };
  r.host.key(alt_letter('D'));
  r.host.key(ext(0x3B));  // F1
  r.answer();             // the message
  r.host.key(kEnter);     // "Drucken"
  r.ad().tmentry();
  EXPECT_TRUE(said);
  EXPECT_TRUE(menu_open);
  EXPECT_EQ(r.ad().key_number, "11");  // "#F4"
  EXPECT_EQ(r.row(24).find(message), std::string::npos);
}

TEST_F(Menu, MissingPullDownIsReportedAndLeavesAnEmptyMenu) {
  std::string error;
  ASSERT_TRUE(write_mask_library(r.dir / "forms.frm", {{"andere", pulldown({{"#F4", "x"}})}}, error));
  r.ad().tmend();
  r.ad().tmstartlibrary();
  r.open(1, "bar", "0101", bar());
  r.host.key(alt_letter('H'));
  r.answer();  // the message
  r.host.key(kEnter);  // nothing to choose
  r.host.key(kEsc);
  r.host.key(kEnter);
  r.ad().tmentry();
  EXPECT_TRUE(r.shown("Maske: '_hilfe' nicht gefunden"));
  EXPECT_EQ(r.ad().key_number, "00");
  EXPECT_EQ(r.ad().edit_code, "200");
}

}  // namespace
}  // namespace adapter::test
