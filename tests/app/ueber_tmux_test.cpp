// ueber in a real terminal: a transfer typed with send-keys, printed with F4
// into a file named by LPT1, the data files made in the directory it ran in,
// the start banner on the terminal after the end; printers that take nothing
// or go away, and signals, after which the terminal must be as the shell
// left it.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

#include "tests/support/stuck_fifo.h"
#include "tests/support/tmux_pane.h"

namespace {

std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ueber in a pane of its own in a fresh directory, LPT1 as given; after it
// ends its exit code shows as UEBER=n and stty reports the terminal's modes.
class Ueber {
 public:
  Ueber(const std::string& name, const std::string& lpt1) : pane_("ueber-" + name) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "ueber-tmux-XXXXXX").string();
    if (mkdtemp(tmpl.data())) dir = tmpl;
    std::ofstream(dir / "run.sh") << "cd " << tmux_test::quote(dir.string()) << "\necho $$ > pid\nLPT1="
                                  << tmux_test::quote(lpt1) << " exec " UEBER_PATH "\n";
    pane_.start("sh " + tmux_test::quote((dir / "run.sh").string()) + "; echo UEBER=$?; stty -a");
  }
  ~Ueber() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // Past the title screen; the program's process id.
  pid_t started() {
    if (!pane_.wait_for("Weiter mit TAB")) return -1;
    pane_.keys("Tab");
    if (!pane_.wait_for("Empfänger")) return -1;
    return std::atoi(read_file(dir / "pid").c_str());
  }

  // The program ended with `exit_line` and the terminal is back as the shell expects it.
  void expect_restored(const std::string& exit_line) {
    ASSERT_TRUE(pane_.wait_for("opost")) << pane_.pane();  // stty has run
    const std::string screen = pane_.pane();
    EXPECT_NE(screen.find(exit_line), std::string::npos) << screen;
    std::istringstream words(screen);
    const std::set<std::string> modes{std::istream_iterator<std::string>(words), {}};
    for (const char* mode : {"icanon", "echo", "isig", "icrnl", "opost"})
      EXPECT_TRUE(modes.count(mode)) << "stty lacks " << mode << "\n" << screen;
    EXPECT_EQ(pane_.format("#{alternate_on}#{mouse_any_flag}#{cursor_flag}"), "001");
  }

  tmux_test::Pane& pane() { return pane_; }
  std::filesystem::path dir;

 private:
  tmux_test::Pane pane_;
};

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
  // The start banner, which the screens covered, is seen after the end.
  const std::string after = t.pane();
  EXPECT_NE(after.find("Alle Rechte vorbehalten."), std::string::npos) << after;
  EXPECT_LT(after.find("UEBER"), after.find("EXIT=0")) << after;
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

TEST(UeberInTmux, APrinterFifoWhoseReaderLeavesMidPrintFailsThePrintAndTheProgramGoesOn) {
  if (!tmux_test::have_tmux()) GTEST_SKIP() << "tmux is not installed";
  const std::filesystem::path at = std::filesystem::temp_directory_path() / ("ueber-fifo-" + std::to_string(getpid()));
  testing_support::StuckFifo fifo(at);
  Ueber u("reader-leaves", at.string());
  ASSERT_GT(u.started(), 0) << u.pane().pane();
  u.pane().keys("F4");
  ASSERT_TRUE(u.pane().wait_for("nimmt keine Daten an: Esc bricht den Druck ab.")) << u.pane().pane();
  fifo.leave();
  ASSERT_TRUE(u.pane().wait_for("): Empfänger beendet")) << u.pane().pane();
  u.pane().keys("Tab");  // the message goes with a key
  u.pane().keys("M-x");
  u.expect_restored("UEBER=0");
  std::filesystem::remove(at);
}

