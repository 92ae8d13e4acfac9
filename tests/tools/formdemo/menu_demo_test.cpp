// formdemo and its menu bar, run on the headless machine.
#include <algorithm>

#include "tests/adapter/rig.h"
#include "tools/formdemo/formdemo.h"
#include "tools/formdemo/menu_demo.h"

namespace adapter::test {
namespace {

TEST(MenuDemo, ChosenItemsAreShownAndBeendenEndsIt) {
  Rig r;  // only its machine: the demo brings its own library and adapter
  std::string chosen;
  r.host.probe = [&](const pc::Machine&) {
    if (r.row(10).find("Taste") != std::string::npos) chosen = r.row(10).substr(15);
  };
  r.host.key(alt_letter('B'));
  r.host.key(ext(0x50));  // Down: "Einfügen"
  r.host.key(kEnter);
  r.host.pause(10);
  r.host.key(alt_letter('D'));
  r.host.key(pc::Key{0, 0x4F, 0});  // End: "Beenden"
  r.host.key(kEnter);
  EXPECT_EQ(formdemo::run_menus(r.m()), 0);
  EXPECT_EQ(chosen, "Taste 15  (#F8)");
  EXPECT_TRUE(r.host.script_empty());
}

TEST(MenuDemo, EveryCellOfATitleOpensItsMenuUnderAPlainLine) {
  // "Bearbeiten" stands at columns 12 to 21; its pull-down lists "Kopieren".
  for (int col : {11, 15, 20}) {
    SCOPED_TRACE(col);
    Rig r;
    bool opened = false;
    std::string line;
    r.host.probe = [&](const pc::Machine&) {
      if (line.empty()) line = r.row(1);
      if (r.row(2).find("Kopieren") != std::string::npos) opened = true;
    };
    r.host.click(0, col);
    r.host.key(kEsc);
    r.host.key(alt_letter('X'));
    EXPECT_EQ(formdemo::run_menus(r.m()), 0);
    EXPECT_TRUE(opened);
    std::string plain;
    for (int i = 0; i < 80; ++i) plain += "\u2500";
    EXPECT_EQ(line, plain);
  }
}

TEST(FormDemo, ColoursAreTheMasksOwnFromTheFirstCell) {
  Rig r;
  uint8_t title = 0, label = 0;
  r.host.probe = [&](const pc::Machine& m) {
    title = m.display().attr_at(0, 1, 30);  // "Formular-Demo"
    label = m.display().attr_at(0, 4, 4);   // "Name:"
  };
  r.host.key(alt_letter('X'));
  EXPECT_EQ(formdemo::run(r.m()), 0);
  EXPECT_EQ(title, 0x70);
  EXPECT_EQ(label, 0x70);
}

TEST(FormDemo, TheEndButtonLooksPressedWhileHeldAndActsOnRelease) {
  // "ALT-X : Ende" is the button at rows 18 to 20, columns 40 to 55.
  Rig r;
  std::vector<uint8_t> left_edge;  // its left edge at every wait
  r.host.probe = [&](const pc::Machine& m) { left_edge.push_back(m.display().attr_at(0, 18, 39)); };
  r.host.mouse(18, 45, 1);
  r.host.pause(50);
  r.host.mouse(18, 45, 0);
  EXPECT_EQ(formdemo::run(r.m()), 0);
  EXPECT_TRUE(r.host.script_empty()) << "ended before the release";
  ASSERT_GE(left_edge.size(), 3u);
  const uint8_t up = left_edge.front();
  EXPECT_TRUE(std::find_if(left_edge.begin(), left_edge.end(), [&](uint8_t a) { return a != up; }) !=
              left_edge.end())
      << "never drawn pressed";
}

}  // namespace
}  // namespace adapter::test
