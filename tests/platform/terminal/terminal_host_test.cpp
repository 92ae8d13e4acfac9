// The host on a pseudo terminal: what it reads from the terminal reaches
// the machine, what it writes is what a terminal needs.
#include "platform/terminal/terminal_host.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "platform/cp437.h"

namespace term {
namespace {

// Plays the terminal: the test holds the master end, the host gets the slave end. The destructor
// closes both descriptors, so an object must not be copied, or they would be closed twice.
struct Pty {
  int master = -1, slave = -1;
  Pty(int rows, int cols) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) throw std::runtime_error("openpty");
    // Without this, reading in output() would block as soon as everything written had been read.
    fcntl(master, F_SETFL, O_NONBLOCK);
  }
  ~Pty() {
    if (master >= 0) close(master);
    if (slave >= 0) close(slave);
  }
  // A failed ASSERT leaves only this function; the calling test goes on.
  void send(std::string_view bytes) const { ASSERT_EQ(::write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
  // Everything the program wrote so far.
  std::string output() const {
    // Reading takes the bytes away, so each call returns only what came since the last one. Tests
    // also call it just to drop the setup sequences before checking later output.
    std::string out;
    char buf[4096];
    for (;;) {
      ssize_t n = ::read(master, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
  }
  void hang_up() {
    close(master);
    // Keeps the destructor from closing the number a second time, when it may already belong to
    // another file.
    master = -1;
  }
};

class HostOnPty : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { std::setlocale(LC_ALL, "C.UTF-8"); }

  // The order matters: the host works on the slave descriptor for both input and output, and the
  // machine is built on the host.
  void start(int rows = 25, int cols = 80) {
    pty = std::make_unique<Pty>(rows, cols);
    TerminalOptions options;
    options.term_type = "xterm-256color";
    // Keeps signal handlers out of the test process. A new window size is then not announced by a
    // signal, which the test that grows the terminal has to allow for.
    options.handle_signals = false;
    host = std::make_unique<TerminalHost>(pty->slave, pty->slave, options);
    machine = std::make_unique<pc::Machine>(*host, ".", std::vector<std::string>{});
  }
  // Takes things down in reverse order. The pseudo terminal is left to the fixture's destructor,
  // so its descriptors are still open while the host ends.
  void TearDown() override {
    machine.reset();
    host.reset();
  }
  // Waits until input arrived (bounded: the test fails instead of hanging).
  void wait_for_input() {
    // Only a key ends the loop early; mouse input does not. Running out of time is not reported
    // here, so the caller has to check what arrived.
    uint64_t until = host->ticks() + 300;
    while (!machine->keyboard().has_key() && host->ticks() < until) machine->wait(until);
  }

  std::unique_ptr<Pty> pty;
  std::unique_ptr<TerminalHost> host;
  std::unique_ptr<pc::Machine> machine;
};

TEST_F(HostOnPty, SetsUpTheTerminalAndPutsItBack) {
  start();
  EXPECT_EQ(host->color_mode(), ColorMode::Sixteen);
  std::string setup = pty->output();
  EXPECT_NE(setup.find("\x1b[?1000h\x1b[?1002h\x1b[?1006h"), std::string::npos) << "mouse reporting on";
  EXPECT_NE(setup.find("\x1b[?1049h"), std::string::npos) << "alternate screen";
  termios t{};
  tcgetattr(pty->slave, &t);
  EXPECT_FALSE(t.c_lflag & (ISIG | ICANON | ECHO)) << "raw: Ctrl+C is a key";

  host->restore();
  // The setup was read above, so this holds only what restore wrote. Mouse modes are switched off
  // in the reverse of the order they were switched on.
  std::string undo = pty->output();
  EXPECT_NE(undo.find("\x1b[?1006l\x1b[?1002l\x1b[?1000l"), std::string::npos) << "mouse reporting off";
  EXPECT_NE(undo.find("\x1b[?1049l"), std::string::npos);
  tcgetattr(pty->slave, &t);
  EXPECT_TRUE(t.c_lflag & ISIG);
  EXPECT_TRUE(t.c_lflag & ICANON);
  host->restore();  // twice is harmless
}

TEST_F(HostOnPty, KeysAndMouseReportsReachTheMachine) {
  start();
  // One burst of four events: the letter, Ctrl+C, and a left press and release as SGR reports,
  // where M ends a press and m a release.
  pty->send("a\x03\x1b[<0;11;6M\x1b[<0;11;6m");
  wait_for_input();
  // The keys of one burst reach the keyboard one per wait.
  ASSERT_EQ(machine->keyboard().pending(), 1u);
  EXPECT_EQ(machine->keyboard().read(), (pc::Key{'a', 0x1E, 0}));
  machine->wait(host->ticks() + 300);
  EXPECT_EQ(machine->keyboard().read().ch, 0) << "Ctrl+C arrives as Ctrl+Break, not as a signal";
  machine->wait(host->ticks() + 300);
  EXPECT_EQ(machine->mouse().buttons(), pc::button::kLeft);
  // Reports count cells from 1, the machine counts from 0 in units of 8 per cell: column 11 gives
  // 10 * 8 = 80 and row 6 gives 5 * 8 = 40.
  EXPECT_EQ(machine->mouse().x(), 10 * 8);
  EXPECT_EQ(machine->mouse().y(), 5 * 8);
  // The release takes a wait of its own, so a program sees the button held even when press and
  // release arrive together.
  machine->wait(host->ticks() + 300);
  EXPECT_EQ(machine->mouse().buttons(), 0);
}

TEST_F(HostOnPty, WaitingReturnsAtTheDeadlineWithoutInput) {
  start();
  uint64_t deadline = host->ticks() + 3;
  machine->wait(deadline);
  EXPECT_GE(host->ticks(), deadline);
  EXPECT_FALSE(machine->keyboard().has_key());
}

TEST_F(HostOnPty, ALoneEscBecomesTheEscKeyAfterTheDelay) {
  start();
  // This byte also begins escape sequences, so it can count as a key only once nothing has
  // followed it for the delay.
  pty->send("\x1b");
  wait_for_input();
  ASSERT_TRUE(machine->keyboard().has_key());
  EXPECT_EQ(machine->keyboard().read(), (pc::Key{0x1B, 0x01, 0}));
}

TEST_F(HostOnPty, PresentSendsGlyphsInPcColours) {
  start();
  pty->output();
  auto page = machine->display().page(0);
  std::string text = pc::cp437_from_utf8("Überweisung ☺");
  for (std::size_t i = 0; i < text.size(); ++i) {
    page[i * 2] = static_cast<uint8_t>(text[i]);
    page[i * 2 + 1] = 0x1F;
  }
  host->present(*machine);
  std::string out = pty->output();
  // Attribute 0x1F has foreground 15, sent as 90 + 7 = 97, and background 1, blue, which is 4 in
  // the terminal's order and sent as 40 + 4.
  EXPECT_NE(out.find("\x1b[97;44m"), std::string::npos) << "bright white on blue, in one sequence";
  EXPECT_NE(out.find("Überweisung ☺"), std::string::npos);
}

TEST_F(HostOnPty, ACharacterTheCodePageLacksRingsTheBell) {
  start();
  pty->output();
  // The euro sign has no code in code page 437, so "x" must be the first key to arrive.
  pty->send("€x");
  wait_for_input();
  EXPECT_EQ(machine->keyboard().read(), (pc::Key{'x', 0x2D, 0}));
  host->present(*machine);  // with the next picture
  EXPECT_NE(pty->output().find('\a'), std::string::npos);
}

TEST_F(HostOnPty, WhileTooSmallOnlyAltXGetsThroughAndAMessageShown) {
  // One row below the smallest height of 10.
  start(9, 60);
  machine->display().page(0)[0] = 'Q';
  pty->output();
  pty->send("a");
  // No present is called in this test: the wait itself has to put out the message, and the bell
  // for the refused key.
  machine->wait(host->ticks() + 20);
  EXPECT_FALSE(machine->keyboard().has_key());
  std::string out = pty->output();
  EXPECT_NE(out.find("Das Fenster ist zu klein"), std::string::npos);
  EXPECT_NE(out.find('\a'), std::string::npos);

  // A terminal sends Alt+X as Esc followed directly by the letter.
  pty->send("\x1bx");
  wait_for_input();
  ASSERT_TRUE(machine->keyboard().has_key());
  EXPECT_EQ(machine->keyboard().read().scan, 0x2D) << "Alt+X ends the program";
}

TEST_F(HostOnPty, ClicksInAWindowOntoTheScreenLandOnTheCellShown) {
  start(24, 80);
  machine->display().set_cursor(0, {24, 10});  // the window shows rows 2 to 25
  // The layout must be drawn before the click, as the click is mapped through the window shown.
  // With the cursor on row 24 the window starts at row 1, so report row 6 is terminal row 5 and
  // screen row 6.
  host->present(*machine);
  pty->send("\x1b[<0;11;6M");
  // wait_for_input looks for keys only, so a click needs its own bounded loop.
  uint64_t until = host->ticks() + 300;
  while (machine->mouse().buttons() == 0 && host->ticks() < until) machine->wait(host->ticks() + 1);
  EXPECT_EQ(machine->mouse().y(), 6 * 8) << "terminal row 6 shows screen row 7";
  EXPECT_EQ(machine->mouse().x(), 10 * 8);
}

TEST_F(HostOnPty, ASmallXtermIsAskedToGrowOnceAndGetsItsSizeBackAtTheEnd) {
  start(24, 80);
  // The sequence carries rows before columns.
  EXPECT_NE(pty->output().find("\x1b[8;25;80t"), std::string::npos);
  // The terminal did as asked.
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  // Setting the size on the master end does what a terminal does when its window changes.
  ioctl(pty->master, TIOCSWINSZ, &ws);
  host->present(*machine);
  machine->wait(host->ticks() + 1);  // no signal handlers here: the size is read on a repaint
  host->restore();
  EXPECT_NE(pty->output().find("\x1b[8;24;80t"), std::string::npos);
}

TEST_F(HostOnPty, AWholeScreenIsNotAskedToResize) {
  start(25, 80);
  EXPECT_EQ(pty->output().find("\x1b[8;"), std::string::npos);
  host->restore();
  EXPECT_EQ(pty->output().find("\x1b[8;"), std::string::npos);
}

// SIGHUP is 1, so the exit code is 129, as a shell reports a program ended by that signal.
TEST_F(HostOnPty, AHangUpEndsTheProgram) {
  start();
  pty->hang_up();
  try {
    machine->wait(std::nullopt);
    FAIL() << "waiting on a closed terminal returned";
  } catch (const pc::ProgramEnd& end) {
    EXPECT_EQ(end.code, 128 + SIGHUP);
  }
  // A program that keeps polling for a key gets the same answer, not a spin.
  EXPECT_THROW(machine->wait(std::nullopt), pc::ProgramEnd);
}

// Text that is not wholly a number of 0 or more gives the default of 50. "25ms" is not read as 25,
// while "0" is a valid setting.
TEST(EscDelay, FromTheEnvironmentInMilliseconds) {
  EXPECT_EQ(esc_delay_from(nullptr), 50);
  EXPECT_EQ(esc_delay_from(""), 50);
  EXPECT_EQ(esc_delay_from("25"), 25);
  EXPECT_EQ(esc_delay_from("0"), 0);
  EXPECT_EQ(esc_delay_from("25ms"), 50);
  EXPECT_EQ(esc_delay_from("-5"), 50);
}

}  // namespace
}  // namespace term
