// ueber in a real terminal: a transfer typed with send-keys, printed with F4
// into a file named by LPT1, the data files made in the directory it ran in.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/tmux_pane.h"

namespace {

TEST(UeberInTmux, ATransferTypedAndPrintedToAFile) {
  if (!tmux_test::have_tmux()) GTEST_SKIP() << "tmux is not installed";
  std::string tmpl = (std::filesystem::temp_directory_path() / "ueber-tmux-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  const std::filesystem::path dir = tmpl;

  tmux_test::Pane t("ueber");
  t.start("sh -c " + tmux_test::quote("cd " + tmux_test::quote(dir.string()) + " && LPT1=druck.txt exec " UEBER_PATH));
  ASSERT_TRUE(t.wait_for("Weiter mit TAB")) << t.pane();
  t.keys("Tab");
  ASSERT_TRUE(t.wait_for("Empfänger")) << t.pane();
  // Typed as fast as tmux sends: no key of a field is lost to the next one.
  t.keys("-l 'Hans Meier'");
  t.keys("Enter");
  t.keys("-l '123456'");
  t.keys("Enter");
  t.keys("-l '50010517Sparkasse'");
  t.keys("Enter");
  t.keys("-l 'Rechnung 4711'");
  t.keys("PageDown");
  t.keys("-l '99,5'");
  ASSERT_TRUE(t.wait_for("99,50")) << t.pane();
  t.keys("F4");
  // Keys typed while it prints are typed ahead and dropped: Alt+X waits
  // until the form is out and the print window gone again.
  std::string printed;
  for (int i = 0; i < 500 && printed.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream in(dir / "druck.txt", std::ios::binary);
    printed.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ASSERT_TRUE(t.wait_for("Betrag:            99,50")) << t.pane();
  for (int i = 0; i < 500 && t.pane().find("M A N A G E R") != std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  t.keys("M-x");
  ASSERT_TRUE(t.wait_for("EXIT=0")) << t.pane();
  EXPECT_NE(printed.find("\n\n\nHans Meier\r"), std::string::npos) << printed;
  EXPECT_NE(printed.find("123456                                      50010517\r"), std::string::npos) << printed;
  EXPECT_NE(printed.find("\nSparkasse\r"), std::string::npos) << printed;
  EXPECT_NE(printed.find("*****99,50\r"), std::string::npos) << printed;
  EXPECT_TRUE(std::filesystem::exists(dir / "BANKVERB.DAT"));
  EXPECT_TRUE(std::filesystem::exists(dir / "BANKNAME.DAT"));
  std::filesystem::remove_all(dir);
}

}  // namespace
