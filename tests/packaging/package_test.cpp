// The Debian package as a user gets it: made by CPack, without errors from
// lintian, unpacked with dpkg-deb into an empty directory, and run from
// there in a terminal: the menu entry's command starts it in the user's data
// directory, F1 finds the help files the package put beside it. With the
// README's set-up done (ueber installed into ~/.local of an empty home),
// every command of the README and of --help works as written.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/tmux_pane.h"

namespace {

namespace fs = std::filesystem;
using tmux_test::quote;
using tmux_test::shell;

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool have(const char* tool) { return !shell(std::string("command -v ") + tool).empty(); }

// The commands of the README that run ueber or man: its code blocks' lines
// and the `ueber ...` and `man ...` in its text.
std::vector<std::string> readme_commands() {
  std::vector<std::string> out;
  const auto add = [&out](const std::string& command) {
    if ((command.rfind("ueber ", 0) == 0 || command.rfind("man ", 0) == 0 ||
         command.find("| ueber ") != std::string::npos) &&
        std::find(out.begin(), out.end(), command) == out.end())
      out.push_back(command);
  };
  std::istringstream lines(read(README_PATH));
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("    ", 0) == 0) {
      add(line.substr(4));
      continue;
    }
    for (std::size_t open = line.find('`'); open != std::string::npos;) {
      const std::size_t close = line.find('`', open + 1);
      if (close == std::string::npos) break;
      add(line.substr(open + 1, close - open - 1));
      open = line.find('`', close + 1);
    }
  }
  return out;
}

// A command that answers and ends without a screen.
bool answers_at_once(const std::string& command) {
  for (const char* c : {"ueber -h", "ueber --help", "ueber -V", "ueber --version", "man ueber"})
    if (command == c) return true;
  return command.rfind("ueber --print", 0) == 0;  // prints without a screen
}

class Package : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "ueber-package-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    const std::string made = shell(std::string(CPACK_PATH) + " -G DEB --config " + CPACK_CONFIG + " -B " +
                                   quote((dir / "out").string()));
    for (const auto& e : fs::directory_iterator(dir / "out"))
      if (e.path().extension() == ".deb") deb = e.path();
    ASSERT_FALSE(deb.empty()) << made;
  }
  void TearDown() override { fs::remove_all(dir); }
  // Unpacks the package below dir/root; answers its usr folder.
  fs::path unpack() {
    const fs::path root = dir / "root";
    const std::string said = shell("dpkg-deb -x " + quote(deb.string()) + " " + quote(root.string()) + " && echo ok");
    EXPECT_EQ(said, "ok\n");
    return root / "usr";
  }
  fs::path dir, deb;
};

TEST_F(Package, LintianFindsNoErrors) {
  if (shell("command -v lintian").empty()) GTEST_SKIP() << "lintian is not installed";
  const std::string said = shell("lintian --no-tag-display-limit " + quote(deb.string()));
  std::istringstream lines(said);
  for (std::string line; std::getline(lines, line);) EXPECT_NE(line.rfind("E: ", 0), 0u) << line;
}

TEST_F(Package, UnpackedItRunsWithItsHelpInTheUsersDataDirectory) {
  const fs::path usr = unpack();
  for (const char* file : {"bin/ueber", "share/ueber/ueberhlp.frm", "share/ueber/ueberref.idd",
                           "share/man/man1/ueber.1.gz", "share/doc/ueber/copyright", "share/applications/ueber.desktop"})
    EXPECT_TRUE(fs::is_regular_file(usr / file)) << file;
  const std::string entry = read(usr / "share/applications/ueber.desktop");
  for (const char* line : {"\nExec=ueber --user-data\n", "\nTerminal=true\n", "\nCategories=Office;Finance;\n"})
    EXPECT_NE(entry.find(line), std::string::npos) << line << entry;
  // Installed, the program points to its manual page.
  EXPECT_NE(shell(quote((usr / "bin/ueber").string()) + " --help").find("Siehe auch: man ueber"), std::string::npos);

  if (!tmux_test::have_tmux()) GTEST_SKIP() << "tmux is not installed";
  fs::create_directories(dir / "leer");
  const fs::path data = dir / "xdg";
  tmux_test::Pane t("package");
  // The menu entry's command, from a directory without help files.
  t.start("sh -c " + quote("cd " + quote((dir / "leer").string()) + " && XDG_DATA_HOME=" + quote(data.string()) +
                           " exec " + quote((usr / "bin/ueber").string()) + " --user-data"));
  ASSERT_TRUE(t.wait_for("Weiter mit TAB")) << t.pane();
  t.keys("Tab");
  ASSERT_TRUE(t.wait_for("Empfänger")) << t.pane();
  t.keys("F1");
  ASSERT_TRUE(t.wait_for("Der Name des Empfängers der Überweisung")) << t.pane();
  t.keys("Escape");
  t.keys("M-x");
  ASSERT_TRUE(t.wait_for("EXIT=0")) << t.pane();
  EXPECT_TRUE(fs::is_regular_file(data / "ueber/BANKVERB.DAT"));
  EXPECT_TRUE(fs::is_regular_file(data / "ueber/BANKNAME.DAT"));
  EXPECT_FALSE(fs::exists(dir / "leer/BANKVERB.DAT"));
}

