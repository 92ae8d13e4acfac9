#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <csignal>
#include <string>

#include "platform/headless.h"
#include "platform/printer.h"
#include "tests/platform/temp_dir.h"
#include "tests/support/stuck_fifo.h"

namespace pc {
namespace {

using testing::TempDir;

TEST(Printer, ByteStreamOfLinesWithAdvances) {
  auto out = std::make_shared<std::string>();
  Printer p(std::make_unique<MemoryPrinter>(out));
  EXPECT_EQ(p.write_line("x", 0), file_status::kNotOpen);
  ASSERT_EQ(p.open(), file_status::kOk);
  EXPECT_EQ(p.open(), file_status::kOther);
  EXPECT_EQ(p.write_line("24.12.1994", 0), file_status::kOk);
  EXPECT_EQ(p.write_line("Empf\x84nger", 3), file_status::kOk);
  EXPECT_EQ(p.write_line("", 2), file_status::kOk);
  EXPECT_EQ(p.write_line_before_advance("", 8), file_status::kOk);
  EXPECT_EQ(p.close(), file_status::kOk);
  EXPECT_EQ(p.close(), file_status::kNotOpen);
  EXPECT_EQ(*out, "24.12.1994\r\n\n\nEmpf\x84nger\r\n\n\r\r\n\n\n\n\n\n\n\n");
}

TEST(PrinterStatus, FromThePortStatusRegister) {
  struct Case {
    uint8_t port, bios;
  };
  // Port bits: 0x80 not busy, 0x40 acknowledge (low active), 0x20 paper out,
  // 0x10 selected, 0x08 no error (low active); bits 0-2 are not status.
  const Case parallel[] = {
      {0xD8, 0x90}, {0xDF, 0x90},  // ready
      {0x58, 0x10},                // busy
      {0xF8, 0xB0},                // paper out
      {0xD0, 0x98},                // error
      {0xC8, 0x80},                // not selected (off line)
      {0x98, 0xD0},                // acknowledging
      {0x00, 0x48},
  };
  for (const auto& c : parallel) EXPECT_EQ(bios_status_from_port(c.port), c.bios) << std::hex << int(c.port);
  // Over USB busy and acknowledge are not reported and read as idle.
  const Case usb[] = {
      {0x18, 0x90}, {0x98, 0x90}, {0x1F, 0x90},  // ready, whatever the other bits say
      {0x38, 0xB0},                              // paper out
      {0x10, 0x98},                              // error
      {0x08, 0x80},                              // not selected
  };
  for (const auto& c : usb) EXPECT_EQ(bios_status_from_usb_port(c.port), c.bios) << std::hex << int(c.port);
}

// Prints one line through the sink the LPT1 setting gives.
FileStatus print(const std::string& setting, const TempDir& dir, const std::string& text) {
  Printer p(make_printer_sink(setting, dir.path()));
  FileStatus st = p.open();
  if (!st.ok()) return st;
  if (st = p.write_line(text, 1); !st.ok()) {
    p.close();
    return st;
  }
  return p.close();
}

TEST(PrinterSinks, FilesAreAppended) {
  TempDir dir;
  dir.write("LPT1.PRN", "vorher\r");
  // Unset: LPT1.PRN in the machine's directory; a relative file name lies there too.
  ASSERT_EQ(print("", dir, "eins"), file_status::kOk);
  ASSERT_EQ(print("", dir, "zwei"), file_status::kOk);
  EXPECT_EQ(dir.read("LPT1.PRN"), "vorher\r\neins\r\nzwei\r");
  ASSERT_EQ(print("druck.txt", dir, "drei"), file_status::kOk);
  EXPECT_EQ(dir.read("druck.txt"), "\ndrei\r");
  ASSERT_EQ(print((dir / "abs.txt").string(), dir, "vier"), file_status::kOk);
  EXPECT_EQ(dir.read("abs.txt"), "\nvier\r");
  EXPECT_EQ(make_printer_sink("", dir.path())->status(), printer_status::kReady);
}

// Runs `child` in a process of its own with SIGPIPE and SIGXFSZ at their
// defaults, which end a process; its exit code, or 128 + the signal that ended it.
template <class F>
int in_child(F child) {
  pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGPIPE, SIG_DFL);
    ::signal(SIGXFSZ, SIG_DFL);
    ::_exit(child());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(PrinterSinks, APrintFileThatFillsUpFailsAndIsLeftAsItWasBeforeThePrint) {
  // A full disk as the file size limit gives it, which also sends SIGXFSZ;
  // the print fails at its first piece or at a later one.
  for (const auto& [limit, lines] : {std::pair{1000, 100}, {100000, 3000}}) {
    SCOPED_TRACE(lines);
    TempDir dir;
    dir.write("LPT1.PRN", std::string(300, 'a'));
    const int code = in_child([&] {
      struct rlimit small {};
      ::getrlimit(RLIMIT_FSIZE, &small);
      small.rlim_cur = static_cast<rlim_t>(limit);
      if (::setrlimit(RLIMIT_FSIZE, &small) != 0) return 3;
      Printer p(make_printer_sink("", dir.path()));
      if (!p.open().ok()) return 4;
      for (int i = 0; i < lines; ++i) p.write_line(std::string(52, 'x'), 1);
      if (p.close() != file_status::kWriteFailed || p.error() != EFBIG) return 5;
      return p.failure_text() == "Datei zu groß" ? 0 : 6;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(dir.read("LPT1.PRN"), std::string(300, 'a'));
  }
}

TEST(PrinterSinks, AFifoWhoseReaderLeavesFailsThePrintInsteadOfEndingTheProgram) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  const int code = in_child([&] {
    const int reader = ::open((dir / "fifo").c_str(), O_RDONLY | O_NONBLOCK);
    Printer p(make_printer_sink((dir / "fifo").string(), dir.path()));
    if (reader < 0 || !p.open().ok()) return 3;
    ::close(reader);  // gone before the first piece arrives
    p.write_line("x", 0);
    if (p.close() != file_status::kWriteFailed || p.error() != EPIPE) return 4;
    return p.failure_text() == "Empfänger beendet" ? 0 : 5;
  });
  EXPECT_EQ(code, 0);
}

using testing_support::StuckFifo;

TEST(PrinterStall, ATargetThatTakesNothingAsksBetweenTriesAndIsGivenUp) {
  TempDir dir;
  StuckFifo fifo(dir / "stuck");
  auto sink = make_printer_sink(fifo.path.string(), dir.path());
  int asked = 0;
  sink->set_waiting([&] { return ++asked < 3; });
  Printer p(std::move(sink));
  ASSERT_EQ(p.open(), file_status::kOk);
  p.write_line("Formular", 0);
  EXPECT_EQ(p.close(), file_status::kWriteFailed);
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(p.error(), ECANCELED);
  EXPECT_EQ(p.failure_text(), "nimmt keine Daten an");
  EXPECT_EQ(p.target(), fifo.path.string());
}

TEST(PrinterStall, APrintGoesOnOnceTheTargetTakesDataAgain) {
  TempDir dir;
  StuckFifo fifo(dir / "stuck");
  auto sink = make_printer_sink(fifo.path.string(), dir.path());
  std::string read;
  sink->set_waiting([&] {
    read += fifo.drain();  // the reader comes back
    return true;
  });
  Printer p(std::move(sink));
  ASSERT_EQ(p.open(), file_status::kOk);
  const std::string line(1000, 'z');
  for (int i = 0; i < 200; ++i) ASSERT_EQ(p.write_line(line, 0), file_status::kOk);  // more than a FIFO holds
  EXPECT_EQ(p.close(), file_status::kOk);
  read += fifo.drain();
  EXPECT_EQ(std::count(read.begin(), read.end(), 'z'), 200 * 1000);
}

// Processes of process group `group` that have not ended (zombies have).
int running_in_group(pid_t group) {
  int running = 0;
  for (const auto& e : std::filesystem::directory_iterator("/proc")) {
    std::ifstream in(e.path() / "stat");
    std::string stat;
    if (!std::getline(in, stat)) continue;
    // pid (comm) state ppid pgrp ...; comm may hold spaces and parentheses.
    std::istringstream rest(stat.substr(stat.rfind(')') + 1));
    char state = 0;
    long ppid = 0, pgrp = 0;
    if (rest >> state >> ppid >> pgrp && pgrp == group && state != 'Z') ++running;
  }
  return running;
}

TEST(PrinterStall, ACommandThatNeitherReadsNorEndsIsEndedWhenThePrintIsGivenUp) {
  // Small, the print sits in the pipe and the command is waited for; large,
  // the pipe fills. Either way giving up ends the command and all it started.
  for (int lines : {1, 200}) {
    SCOPED_TRACE(lines);
    TempDir dir;
    auto sink = make_printer_sink("|echo $$ > '" + (dir / "pid").string() + "'; sleep 30 & sleep 30", dir.path());
    int asked = 0;
    sink->set_waiting([&] {
      while (dir.read("pid").empty()) ::usleep(1000);  // the command runs
      return ++asked < 2;
    });
    Printer p(std::move(sink));
    ASSERT_EQ(p.open(), file_status::kOk);
    for (int i = 0; i < lines; ++i) p.write_line(std::string(1000, 'q'), 0);
    EXPECT_EQ(p.close(), file_status::kWriteFailed);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(p.failure_text(), lines == 1 ? "Befehl endet nicht" : "Befehl nimmt keine Daten an");
    const pid_t shell = std::stoi(dir.read("pid"));
    EXPECT_NE(::kill(shell, 0), 0);                 // ended and collected
    EXPECT_EQ(running_in_group(shell), 0) << "the sleep it left behind";
  }
}

TEST(PrinterSinks, CharacterDeviceTakesTheBytes) {
  // /dev/null answers no printer status: a device that is no printer port counts as ready.
  TempDir dir;
  auto sink = make_printer_sink("/dev/null", dir.path());
  EXPECT_EQ(sink->status(), printer_status::kReady);
  Printer p(std::move(sink));
  ASSERT_EQ(p.open(), file_status::kOk);
  EXPECT_EQ(p.status(), printer_status::kReady);
  EXPECT_EQ(p.write_line("text", 2), file_status::kOk);
  EXPECT_EQ(p.close(), file_status::kOk);
}

TEST(PrinterSinks, UnopenableTargetIsNotReady) {
  TempDir dir;
  for (std::string setting : {"/dev/ueber-kein-drucker", "fehlt/LPT1.PRN", "|", "|  "}) {
    SCOPED_TRACE(setting);
    Printer p(make_printer_sink(setting, dir.path()));
    EXPECT_NE(p.status(), printer_status::kReady);
    ASSERT_EQ(p.open(), file_status::kOk);  // as on the PC: the status tells
    EXPECT_NE(p.status(), printer_status::kReady);
    p.write_line("x", 0);  // collected: the failure shows when it is sent
    EXPECT_TRUE(p.close().failed());
    EXPECT_NE(p.error(), 0);
    // Given up before anything was written, closing is no failure.
    ASSERT_EQ(p.open(), file_status::kOk);
    EXPECT_EQ(p.close(), file_status::kOk);
  }
  EXPECT_FALSE(std::filesystem::exists("/dev/ueber-kein-drucker"));
  EXPECT_EQ(dir.entries(), std::set<std::string>{});
}

TEST(PrinterSinks, NotReadyTargetIsTriedAgainOnTheNextStatus) {
  TempDir dir;
  Printer p(make_printer_sink("spool/out.prn", dir.path()));
  ASSERT_EQ(p.open(), file_status::kOk);
  EXPECT_NE(p.status(), printer_status::kReady);
  std::filesystem::create_directory(dir / "spool");  // the user fixed it
  EXPECT_EQ(p.status(), printer_status::kReady);
  EXPECT_EQ(p.write_line("jetzt", 0), file_status::kOk);
  EXPECT_EQ(p.close(), file_status::kOk);
  EXPECT_EQ(dir.read("spool/out.prn"), "jetzt\r");
}

TEST(PrinterSinks, PipeDeliversTheBytesToTheCommand) {
  TempDir dir;
  std::string setting = "|cat > '" + (dir / "queue").string() + "'";
  Printer p(make_printer_sink(setting, dir.path()));
  EXPECT_EQ(p.status(), printer_status::kReady);
  ASSERT_EQ(p.open(), file_status::kOk);
  EXPECT_EQ(p.status(), printer_status::kReady);
  EXPECT_EQ(p.write_line("Zeile 1", 0), file_status::kOk);
  EXPECT_EQ(p.write_line("Zeile 2", 2), file_status::kOk);
  EXPECT_EQ(p.close(), file_status::kOk);  // waits for the command
  EXPECT_EQ(dir.read("queue"), "Zeile 1\r\n\nZeile 2\r");
  // The next print job starts the command again.
  ASSERT_EQ(p.open(), file_status::kOk);
  EXPECT_EQ(p.write_line("Zeile 3", 0), file_status::kOk);
  EXPECT_EQ(p.close(), file_status::kOk);
  EXPECT_EQ(dir.read("queue"), "Zeile 3\r");
}

TEST(PrinterSinks, FailingCommandIsAFailureAtCloseThatNamesItsExitStatus) {
  TempDir dir;
  const std::pair<const char*, const char*> cases[] = {
      {"|cat >/dev/null; exit 3", "Befehl endete mit Status 3"},
      {"|false", "Befehl endete mit Status 1"},
      {"|kill -9 $$", "Befehl durch Signal 9 beendet"},
      {"|kein-solches-programm-ueber", "Befehl nicht gefunden (Status 127)"},
  };
  for (const auto& [setting, reason] : cases) {
    SCOPED_TRACE(setting);
    Printer p(make_printer_sink(setting, dir.path()));
    ASSERT_EQ(p.open(), file_status::kOk);
    p.write_line("x", 0);  // may or may not fail, depending on how soon the command ends
    EXPECT_TRUE(p.close().failed());
    EXPECT_EQ(p.failure_text(), reason);
    EXPECT_EQ(p.target(), setting);
  }
}

TEST(PrinterSinks, CommandThatStopsReadingFailsTheWriteInsteadOfKillingTheProgram) {
  TempDir dir;
  Printer p(make_printer_sink("|exit 0", dir.path()));
  ASSERT_EQ(p.open(), file_status::kOk);
  const std::string line(4096, 'x');
  FileStatus st;
  for (int i = 0; i < 1000 && (st = p.write_line(line, 0)).ok(); ++i) {
  }
  EXPECT_TRUE(st.failed());  // EPIPE, and we are still here
  EXPECT_TRUE(p.close().failed());
}

}  // namespace
}  // namespace pc