TEST(UeberInTmux, SignalsFromOutside) {
  // A broken pipe is no reason to end; any signal that ends the program gives the terminal back first.
  if (!tmux_test::have_tmux()) GTEST_SKIP() << "tmux is not installed";
  struct Case {
    int sig;
    const char* exit_line;
  } cases[] = {{SIGPIPE, "UEBER=0"},    {SIGTERM, "UEBER=143"}, {SIGHUP, "UEBER=129"},
               {SIGUSR1, "UEBER=138"}, {SIGALRM, "UEBER=142"}, {SIGRTMIN + 2, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sig);
    Ueber u("signal-" + std::to_string(c.sig), "");
    const pid_t pid = u.started();
    ASSERT_GT(pid, 0) << u.pane().pane();
    ASSERT_EQ(kill(pid, c.sig), 0);
    if (c.sig == SIGPIPE) {
      u.pane().keys("-l Meier");
      ASSERT_TRUE(u.pane().wait_for("Meier")) << u.pane().pane();
      u.pane().keys("M-x");
    }
    u.expect_restored(c.exit_line ? c.exit_line : "UEBER=" + std::to_string(128 + c.sig));
  }
}

TEST(UeberInTmux, APrinterThatTakesNothingIsGivenUpWithEscAndAClosedTerminalEndsTheProgram) {
  if (!tmux_test::have_tmux()) GTEST_SKIP() << "tmux is not installed";
  const std::filesystem::path at = std::filesystem::temp_directory_path() / ("ueber-stuck-" + std::to_string(getpid()));
  testing_support::StuckFifo fifo(at);
  Ueber u("stuck", at.string());
  const pid_t pid = u.started();
  ASSERT_GT(pid, 0) << u.pane().pane();
  u.pane().keys("F4");
  ASSERT_TRUE(u.pane().wait_for("Esc bricht den Druck ab.")) << u.pane().pane();
  u.pane().keys("Escape");
  ASSERT_TRUE(u.pane().wait_for("): nimmt keine Daten an")) << u.pane().pane();
  u.pane().keys("Tab");
  // Printing again, the terminal is closed while the print waits.
  u.pane().keys("F4");
  ASSERT_TRUE(u.pane().wait_for("Esc bricht den Druck ab.")) << u.pane().pane();
  u.pane().run("kill-server");
  bool ended = false;
  for (int i = 0; i < 250 && !ended; ++i) {  // at most five seconds; the program does not wait for anything
    ended = kill(pid, 0) != 0;
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(ended);
  std::filesystem::remove(at);
}

}  // namespace