// What the README's set-up leaves: ueber installed into ~/.local, as
// scripts/run.sh does it, in an empty home whose ~/.local/bin is on the PATH.
TEST(Readme, TheCommandsOfTheReadmeAndOfHelpWorkAsWritten) {
  if (!tmux_test::have_tmux()) GTEST_SKIP() << "tmux is not installed";
  std::string tmpl = (fs::temp_directory_path() / "ueber-readme-XXXXXX").string();
  ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
  const fs::path dir = tmpl;
  struct Cleanup {
    fs::path d;
    ~Cleanup() { fs::remove_all(d); }
  } cleanup{dir};
  const fs::path home = dir / "home", work = dir / "work";
  fs::create_directories(work);
  const std::string installed = shell(std::string(CMAKE_PATH) + " --install " + quote(BUILD_DIR) + " --prefix " +
                                      quote((home / ".local").string()) + " 2>&1 && echo ok");
  ASSERT_NE(installed.find("ok\n"), std::string::npos) << installed;
  // man finds the page from the PATH alone, as it does after a login.
  const std::string env = "cd " + quote(work.string()) + " && export HOME=" + quote(home.string()) +
                          " && export PATH=\"$HOME/.local/bin:$PATH\" && unset MANPATH UEBER_DIR LPT1 XDG_DATA_HOME && ";
  std::vector<std::string> commands = readme_commands();
  ASSERT_GE(commands.size(), 4u);
  // What --help shows: its options and the manual page it points to.
  commands.insert(commands.end(), {"ueber -h", "ueber --help", "ueber -V", "ueber --version"});
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    if (command.find("--window") != std::string::npos) {
      // A real window on a virtual display, ended as a user would.
      ASSERT_TRUE(have("Xvfb") && have("xdotool")) << "scripts/deps.sh installs xvfb and xdotool";
      const fs::path number = dir / "display", rc = dir / "rc";
      const std::string pid = shell("Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>" +
                                    quote(number.string()) + " >/dev/null 2>&1 & echo $!");
      std::string display;
      for (int i = 0; i < 500 && display.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        display = read(number);
        if (!display.empty() && display.back() != '\n') display.clear();
      }
      ASSERT_FALSE(display.empty()) << "Xvfb gave no display";
      display.pop_back();
      shell("(" + env + "DISPLAY=:" + display + " timeout 60 sh -c " + quote(command) + " </dev/null >/dev/null; echo $? >" +
            quote(rc.string()) + ") >/dev/null 2>&1 &");
      shell("DISPLAY=:" + display + " timeout 30 xdotool search --sync --name '^UEBER$' windowfocus --sync key --delay 200 Tab alt+x");
      std::string code;
      for (int i = 0; i < 1500 && code.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        code = read(rc);
      }
      shell("kill " + pid);
      EXPECT_EQ(code, "0\n");
    } else if (command.find("--screenshot") != std::string::npos || answers_at_once(command)) {
      const std::string said = shell("sh -c " + quote(env + "timeout 60 sh -c " + quote(command) + " </dev/null; echo EXIT=$?"));
      EXPECT_NE(said.find("EXIT=0\n"), std::string::npos) << said;
      if (command.rfind("man ", 0) == 0) {
        EXPECT_NE(said.find("BERSICHT"), std::string::npos) << said;
      }
      const std::size_t shot = command.find("--screenshot ");
      if (shot != std::string::npos) {
        const std::string png = command.substr(shot + 13, command.find(' ', shot + 13) - shot - 13);
        EXPECT_TRUE(fs::is_regular_file(work / png)) << png;
      }
    } else {
      // Interactive: in a terminal, on to the transfer screen and out again.
      tmux_test::Pane t("readme");
      t.start("sh -c " + quote(env + command));
      ASSERT_TRUE(t.wait_for("Weiter mit TAB")) << t.pane();
      t.keys("Tab");
      ASSERT_TRUE(t.wait_for("Empfänger")) << t.pane();
      t.keys("M-x");
      EXPECT_TRUE(t.wait_for("EXIT=0")) << t.pane();
    }
  }
}

}  // namespace
