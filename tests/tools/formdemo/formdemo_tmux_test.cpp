// formdemo in a real terminal: tmux runs it in a detached 80 x 25 pane, keys
// and a mouse click go in with send-keys, the screen comes back with
// capture-pane.
#include <gtest/gtest.h>

#include "tests/support/tmux_pane.h"

namespace {

TEST(FormdemoInTmux, EditsEveryFieldAndEndsWithAltX) {
  if (!tmux_test::have_tmux()) GTEST_SKIP() << "tmux is not installed";
  tmux_test::Pane t("formdemo");
  t.start(FORMDEMO_PATH);
  ASSERT_TRUE(t.wait_for("Formular-Demo")) << t.pane();

  t.keys("-l 'Hallo Welt'");
  ASSERT_TRUE(t.wait_for("Hallo Welt")) << t.pane();
  t.keys("Enter");
  t.keys("-l 12-");
  ASSERT_TRUE(t.wait_for("-12")) << t.pane();
  t.keys("Down");
  t.keys("-l 1234,5");
  ASSERT_TRUE(t.wait_for("1.234,50")) << t.pane();
  t.keys("Up Up End BSpace");  // back in the name, Backspace behind "Hallo Welt"
  ASSERT_TRUE(t.wait_for("Hallo Wel\n")) << t.pane();

  // A click on the second radio button edits it; Space selects it.
  t.keys("-l \"$(printf '\\033[<0;21;14M\\033[<0;21;14m')\"");
  t.keys("Space");
  ASSERT_TRUE(t.wait_for("(\u263C)  EU")) << t.pane();
  EXPECT_NE(t.line(13).find("( )  Inland"), std::string::npos) << t.pane();

  t.keys("M-x");
  ASSERT_TRUE(t.wait_for("EXIT=0")) << t.pane();
}

}  // namespace
