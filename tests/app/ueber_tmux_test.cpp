// ueber in a real terminal: a transfer typed with send-keys, printed with F4
// into a file named by LPT1, the data files made in the directory it ran in.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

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

// A fresh directory with ueber started in it, in a pane of the size given.
class UeberPane : public tmux_test::Pane {
 public:
  UeberPane(const std::string& name, int cols = 80, int rows = 25, bool payees = false) : Pane(name) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "ueber-tmux-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
    dir = tmpl;
    if (payees) {
      // Entries 01 to 50 named EMPF01 to EMPF50.
      std::ofstream out(dir / "BANKVERB.DAT", std::ios::binary);
      for (int k = 1; k <= 50; ++k) out << (k < 10 ? "0" : "") << k << "EMPF" << (k < 10 ? "0" : "") << k << "\r\n";
    }
    start("sh -c " + tmux_test::quote("cd " + tmux_test::quote(dir.string()) + " && exec " UEBER_PATH), cols, rows);
  }
  ~UeberPane() { std::filesystem::remove_all(dir); }
  // Where the terminal's cursor is, "x,y" from 0, when it is shown; "hidden" otherwise.
  std::string cursor() { return format("#{?cursor_flag,#{cursor_x}#,#{cursor_y},hidden}"); }
  using Pane::poll_until;
  bool cursor_becomes(const std::string& at) {
    return poll_until([&] { return cursor() == at; });
  }
  std::filesystem::path dir;
};

// The terminal's own cursor is where the entry is, visible, so that a
// screen reader can follow it: in the payee's name (row 13, column 22 of
// the screen) and the amount, and in the payee dialog's first field.
TEST(UeberInTmux, TheTerminalsCursorStandsOnTheEntry) {
  if (!tmux_test::have_tmux()) GTEST_SKIP() << "tmux is not installed";
  UeberPane t("cursor");
  ASSERT_TRUE(t.wait_for("Weiter mit TAB")) << t.pane();
  EXPECT_EQ(t.cursor(), "hidden") << "nothing is edited on the title screen";
  t.keys("Tab");
  EXPECT_TRUE(t.cursor_becomes("21,12")) << t.cursor() << "\n" << t.pane();
  t.keys("-l abc");
  EXPECT_TRUE(t.cursor_becomes("24,12")) << t.cursor();
  t.keys("Left");
  EXPECT_TRUE(t.cursor_becomes("23,12")) << t.cursor();
  EXPECT_NE(t.line(13).find("abc"), std::string::npos) << t.pane();
  // A click into the amount (row 20, columns 22 to 31): the cursor goes there.
  t.keys("-H 1b 5b 3c 30 3b 32 38 3b 32 30 4d 1b 5b 3c 30 3b 32 38 3b 32 30 6d");
  EXPECT_TRUE(t.poll_until([&] {
    const std::string c = t.cursor();
    return c.size() > 3 && c.substr(c.size() - 3) == ",19" && std::stoi(c) >= 21 && std::stoi(c) <= 30;
  })) << t.cursor();
  // The payee list: Tab; Enter changes the entry in its dialog, whose first field is at row 8, column 22.
  t.keys("Tab");
  ASSERT_TRUE(t.wait_for("ESC : Zurück")) << t.pane();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("Bankverbindung - Ändern")) << t.pane();
  EXPECT_TRUE(t.cursor_becomes("21,7")) << t.cursor();
}

// At 60 x 20 the view follows what the user works on where no cursor is
// edited: the title's button, and the payee list's highlight to entry 50
// (Page down) and back (Page up), and four times Right, with the
// terminal's cursor on the entry.
TEST(UeberInTmux, ASmallTerminalsViewFollowsTheTitlesButtonAndThePayeeList) {
  if (!tmux_test::have_tmux()) GTEST_SKIP() << "tmux is not installed";
  UeberPane t("small", 60, 20, true);
  ASSERT_TRUE(t.wait_for("Weiter mit TAB")) << t.pane();
  t.keys("Tab");
  ASSERT_TRUE(t.wait_for("Empfänger")) << t.pane();
  t.keys("Tab");
  ASSERT_TRUE(t.wait_for("EMPF01")) << t.pane();
  EXPECT_EQ(t.pane().find("EMPF50"), std::string::npos) << "not yet in view\n" << t.pane();
  // The cursor stands on the start of the entry, which is in view.
  auto on = [&](const std::string& entry) {
    return t.poll_until([&] {
      const std::string at = t.cursor();
      if (at == "hidden") return false;
      const int x = std::stoi(at), y = std::stoi(at.substr(at.find(',') + 1));
      return t.line(y + 1).find(entry) == static_cast<std::size_t>(x);
    });
  };
  EXPECT_TRUE(on("EMPF01")) << t.cursor() << "\n" << t.pane();
  t.keys("PageDown");
  EXPECT_TRUE(on("EMPF50")) << t.cursor() << "\n" << t.pane();
  t.keys("PageUp");
  EXPECT_TRUE(on("EMPF01")) << t.cursor() << "\n" << t.pane();
  for (int i = 0; i < 4; ++i) t.keys("Right");
  EXPECT_TRUE(on("EMPF41")) << t.cursor() << "\n" << t.pane();
}

}  // namespace
