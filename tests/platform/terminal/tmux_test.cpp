// keycheck in a real terminal: tmux runs it in a detached 80 x 25 pane,
// keys go in with send-keys, the screen comes back with capture-pane, and
// after every way out the terminal must be as the shell left it.
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/tmux_pane.h"

namespace {

using tmux_test::quote;
using tmux_test::shell;

// The process whose parent is `parent` (the program under the pane's shell).
pid_t child_of(pid_t parent) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    std::size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    char state;
    pid_t ppid;
    if (rest >> state >> ppid && ppid == parent) return std::stoi(entry.path().filename().string());
  }
  return -1;
}

char process_state(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  std::size_t close = line.rfind(')');
  return close == std::string::npos || close + 2 >= line.size() ? '?' : line[close + 2];
}

class Tmux : public tmux_test::Pane {
 public:
  explicit Tmux(const std::string& name) : Pane("term-" + name) {}
  using Pane::poll_until;

  // A program started from an interactive shell in the pane (job control
  // as a user has it); afterwards its exit code and the terminal modes show.
  void start(const std::string& path, const std::string& args, const std::string& env, const std::string& ready,
             int cols = 80, int rows = 25) {
    run("new-session -d -x " + std::to_string(cols) + " -y " + std::to_string(rows) + " -s t " +
        quote("env PS1='$ ' bash --norc --noprofile -i"));
    ASSERT_TRUE(wait_for("$")) << pane();
    std::string cmd = "env LC_ALL=C.UTF-8 " + env + " " + path + args + "; echo EXIT=$?; stty -a";
    keys("-l " + quote(cmd));
    keys("Enter");
    ASSERT_TRUE(wait_for(ready)) << pane();
    shell_pid_ = std::stoi(format("#{pane_pid}"));
    pid_t pid = child_of(shell_pid_);
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    ASSERT_EQ(name, std::filesystem::path(path).filename().string().substr(0, 15));
    program_pid_ = pid;
  }
  void start_keycheck(const std::string& env = "TERM=tmux-256color") {
    start(KEYCHECK_PATH, "", env, "Taste: (noch keine)");
  }

