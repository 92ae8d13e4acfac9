// The standalone calculator in a real terminal: tmux runs it in a detached
// 80 x 25 pane, a calculation goes in with send-keys, the screen comes back
// with capture-pane.
#include <gtest/gtest.h>

#include "tests/support/tmux_pane.h"

namespace {

TEST(FdrechInTmux, TypedCalculationAndEscEnds) {
  if (!tmux_test::have_tmux()) GTEST_SKIP() << "tmux is not installed";
  tmux_test::Pane t("fdrech");
  t.start(FDRECH_PATH);
  ASSERT_TRUE(t.wait_for("Calculator")) << t.pane();

  t.keys("-l '12+30'");
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("42│")) << t.pane();
  t.keys("-l '/4p'");  // 42 / 4 % = 1050
  ASSERT_TRUE(t.wait_for("1050│")) << t.pane();

  t.keys("Escape");
  ASSERT_TRUE(t.wait_for("EXIT=0")) << t.pane();
  EXPECT_EQ(t.pane().find("Calculator"), std::string::npos) << t.pane();
}

}  // namespace
