// The menu bar of formdemo, run on the headless machine.
#include "tests/adapter/rig.h"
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

}  // namespace
}  // namespace adapter::test