  // The program ended and the terminal is back as the shell expects it.
  void expect_restored(const std::string& exit_line) {
    ASSERT_TRUE(wait_for("opost")) << pane();  // stty has run
    std::string screen = pane();
    EXPECT_NE(screen.find(exit_line), std::string::npos) << screen;
    std::istringstream words(screen);
    std::set<std::string> modes{std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
    for (const char* mode : {"icanon", "echo", "isig", "icrnl", "opost"})
      EXPECT_TRUE(modes.count(mode)) << "stty lacks " << mode << "\n" << screen;
    EXPECT_EQ(format("#{alternate_on}#{mouse_any_flag}#{mouse_sgr_flag}#{cursor_flag}"), "0001");
  }

  pid_t program() const { return program_pid_; }
  // Never a broadcast: only the program found under the pane's shell.
  bool signal_program(int sig) const { return program_pid_ > 1 && kill(program_pid_, sig) == 0; }

 private:
  pid_t shell_pid_ = -1;
  pid_t program_pid_ = -1;
};

TEST(KeycheckInTmux, ShowsKeysAndMouseThenAltXRestoresTheTerminal) {
  Tmux tmux("keys");
  ASSERT_NO_FATAL_FAILURE(tmux.start_keycheck());
  EXPECT_EQ(tmux.format("#{alternate_on}#{mouse_sgr_flag}#{mouse_button_flag}"), "111");

  struct Case {
    std::string keys;
    std::string shown;
  } cases[] = {
      {"A", "char=41 scan=1E shift=02 (Shift links)"},
      {"F1", "char=00 scan=3B shift=00 (keine)"},
      {"Up", "char=E0 scan=48"},
      {"C-Left", "char=E0 scan=73 shift=04 (Strg)"},
      {"C-c", "char=00 scan=00 shift=04 (Strg)"},  // Ctrl+Break, not a signal
      {"-l ä", "char=84"},
      {"-H 1b 5b 3c 32 3b 31 31 3b 36 4d", "mouse=0611 buttons=2 (rechts)"},  // SGR report: right button at 11, 6
  };
  for (const Case& c : cases) {
    tmux.keys(c.keys);
    EXPECT_TRUE(tmux.wait_for(c.shown)) << c.keys << "\n" << tmux.pane();
  }

  tmux.keys("M-x");
  tmux.expect_restored("EXIT=0");
}

TEST(KeycheckInTmux, SignalsFromOutsideRestoreTheTerminal) {
  struct Case {
    int sig;
    std::string exit_line;
  } cases[] = {
      {SIGTERM, "EXIT=143"},
      {SIGHUP, "EXIT=129"},
      {SIGINT, "EXIT=130"},
      {SIGABRT, "EXIT=134"},  // re-raised: the process dies by the signal
#if !defined(__SANITIZE_ADDRESS__)
      {SIGSEGV, "EXIT=139"},  // the sanitizer reports a segmentation fault its own way
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(strsignal(c.sig));
    Tmux tmux("sig" + std::to_string(c.sig));
    ASSERT_NO_FATAL_FAILURE(tmux.start_keycheck());
    ASSERT_TRUE(tmux.signal_program(c.sig));
    tmux.expect_restored(c.exit_line);
  }
}

TEST(TerminalInTmux, EveryWayOutOfAProgramRestoresTheTerminal) {
  struct Case {
    std::string how;
    std::string exit_line;
  } cases[] = {
      {"return", "EXIT=5"},
      {"end", "EXIT=7"},          // the run-time's end of program
      {"exit", "EXIT=3"},         // exit() from inside the program
      {"throw", "EXIT=1"},        // an exception nobody caught
      {"terminate", "EXIT=134"},  // std::terminate, then abort
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Tmux tmux("way-" + c.how);
    ASSERT_NO_FATAL_FAILURE(tmux.start(EXIT_PATHS_PATH, " " + c.how, "TERM=tmux-256color", "bereit"));
    EXPECT_EQ(tmux.format("#{alternate_on}#{mouse_sgr_flag}"), "11");
    tmux.keys("Enter");
    tmux.expect_restored(c.exit_line);
  }
}

TEST(KeycheckInTmux, ATooSmallWindowShowsAMessageAndKeepsTheProgram) {
  Tmux tmux("resize");
  ASSERT_NO_FATAL_FAILURE(tmux.start_keycheck());
  tmux.keys("B");
  ASSERT_TRUE(tmux.wait_for("char=42 scan=30"));

  tmux.keys("-H 1b 5b 3c 30 3b 31 31 3b 36 4d");  // left press at 11, 6
  ASSERT_TRUE(tmux.wait_for("mouse=0611 buttons=1")) << tmux.pane();

  tmux.run("resize-window -t t -x 39 -y 20");
  EXPECT_TRUE(tmux.wait_for("Das Fenster ist zu klein")) << tmux.pane();
  EXPECT_TRUE(tmux.wait_for("(jetzt 39 x")) << tmux.pane();
  tmux.keys("F1");  // refused while the program cannot be seen
  tmux.keys("-H 1b 5b 3c 30 3b 31 31 3b 36 6d");  // the release still counts

  tmux.run("resize-window -t t -x 100 -y 30");
  ASSERT_TRUE(tmux.wait_for("char=42 scan=30")) << tmux.pane();
  EXPECT_TRUE(tmux.wait_for("mouse=0611 buttons=0")) << "no button left held\n" << tmux.pane();
  std::string screen = tmux.pane();
  EXPECT_EQ(screen.find("zu klein"), std::string::npos);
  EXPECT_EQ(screen.rfind(" Tastenprüfung", 0), 0u) << "drawn at the top left\n" << screen;

  tmux.keys("M-x");
  tmux.expect_restored("EXIT=0");
}

// Column of byte offset `at` in a UTF-8 line.
int column_of(const std::string& line, std::size_t at) {
  int col = 0;
  for (std::size_t i = 0; i < at && i < line.size(); ++i)
    if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++col;
  return col;
}

std::string hex_bytes(const std::string& s) {
  std::string out;
  char buf[4];
  for (unsigned char c : s) {
    std::snprintf(buf, sizeof buf, "%02x ", c);
    out += buf;
  }
  return out;
}

bool has_marker(const std::string& screen) {
  for (const char* m : {"▲", "▼", "◄", "►"})
    if (screen.find(m) != std::string::npos) return true;
  return false;
}

struct Size {
  int cols, rows;
};

class WindowInTmux : public ::testing::TestWithParam<Size> {};

TEST_P(WindowInTmux, FollowsTheCursorAndTheMessageLineAndMapsClicks) {
  const Size size = GetParam();
  Tmux tmux("window");
  ASSERT_NO_FATAL_FAILURE(tmux.start(WINDOW_PROBE_PATH, "", "TERM=tmux-256color", "Mitte:", size.cols, size.rows));
  EXPECT_TRUE(has_marker(tmux.pane())) << "the cut edges are marked\n" << tmux.pane();

  // Typing on row 12, on row 25 and on row 1 stays in view.
  for (const char* typed : {"mitte", "unten", "oben"}) {
    if (std::string(typed) != "mitte") tmux.keys("Tab");
    tmux.keys(std::string("-l ") + typed);
    EXPECT_TRUE(tmux.wait_for(typed)) << typed << "\n" << tmux.pane();
  }
  EXPECT_TRUE(tmux.wait_for("Oben:")) << tmux.pane();

  // A click on the third letter of a field puts the cursor there: Delete takes that letter.
  tmux.keys("Tab");
  ASSERT_TRUE(tmux.wait_for("Klick: abcdefgh")) << tmux.pane();
  int row = 0, col = -1;
  for (; row < size.rows; ++row) {
    std::string line = tmux.line(row + 1);
    if (std::size_t at = line.find("Klick: "); at != std::string::npos) {
      col = column_of(line, at) + 9;
      break;
    }
  }
  ASSERT_GE(col, 0) << tmux.pane();
  std::string where = std::to_string(col + 1) + ";" + std::to_string(row + 1);
  tmux.keys("-H " + hex_bytes("\x1b[<0;" + where + "M\x1b[<0;" + where + "m"));
  tmux.keys("DC");
  EXPECT_TRUE(tmux.wait_for("Klick: abdefgh")) << tmux.pane();

  // A message on row 25 shows in the last row.
  tmux.keys("F2");
  EXPECT_TRUE(tmux.poll_until([&] { return tmux.line(size.rows).find("Hinweis: eine Nachricht") != std::string::npos; }))
      << tmux.pane();

  // Large enough again: the whole screen, as the program has it.
  tmux.run("resize-window -t t -x 80 -y 25");
  EXPECT_TRUE(tmux.poll_until([&] {
    return tmux.line(1).find("oben") != std::string::npos && tmux.line(12).find("mitte") != std::string::npos &&
           tmux.line(25).find("Hinweis") != std::string::npos && tmux.line(25).find("unten") != std::string::npos;
  })) << tmux.pane();
  EXPECT_FALSE(has_marker(tmux.pane())) << tmux.pane();

  tmux.keys("M-x");
  tmux.expect_restored("EXIT=0");
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowInTmux, ::testing::Values(Size{80, 24}, Size{79, 25}, Size{40, 10}),
                         [](const auto& info) {
                           return std::to_string(info.param.cols) + "x" + std::to_string(info.param.rows);
                         });

TEST(TerminalInTmux, BelowTheSmallestWindowTheMessageSaysHowToGoOnAndAltXEnds) {
  Tmux tmux("tiny");
  ASSERT_NO_FATAL_FAILURE(tmux.start(WINDOW_PROBE_PATH, "", "TERM=tmux-256color", "Mitte:"));
  tmux.run("resize-window -t t -x 39 -y 40");  // tall enough for stty's report afterwards
  EXPECT_TRUE(tmux.wait_for("vergrößern")) << tmux.pane();
  EXPECT_TRUE(tmux.wait_for("beendet")) << tmux.pane();
  tmux.keys("M-x");
  tmux.expect_restored("EXIT=0");
}

TEST(KeycheckInTmux, CtrlZSuspendsToTheShellAndFgRepaints) {
  Tmux tmux("suspend");
  ASSERT_NO_FATAL_FAILURE(tmux.start_keycheck());
  tmux.keys("A");
  ASSERT_TRUE(tmux.wait_for("char=41 scan=1E"));
  tmux.keys("C-z");
  // The shell reports the stopped job and finds its terminal as it left it.
  tmux.expect_restored("EXIT=148");
  EXPECT_EQ(process_state(tmux.program()), 'T');

  tmux.keys("-l " + quote("clear; fg; echo EXIT=$?; stty -a"));
  tmux.keys("Enter");
  EXPECT_TRUE(tmux.wait_for("char=41 scan=1E")) << "repainted with its state\n" << tmux.pane();
  EXPECT_EQ(tmux.format("#{alternate_on}#{mouse_sgr_flag}"), "11");
  tmux.keys("F5");
  EXPECT_TRUE(tmux.wait_for("char=00 scan=3F")) << tmux.pane();
  tmux.keys("M-x");
  tmux.expect_restored("EXIT=0");
}

// The attributes in force where `text` starts in a line of capture-pane -e,
// as "fg=N bg=N bold rev" (colours as SGR numbers, default absent).
std::string attributes_at(const std::string& screen, const std::string& text) {
  std::size_t end = screen.find(text);
  if (end == std::string::npos) return "(not found)";
  std::size_t start = screen.rfind('\n', end);
  start = start == std::string::npos ? 0 : start + 1;
  int fg = 0, bg = 0;
  bool bold = false, rev = false;
  for (std::size_t i = start; i < end; ++i) {
    if (screen[i] != '\x1b' || i + 1 >= end || screen[i + 1] != '[') continue;
    std::size_t m = screen.find('m', i);
    std::string params = screen.substr(i + 2, m - i - 2);
    std::istringstream in(params);
    std::string p;
    if (params.empty()) fg = bg = 0, bold = rev = false;
    while (std::getline(in, p, ';')) {
      int n = p.empty() ? 0 : std::stoi(p);
      if (n == 0) fg = bg = 0, bold = rev = false;
      else if (n == 1) bold = true;
      else if (n == 22) bold = false;
      else if (n == 7) rev = true;
      else if (n == 27) rev = false;
      else if ((n >= 30 && n <= 37) || (n >= 90 && n <= 97)) fg = n;
      else if (n == 39) fg = 0;
      else if ((n >= 40 && n <= 47) || (n >= 100 && n <= 107)) bg = n;
      else if (n == 49) bg = 0;
    }
    i = m;
  }
  std::string out;
  if (fg) out += "fg=" + std::to_string(fg) + " ";
  if (bg) out += "bg=" + std::to_string(bg) + " ";
  if (bold) out += "bold ";
  if (rev) out += "rev ";
  return out;
}

TEST(KeycheckInTmux, ColoursFollowWhatTheTerminalCanShow) {
  struct Case {
    std::string env;
    std::string title;  // the title bar's text (0x1F)
    std::string grey;   // a table row in 0x70
  } cases[] = {
      {"TERM=tmux-256color", "fg=97 bg=44 ", "fg=30 bg=47 "},
      {"TERM=screen", "fg=37 bg=44 bold ", "fg=30 bg=47 "},  // eight colours: bold for bright
      {"TERM=tmux-256color NO_COLOR=1", "bold ", "rev "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env);
    Tmux tmux("colour");
    ASSERT_NO_FATAL_FAILURE(tmux.start_keycheck(c.env));
    std::string screen = tmux.pane_with_colours();
    EXPECT_EQ(attributes_at(screen, "Tastenprüfung"), c.title);
    EXPECT_EQ(attributes_at(screen, "░"), c.grey);
    if (c.env.find("NO_COLOR") != std::string::npos) {
      EXPECT_EQ(screen.find("\x1b[44m"), std::string::npos);
    }
    tmux.keys("M-x");
    tmux.expect_restored("EXIT=0");
  }
}

}  // namespace