namespace {

// The SEPA form chosen with F3 in a real terminal: a wrong IBAN refused at
// F4, corrected, and the form printed as the reference stream.
TEST(UeberInTmux, TheSepaFormRefusesAWrongIbanAndPrintsTheCorrectedOne) {
  if (!tmux_test::have_tmux()) GTEST_SKIP() << "tmux is not installed";
  std::string tmpl = (std::filesystem::temp_directory_path() / "ueber-tmux-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  const std::filesystem::path dir = tmpl;
  auto write = [&](const char* name, const std::string& bytes) { std::ofstream(dir / name, std::ios::binary) << bytes; };
  std::string originator = "Erika Mustermann, Berlin";
  originator.resize(62, ' ');
  write("BANKNAME.DAT", originator + "JJ01\r\n");
  write("BANKIBAN.DAT", "00BDE89370400440532013000\r\n");
  // The bank of the payee's IBAN, so that the BIC comes from here and not from the system's data.
  std::string bank = "10090044" "1" "Berliner Volksbank";
  bank.resize(139, ' ');
  write("blz.txt", bank + "BEVODEBBXXX\r\n");
  write("UEBER.INI", "form=original\r\nbank_code_file=blz.txt\r\n");

  tmux_test::Pane t("ueber-sepa");
  t.start("sh -c " + tmux_test::quote("cd " + tmux_test::quote(dir.string()) + " && LPT1=druck.txt exec " UEBER_PATH));
  ASSERT_TRUE(t.wait_for("Weiter mit TAB")) << t.pane();
  t.keys("Tab");
  ASSERT_TRUE(t.wait_for("Konto-Nr.")) << t.pane();
  t.keys("F3");
  ASSERT_TRUE(t.wait_for("SEPA-Überweisung")) << t.pane();
  // The date of the reference, then the payee with the IBAN's last digit wrong.
  for (const char* key : {"PageUp", "Down", "Down", "-l 24", "Enter", "-l 12", "Enter", "-l 26", "Enter"}) t.keys(key);
  t.keys("-l 'Hans Meier'");
  t.keys("Enter");
  t.keys("-l 'de10100900440532013019'");
  ASSERT_TRUE(t.wait_for("IBAN: Prüfziffern falsch")) << t.pane();
  for (const char* key : {"Enter", "Enter", "-l 'Rechnung 4711'", "Enter", "-l 'Kunde 42'", "Enter", "-l '1234,56'", "F4"})
    t.keys(key);
  ASSERT_TRUE(t.wait_for("Empfänger: IBAN: Prüfziffern falsch")) << t.pane();
  t.keys("Escape");  // the message goes with a key
  for (const char* key : {"Up", "Up", "Up", "Up", "End", "BSpace", "-l 8"}) t.keys(key);
  ASSERT_TRUE(t.wait_for("DE10 1009 0044 0532 0130 18")) << t.pane();
  t.keys("F4");
  std::string printed;
  for (int i = 0; i < 500 && printed.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    printed = read_file(dir / "druck.txt");
  }
  ASSERT_TRUE(t.wait_for("gedruckt")) << t.pane();
  t.keys("M-x");
  std::ifstream in(std::string(APP_TEST_DATA) + "/sepa_form.prn", std::ios::binary);
  EXPECT_EQ(printed, std::string(std::istreambuf_iterator<char>(in), {}));
  EXPECT_NE(read_file(dir / "UEBER.INI").find("form=sepa\r\n"), std::string::npos);
  std::filesystem::remove_all(dir);
}

}  // namespace
// F5's preview in a terminal of 25 rows and of the usual 24: the form's
// outline, the typed name at its place with the field's free cells after
// it, the scale, and the keys; Esc gives the transfer screen back.
TEST(UeberInTmux, ThePreviewAtEightyByTwentyFiveAndTwentyFour) {
  if (!tmux_test::have_tmux()) GTEST_SKIP() << "tmux is not installed";
  for (int rows : {25, 24}) {
    SCOPED_TRACE(rows);
    UeberPane t("preview" + std::to_string(rows), 80, rows);
    ASSERT_TRUE(t.wait_for("Weiter mit TAB")) << t.pane();
    t.keys("Tab");
    ASSERT_TRUE(t.wait_for("Empfänger")) << t.pane();
    t.keys("-l 'Hans Meier'");
    t.keys("F5");
    ASSERT_TRUE(t.wait_for("Maßstab: 1 Spalte = 2,6 mm")) << t.pane();
    const std::string shown = t.pane();
    EXPECT_NE(shown.find("│Hans Meier····"), std::string::npos) << shown;
    EXPECT_NE(shown.find("░░░░░░"), std::string::npos) << "the empty fields\n" << shown;
    EXPECT_NE(shown.find("ESC : Zurück   F4 : Drucken"), std::string::npos) << shown;
    // The outline's top in the view at 25 rows; at 24 the view keeps the
    // scale and the keys and marks the row given up above.
    if (rows == 25) EXPECT_EQ(t.line(1).substr(0, 9), "┌──") << shown;
    else EXPECT_NE(t.line(1).find("▲"), std::string::npos) << shown;
    t.keys("Escape");
    ASSERT_TRUE(t.poll_until([&] { return t.pane().find("Maßstab") == std::string::npos; })) << t.pane();
    EXPECT_NE(t.pane().find("Hans Meier"), std::string::npos) << t.pane();
  }
}
