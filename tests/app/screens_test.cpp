// What the screens share: clicks, the calculator, help, and Alt+X everywhere.
#include <cstring>
#include <functional>

#include "adapter/adapter.h"
#include "adapter/formdlg_module.h"
#include "tests/app/rig.h"

namespace app::test {
namespace {

TEST(Mouse, AClickMovesToAFieldTheDateAndFreeSpaceAreIgnoredButtonsAreKeys) {
  struct Case {
    const char* name;
    int row, col;
    // An empty payee means that "Meier" must still lead the field with the "Z" somewhere in it;
    // the exact cell is left open.
    std::string payee, purpose;  // the two fields afterwards
  } cases[] = {
      {"another_field_is_entered_from_its_start", 17, 30, "Meier", "Z"},
      {"the_date_shown_on_top_is_ignored", 2, 70, "ZMeier", ""},
      {"free_space_keeps_the_field", 12, 40, "", ""},
      {"a_button_is_its_key", 24, 25, "Z", ""},  // "F8 : Löschen"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    p.start();
    p.type("Meier");
    p.click(c.row, c.col);
    p.type("Z");
    EXPECT_EQ(p.run(), std::nullopt);
    const std::string payee = p.trimmed(13, 22, 52);
    // F8 clears the field and the "Z" is then typed into it, so the button case expects "Z" alone
    // and takes the exact comparison below.
    if (c.payee.empty()) {
      EXPECT_EQ(payee.rfind("Meier", 0), 0u) << payee;
      EXPECT_NE(payee.find('Z'), std::string::npos) << "the entry went on in the payee name: " << payee;
    } else {
      EXPECT_EQ(payee, c.payee);
    }
    EXPECT_EQ(p.trimmed(17, 22, 52), c.purpose);
  }
}

TEST(Calculator, F6OpensAFreshCalculatorEveryTimeAndReturnsToTheField) {
  Program p;
  p.start();
  p.type("Meier");
  p.fkey(6);
  p.type("12");
  p.esc();
  p.fkey(6);  // a new one: its display starts at 0 again
  EXPECT_EQ(p.run(), std::nullopt);
  EXPECT_NE(p.h.screen_text().find("Calculator"), std::string::npos);
  // Only trailing blanks are trimmed, so the leading ones prove the 0 is right-aligned in its 21
  // cells. A calculator that kept its state would show the 12.
  EXPECT_EQ(p.trimmed(8, 25, 21), "                    0") << "the display of the calculator at its start place";

  Program q;
  q.start();
  q.type("Meier");
  q.fkey(6);
  q.esc();
  q.type("Z");
  EXPECT_EQ(q.run(), std::nullopt);
  EXPECT_EQ(q.trimmed(13, 22, 52), "ZMeier");
}

// Keeps every help block it is called with.
class FakeHelp : public pc::Module {
 public:
  // Keeps a reference, so the vector must outlive every module made with it.
  explicit FakeHelp(std::vector<adapter::HelpBlock>& calls) : calls_(calls) {}
  int call(pc::Machine&, std::span<const pc::ModuleArg> args) override {
    adapter::HelpBlock b;
    // Copies the bytes, so the record stays valid whatever the caller does with its block after
    // the call. The argument has to be at least as long as a HelpBlock.
    std::memcpy(&b, args[0].data(), sizeof b);
    calls_.push_back(b);
    return 0;
  }

 private:
  std::vector<adapter::HelpBlock>& calls_;
};

TEST(Help, F1NamesTheProgramTheScreenAndTheFieldAlsoInADialogOpenedAgain) {
  // Declared before the program, and so destroyed after it and the modules it holds.
  std::vector<adapter::HelpBlock> calls;
  Program p;
  // The factory may make a new module for a call; since all of them write to the same vector, no
  // call is lost. It is registered before run() plays the script.
  p.h.m().modules().add(adapter::kHelpModule, [&] { return std::make_unique<FakeHelp>(calls); });
  p.start();
  p.type("Meier");
  p.fkey(1);
  p.tab();     // the list
  p.fkey(1);
  p.enter();   // the dialog
  p.esc();
  p.enter();   // and once more
  // Moves to the dialog's second field, so the help must name that field and not the one the
  // dialog opens on.
  p.down();
  p.fkey(1);
  p.esc();
  p.esc();
  p.type("Z");
  EXPECT_EQ(p.run(), std::nullopt);
  // Stops the test on another count, because the loop indexes the three expected rows by call.
  ASSERT_EQ(calls.size(), 3u);
  // Screen and field for each F1: the payee name on the transfer screen, the list, which has no
  // field to name, and the second field of the dialog.
  const std::string expected[][2] = {{"ueber", "F060"}, {"ueber1", ""}, {"ueber2", "F020"}};
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].library.trimmed(), "ueberhlp.frm");
    EXPECT_EQ(calls[i].index.trimmed(), "ueberref.idd");
    EXPECT_EQ(calls[i].program.trimmed(), "UEBER");
    EXPECT_EQ(calls[i].mask_name.trimmed(), expected[i][0]) << i;
    EXPECT_EQ(calls[i].object_name.trimmed(), expected[i][1]) << i;
  }
  EXPECT_EQ(p.trimmed(13, 22, 52), "ZMeier") << "after help the entry goes on";
}

TEST(ShutDown, AltF4AndTheEndButtonEndFromEveryScreen) {
  struct Case {
    const char* name;
    std::function<void(Program&)> to_screen;
  } cases[] = {
      {"transfer", [](Program&) {}},
      {"list", [](Program& p) { p.tab(); }},
      {"payee_dialog", [](Program& p) { p.tab(); p.enter(); }},
      {"originator_dialog", [](Program& p) { p.fkey(10); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program p;
    p.start();
    // Only queues the keys that lead to the screen; Alt+F4 follows in the same script, and run()
    // plays both.
    c.to_screen(p);
    p.alt_fkey(4);
    EXPECT_EQ(p.run(), 0);
  }
  Program p;
  p.start();
  // The button is tried from the transfer screen and must end the program with the same code 0 as
  // the key.
  p.click(24, 55);  // "ALT-X : Ende"
  EXPECT_EQ(p.run(), 0);
}

}  // namespace
}  // namespace app::test
