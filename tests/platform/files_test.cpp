/*
 * Exercises TextFile, which reads and writes files line by line, on real files in temporary
 * directories. Most write tests go through save(), then compare both the target's bytes and the
 * directory's list of names, so that a temporary file left behind shows up as well as a damaged
 * target. Failures come from a hook that makes a chosen save step fail, from a file size limit,
 * and from child processes that are killed or give up root. The hook is set by a free function and
 * not per file, so the fixtures that use it clear it in TearDown.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <vector>

#include "platform/error_text.h"
#include "platform/files.h"
#include "tests/platform/temp_dir.h"

namespace pc {
namespace {

using testing::TempDir;

// Stops at the first status that is not ok, be it the end of the file or a failure; a caller that
// must tell them apart passes last.
std::vector<std::string> read_all(TextFile& f, FileStatus* last = nullptr) {
  std::vector<std::string> lines;
  std::string line;
  FileStatus st;
  while ((st = f.read_line(line)).ok()) lines.push_back(line);
  if (last) *last = st;
  return lines;
}

// The target is replaced at the close, so only the close's status says that a save succeeded.
// After a failed write the file is still closed, but the write's status is the one returned.
FileStatus save(const TempDir& dir, const std::string& name, const std::vector<std::string>& lines) {
  TextFile f(dir.path());
  FileStatus st = f.open_output(name);
  if (!st.ok()) return st;
  for (const auto& l : lines)
    if (FileStatus w = f.write_line(l); !w.ok()) {
      f.close();
      return w;
    }
  return f.close();
}

// Whether the file system of `dir` offers unnamed files.
bool has_unnamed_files(const TempDir& dir) {
  // O_TMPFILE makes a file without a name in the given directory. Where the file system cannot do
  // that the open fails; otherwise the file vanishes with the close, so the probe leaves no entry.
  int fd = ::open(dir.path().c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

mode_t mode_of(const std::filesystem::path& p) {
  struct stat st {};
  ::stat(p.c_str(), &st);
  // The mask drops the file type but keeps the set-ID and sticky bits, which the 02640 case relies
  // on.
  return st.st_mode & 07777;
}

struct ReadCase {
  const char* label;
  std::string bytes;
  std::vector<std::string> lines;
};

TEST(TextFileRead, LineEndsAndTheLastLine) {
  // The x's fill offsets 0 to 65534, the CR lands on 65535 and the LF on 65536, so whether the CR
  // is data or part of a line end is known only after the next read.
  const std::string big(65535, 'x');  // puts the CR of its line end last in the first read chunk
  // A line end closes a line and does not begin another: "eins\r\nzwei\r\n" is two lines,
  // "\r\n\n\r\n" three empty ones. A CR is dropped only before an LF or as the last byte of the
  // file.
  const std::vector<ReadCase> cases = {
      {"crlf", "eins\r\nzwei\r\n", {"eins", "zwei"}},
      {"lf", "eins\nzwei\n", {"eins", "zwei"}},
      {"no final line end", "eins\r\nzwei", {"eins", "zwei"}},
      {"final CR only", "eins\r\nzwei\r", {"eins", "zwei"}},
      {"empty lines", "\r\n\n\r\n", {"", "", ""}},
      {"CR inside a line is data", "a\rb\r\n", {"a\rb"}},
      {"code page bytes and trailing spaces", "\x8E\x99\x81  \r\n", {"\x8E\x99\x81  "}},
      {"empty file", "", {}},
      {"line end across read chunks", big + "\r\ny", {big, "y"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    dir.write("T.DAT", c.bytes);
    TextFile f(dir.path());
    ASSERT_EQ(f.open_input("T.DAT"), file_status::kOk);
    FileStatus last;
    EXPECT_EQ(read_all(f, &last), c.lines);
    EXPECT_EQ(last, file_status::kEof);
    std::string line = "unchanged";
    EXPECT_EQ(f.read_line(line), file_status::kEof);  // stays at end
    EXPECT_EQ(f.close(), file_status::kOk);
  }
}

TEST(TextFileRead, StatusesWithoutAFile) {
  TempDir dir;
  TextFile f(dir.path());
  std::string line;
  EXPECT_EQ(f.open_input("FEHLT.DAT"), file_status::kNotFound);
  EXPECT_FALSE(f.is_open());
  EXPECT_EQ(f.read_line(line), file_status::kNotOpen);
  EXPECT_EQ(f.write_line("x"), file_status::kNotOpen);
  EXPECT_EQ(f.close(), file_status::kNotOpen);
  EXPECT_TRUE(f.open_input(".").failed());  // a directory is no text file
  EXPECT_EQ(file_size(dir.path(), "FEHLT.DAT"), std::nullopt);
  EXPECT_EQ(file_size(dir.path(), "."), std::nullopt);

  dir.write("LEER.DAT", "");
  dir.write("DA.DAT", "abc\r\n");
  EXPECT_EQ(file_size(dir.path(), "LEER.DAT"), 0u);
  // The size counts raw bytes: three letters plus CR and LF.
  EXPECT_EQ(file_size(dir.path(), "DA.DAT"), 5u);
  ASSERT_EQ(f.open_input("DA.DAT"), file_status::kOk);
  EXPECT_EQ(f.open_input("DA.DAT").str(), "92");  // already open: a failure in digits
  EXPECT_EQ(f.write_line("x"), file_status::kNotOpen);     // open for input only
}

TEST(TextFileWrite, ReplacesTheFileWithCrLfLines) {
  TempDir dir;
  // Longer than the 19 bytes that replace it, so a tail of the old text would show if the file
  // were merely written over.
  dir.write("B.DAT", "alter Inhalt, viel länger als der neue\r\n");
  ASSERT_EQ(save(dir, "B.DAT", {"01  MUSTER", "", "02\x84"}), file_status::kOk);
  EXPECT_EQ(dir.read("B.DAT"), "01  MUSTER\r\n\r\n02\x84\r\n");
  // 10 + 2 for the first line, 0 + 2 for the empty one, 3 + 2 for the last: 19 bytes.
  EXPECT_EQ(file_size(dir.path(), "B.DAT"), 19u);
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"B.DAT"}));

  // What was written reads back line by line.
  TextFile f(dir.path());
  ASSERT_EQ(f.open_input("B.DAT"), file_status::kOk);
  EXPECT_EQ(read_all(f), (std::vector<std::string>{"01  MUSTER", "", "02\x84"}));
}

TEST(TextFileWrite, SymlinkedTargetIsReplacedAndTheLinkStays) {
  TempDir dir;
  std::filesystem::create_directory(dir / "daten");
  dir.write("daten/B.DAT", "alt\r\n");
  std::filesystem::create_symlink("daten/B.DAT", dir / "B.DAT");      // relative link
  std::filesystem::create_symlink(dir / "B.DAT", dir / "KETTE.DAT");  // link to the link

  // The first pass follows one link, the second two. Each writes its own name as the content, so
  // the second cannot pass on what the first left.
  for (const char* name : {"B.DAT", "KETTE.DAT"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(save(dir, name, {name}), file_status::kOk);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "B.DAT"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "KETTE.DAT"));
    EXPECT_EQ(dir.read("daten/B.DAT"), std::string(name) + "\r\n");
  }
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"B.DAT", "KETTE.DAT", "daten"}));
  // A temporary file could be left beside the link or beside the real target, so both directories
  // are listed.
  std::set<std::string> data_dir;
  for (const auto& e : std::filesystem::directory_iterator(dir / "daten")) data_dir.insert(e.path().filename().string());
  EXPECT_EQ(data_dir, (std::set<std::string>{"B.DAT"}));
}

class SaveFault : public ::testing::Test {
 protected:
  // Runs even when an ASSERT leaves the test early, so a fault never leaks into the next test.
  void TearDown() override { set_save_fault_hook({}); }
};

TEST_F(SaveFault, AFailingStepLeavesTheOldFileWhole) {
  const std::string old = "01  MUSTER\r\n02  MUSTER\r\n";
  for (SaveStep step : {SaveStep::Write, SaveStep::Fsync, SaveStep::Link, SaveStep::Close, SaveStep::Rename}) {
    SCOPED_TRACE(static_cast<int>(step));
    TempDir dir;
    dir.write("B.DAT", old);
    ::chmod((dir / "B.DAT").c_str(), 0640);
    // The hook is asked at the steps of a save: 0 lets the step go on, an errno makes it fail with
    // that error.
    set_save_fault_hook([step](SaveStep s) { return s == step ? ENOSPC : 0; });
    // The Link step gives an unnamed file its name. Where there are no unnamed files it does not
    // happen, the fault would never strike and the save would succeed.
    if (step == SaveStep::Link && !has_unnamed_files(dir)) continue;
    FileStatus st = save(dir, "B.DAT", {"neu", "auch neu"});
    EXPECT_TRUE(st.failed()) << st.str();
    EXPECT_EQ(dir.read("B.DAT"), old);
    EXPECT_EQ(mode_of(dir / "B.DAT"), 0640u);
    EXPECT_EQ(dir.entries(), (std::set<std::string>{"B.DAT"}));  // temporary file gone
    set_save_fault_hook({});
  }
}

TEST_F(SaveFault, AWriteFailingMidwayIsReportedByTheWriteAndTheClose) {
  TempDir dir;
  dir.write("B.DAT", "alt\r\n");
  int writes = 0;
  // Only Write steps are counted, as && skips the increment for the others: the first write passes
  // and each later one fails with EIO.
  set_save_fault_hook([&](SaveStep s) { return s == SaveStep::Write && ++writes > 1 ? EIO : 0; });
  TextFile f(dir.path());
  ASSERT_EQ(f.open_output("B.DAT"), file_status::kOk);
  const std::string line(200, 'z');
  FileStatus st;
  // Which line fails depends on how much is gathered before a write, so the count is only required
  // to be above zero. The bound of 10000 lines, about 2 MB, ends the loop if no failure comes.
  int lines = 0;
  while ((st = f.write_line(line)).ok() && lines < 10000) ++lines;
  EXPECT_TRUE(st.failed());
  EXPECT_GT(lines, 0);
  // The failure sticks: later writes and the close must report it too, and the close must not put
  // the partial content in place of the old file.
  EXPECT_TRUE(f.write_line("x").failed());
  EXPECT_TRUE(f.close().failed());
  EXPECT_EQ(dir.read("B.DAT"), "alt\r\n");
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"B.DAT"}));
}

TEST_F(SaveFault, FailedDirectorySyncIsReportedAfterTheRename) {
  TempDir dir;
  dir.write("B.DAT", "alt\r\n");
  // This step follows the rename, so a failed status here does not mean that the old content is
  // still there.
  set_save_fault_hook([](SaveStep s) { return s == SaveStep::SyncDirectory ? EIO : 0; });
  FileStatus st = save(dir, "B.DAT", {"neu"});
  EXPECT_TRUE(st.failed()) << st.str();
  EXPECT_EQ(dir.read("B.DAT"), "neu\r\n");  // whole: the new file, not a mix
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"B.DAT"}));
}

// Runs `child` in a process of its own; its exit code, or 128 + the signal that ended it.
template <class F>
int in_child(F child) {
  pid_t pid = ::fork();
  // The child works on a copy of the test's memory, so limits, signals and user changes stay with
  // it. A failed EXPECT in there would be lost too, which is why callers answer by exit code.
  // _exit skips the exit handlers and buffers inherited from the parent.
  if (pid == 0) ::_exit(child());
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child ended by SIGKILL, signal 9, gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(TextFileWrite, PastTheFileSizeLimitTheSaveFailsAndTheProgramGoesOn) {
  // Past the limit the kernel sends SIGXFSZ, whose default ends the process;
  // also a full disk, as the kernel cuts the write short and then refuses it.
  TempDir dir;
  const std::string old(300, 'a');
  dir.write("B.DAT", old);
  // The child first puts SIGXFSZ back to its default, so that a setting inherited from the caller
  // cannot hide the signal. If the signal ended the child, the code would be 128 plus its number
  // and not 0.
  const int code = in_child([&] {
    ::signal(SIGXFSZ, SIG_DFL);
    struct rlimit small {};
    ::getrlimit(RLIMIT_FSIZE, &small);
    // Lowering the soft limit needs no privilege. The 300 old bytes fit below 1000; the new
    // content, up to 100 lines of 52 bytes, does not.
    small.rlim_cur = 1000;
    if (::setrlimit(RLIMIT_FSIZE, &small) != 0) return 3;
    TextFile f(dir.path());
    if (!f.open_output("B.DAT").ok()) return 4;
    FileStatus st;
    for (int i = 0; i < 100 && st.ok(); ++i) st = f.write_line(std::string(50, 'n'));
    FileStatus closed = f.close();
    // The error may surface in a write or only at the close, so the close is what must have
    // failed. error() still has to answer EFBIG afterwards.
    return !closed.failed() ? 5 : f.error() != EFBIG ? 6 : 0;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(dir.read("B.DAT"), old);
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"B.DAT"}));
}

// The new content in an unnamed file, or (as where the file system has
// none) in a named one.
class TempKind : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    // Failing this step with EOPNOTSUPP makes the save take the named file even where unnamed ones
    // exist, so both ways are tested on one machine.
    if (!GetParam()) set_save_fault_hook([](SaveStep s) { return s == SaveStep::OpenUnnamed ? EOPNOTSUPP : 0; });
  }
  void TearDown() override { set_save_fault_hook({}); }
  // Tells how many names to expect during a save: only the target when true, the target and its
  // temporary file when false. Asking for unnamed files is not enough, the file system must offer
  // them.
  bool unnamed(const TempDir& dir) const { return GetParam() && has_unnamed_files(dir); }
};

TEST_P(TempKind, AbandonedOutputDiscardsItsTemporaryFile) {
  TempDir dir;
  dir.write("B.DAT", "alt\r\n");
  {
    // No close follows: leaving the block destroys f, and that must drop the new content instead
    // of putting it in place.
    TextFile f(dir.path());
    ASSERT_EQ(f.open_output("B.DAT"), file_status::kOk);
    ASSERT_EQ(f.write_line(std::string(100000, 'n')), file_status::kOk);  // partly on disk already
    EXPECT_EQ(dir.entries().size(), unnamed(dir) ? 1u : 2u);
  }
  EXPECT_EQ(dir.read("B.DAT"), "alt\r\n");
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"B.DAT"}));
}

TEST_P(TempKind, ANewFileIsTheOwnersAloneAnOldOneKeepsItsMode) {
  TempDir dir;
  // Under 022 a file created with 0666 would end up as 0644, so the 0600 below cannot come from a
  // strict umask of the caller. The mask is put back before the first ASSERT can leave the test.
  const mode_t mask = ::umask(022);  // the usual one, which leaves new files readable by all
  const FileStatus created = save(dir, "NEU.DAT", {"x"});
  ::umask(mask);
  ASSERT_EQ(created, file_status::kOk);
  EXPECT_EQ(dir.read("NEU.DAT"), "x\r\n");
  EXPECT_EQ(mode_of(dir / "NEU.DAT"), 0600u);
  // Besides plain permissions the list has execute bits (0755), others without the group (0604)
  // and the set-group-ID bit (02640), so the old mode must be carried over whole.
  for (mode_t mode : {0640, 0755, 0604, 02640}) {
    SCOPED_TRACE(mode);
    ::chmod((dir / "NEU.DAT").c_str(), mode);
    ASSERT_EQ(save(dir, "NEU.DAT", {"y"}), file_status::kOk);
    EXPECT_EQ(mode_of(dir / "NEU.DAT"), mode);
  }
}

TEST_P(TempKind, ASaveKilledMidwayLeavesNothingPastTheNextOpen) {
  // Both ways of opening the target, for writing and for reading, have to clear away what the
  // killed process left.
  for (bool next_is_save : {true, false}) {
    SCOPED_TRACE(next_is_save ? "next: a save" : "next: a read");
    TempDir dir;
    dir.write("B.DAT", "alt\r\n");
    // SIGKILL cannot be caught, so no destructor runs in the child and a named temporary file
    // stays behind. The unnamed one is freed by the kernel with the process.
    const int code = in_child([&] {
      TextFile f(dir.path());
      if (!f.open_output("B.DAT").ok()) return 1;
      for (int i = 0; i < 1000; ++i) f.write_line(std::string(200, 'n'));
      ::raise(SIGKILL);
      return 2;
    });
    ASSERT_EQ(code, 128 + SIGKILL);
    EXPECT_EQ(dir.read("B.DAT"), "alt\r\n");
    EXPECT_EQ(dir.entries().size(), unnamed(dir) ? 1u : 2u);
    if (next_is_save) {
      ASSERT_EQ(save(dir, "B.DAT", {"neu"}), file_status::kOk);
    } else {
      TextFile f(dir.path());
      ASSERT_EQ(f.open_input("B.DAT"), file_status::kOk);
    }
    EXPECT_EQ(dir.entries(), (std::set<std::string>{"B.DAT"}));
  }
}

TEST_P(TempKind, SavesKilledAtAnyMomentLeaveTheOldOrTheNewFileAndNoRest) {
  TempDir dir;
  // Contents a and b come to 300 * 62 = 18600 and 200 * 92 = 18400 bytes of different letters, so
  // a cut or mixed file equals neither.
  const std::vector<std::string> a(300, std::string(60, 'a')), b(200, std::string(90, 'b'));
  ASSERT_EQ(save(dir, "B.DAT", a), file_status::kOk);
  const std::string as_a = dir.read("B.DAT");
  ASSERT_EQ(save(dir, "B.DAT", b), file_status::kOk);
  const std::string as_b = dir.read("B.DAT");
  // The fixed seed repeats the same row of delays, 0 to 2999 microseconds; where in a save the
  // kill lands still depends on scheduling.
  std::srand(7);
  for (int kill = 0; kill < 40; ++kill) {
    pid_t pid = ::fork();
    if (pid == 0) {
      // Saves without end until the kill, so the child never returns into the test. It begins with
      // b, which the file already holds, and then alternates.
      for (int i = 0;; ++i) save(dir, "B.DAT", i % 2 ? a : b);
    }
    ::usleep(static_cast<useconds_t>(std::rand() % 3000));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    const std::string now = dir.read("B.DAT");
    ASSERT_TRUE(now == as_a || now == as_b) << "after kill " << kill << ": " << now.size() << " bytes";
    // Opening the file is what removes the killed save's leftover, so the directory is checked
    // only after it.
    TextFile f(dir.path());
    ASSERT_EQ(f.open_input("B.DAT"), file_status::kOk);
    ASSERT_EQ(dir.entries(), (std::set<std::string>{"B.DAT"})) << "after kill " << kill;
  }
}

// Names the two runs of each test by the kind of temporary file instead of by a number.
INSTANTIATE_TEST_SUITE_P(Save, TempKind, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "unnamed" : "named"; });

TEST(TextFileWrite, LeftoversOfEndedProcessesGoAndNothingElse) {
  TempDir dir;
  dir.write("B.DAT", "alt\r\n");
  // A process that has ended, and so has no temporary file in the making.
  pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, nullptr, 0);
  // Until it is waited for, an ended child keeps its process id as a zombie; only after the
  // waitpid above does dead name no process. The parent of the test serves as a live process other
  // than this one.
  const std::string dead = std::to_string(ended), live = std::to_string(::getppid());
  const std::set<std::string> removed = {".B.DAT." + dead + "-0.tmp", ".B.DAT." + dead + "-17.tmp"};
  // The last five names each miss the pattern in one place: an ending after .tmp, no leading dot,
  // no counter, a letter before the process id, a letter after the counter. Matching only part of
  // a name would delete them.
  const std::set<std::string> kept = {
      ".B.DAT." + live + "-0.tmp",                // its process still runs
      ".B.DAT." + std::to_string(::getpid()) + "-0.tmp",  // this process's own
      ".A.DAT." + dead + "-0.tmp",                // another file's: it goes when that one is opened
      ".B.DAT." + dead + "-0.tmp.bak",  "B.DAT." + dead + "-0.tmp", ".B.DAT." + dead + ".tmp",
      ".B.DAT.x" + dead + "-0.tmp",     ".B.DAT." + dead + "-0x.tmp",
  };
  for (const std::string& n : removed) dir.write(n, "rest");
  for (const std::string& n : kept) dir.write(n, "rest");
  // This name and the next fit the pattern in full, so only the kind of entry can save them from
  // removal.
  std::filesystem::create_directory(dir / (".B.DAT." + dead + "-1.tmp"));           // not a file
  std::filesystem::create_symlink("B.DAT", dir / (".B.DAT." + dead + "-2.tmp"));    // not a file
  ASSERT_EQ(save(dir, "B.DAT", {"neu"}), file_status::kOk);
  std::set<std::string> expected = kept;
  expected.insert({"B.DAT", ".B.DAT." + dead + "-1.tmp", ".B.DAT." + dead + "-2.tmp"});
  EXPECT_EQ(dir.entries(), expected);
}

TEST(TextFileWrite, ASymlinkLoopIsNoTarget) {
  TempDir dir;
  std::filesystem::create_symlink("L2", dir / "T.DAT");
  std::filesystem::create_symlink("T.DAT", dir / "L2");
  std::filesystem::create_symlink("SELBST", dir / "SELBST");
  for (const char* name : {"T.DAT", "L2", "SELBST"}) {
    SCOPED_TRACE(name);
    TextFile f(dir.path());
    // T.DAT and L2 point to each other and SELBST to itself, so following the links never reaches
    // a file. The open has to give up with ELOOP and must not replace one of the links.
    EXPECT_EQ(f.open_output(name), file_status::kPermanent);
    EXPECT_EQ(f.error(), ELOOP);
    EXPECT_FALSE(f.is_open());
  }
  EXPECT_EQ(std::filesystem::read_symlink(dir / "T.DAT"), "L2");
  EXPECT_EQ(std::filesystem::read_symlink(dir / "L2"), "T.DAT");
  EXPECT_EQ(std::filesystem::read_symlink(dir / "SELBST"), "SELBST");
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"T.DAT", "L2", "SELBST"}));
}

TEST(TextFileWrite, BytesGoAsTheyAre) {
  TempDir dir;
  TextFile f(dir.path());
  ASSERT_EQ(f.open_output("R.FRM"), file_status::kOk);
  // The length is given because a string built from the literal alone would end at the zero byte.
  // The LF in it gets no CR, unlike the end of the line written next.
  ASSERT_EQ(f.write_bytes(std::string("a\0b\n", 4)), file_status::kOk);
  ASSERT_EQ(f.write_line("z"), file_status::kOk);
  // More than the earlier small writes together and passed in one call: it must still land behind
  // them, in order and uncut.
  ASSERT_EQ(f.write_bytes(std::string(200000, 'x')), file_status::kOk);
  ASSERT_EQ(f.close(), file_status::kOk);
  EXPECT_EQ(dir.read("R.FRM"), std::string("a\0b\nz\r\n", 7) + std::string(200000, 'x'));
}

TEST(TextFileWrite, ReadOnlyFileIsNotReplaced) {
  // Replacing needs only the directory; the file's own write permission must still count.
  TempDir dir;
  ::chmod(dir.path().c_str(), 0777);
  // The directory is open to all, so the child could create and rename files in it; only the
  // file's mode 0444 stands in the way of the save.
  dir.write("B.DAT", "alt\r\n");
  ::chmod((dir / "B.DAT").c_str(), 0444);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Root passes permission checks whatever the mode says, so the child has to give it up before
    // the save means anything.
    if (::getuid() == 0 && ::setresuid(65534, 65534, 65534) != 0) ::_exit(2);  // as an ordinary user
    ::_exit(save(dir, "B.DAT", {"neu"}).failed() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(dir.read("B.DAT"), "alt\r\n");
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"B.DAT"}));
}

TEST(TextFileWrite, UnwritableTargets) {
  TempDir dir;
  std::filesystem::create_directory(dir / "ORDNER");
  TextFile f(dir.path());
  // This and the next target are refused at the open, before a line is written, and no temporary
  // file may remain from the attempt.
  EXPECT_TRUE(f.open_output("ORDNER").failed());             // a directory stays one
  EXPECT_TRUE(f.open_output("FEHLT/B.DAT").failed());        // no such directory
  EXPECT_FALSE(f.is_open());
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"ORDNER"}));
}

uid_t owner_of(const std::filesystem::path& p, gid_t* group = nullptr) {
  struct stat st {};
  ::stat(p.c_str(), &st);
  if (group) *group = st.st_gid;
  return st.st_uid;
}

constexpr uid_t kOtherUser = 4242;   // no one's: a user of this machine we need not create
constexpr gid_t kOtherGroup = 4343;
// Used as both user and group id by the children that give up root.
constexpr uid_t kNobody = 65534;

TEST(TextFileOwner, RootSavingAnotherUsersFileKeepsItsOwnerGroupAndMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root: only root saves a file of another user's";
  for (bool through_link : {false, true}) {
    SCOPED_TRACE(through_link ? "through a symbolic link" : "the file itself");
    TempDir dir;
    dir.write("B.DAT", "alt\r\n");
    ASSERT_EQ(::chown((dir / "B.DAT").c_str(), kOtherUser, kOtherGroup), 0);
    ::chmod((dir / "B.DAT").c_str(), 0640);
    // The link itself belongs to root, so the owner and group to keep must be read from the file
    // it leads to.
    if (through_link) std::filesystem::create_symlink("B.DAT", dir / "LINK.DAT");
    ASSERT_EQ(save(dir, through_link ? "LINK.DAT" : "B.DAT", {"neu"}), file_status::kOk);
    EXPECT_EQ(dir.read("B.DAT"), "neu\r\n");
    gid_t group = 0;
    // A file newly made by root would belong to root with mode 0600, so these values show that
    // owner, group and mode were carried over to the new file.
    EXPECT_EQ(owner_of(dir / "B.DAT", &group), kOtherUser);
    EXPECT_EQ(group, kOtherGroup);
    EXPECT_EQ(mode_of(dir / "B.DAT"), 0640u);
    if (through_link) {
      EXPECT_TRUE(std::filesystem::is_symlink(dir / "LINK.DAT"));
    }
  }
}

TEST(TextFileOwner, AFileWhoseOwnerCannotBeKeptIsWrittenOverInPlace) {
  // An ordinary user saving a file of another user's that both may write (a
  // shared directory): a replacement would become the saver's.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a file of another user's";
  struct Case {
    const char* label;
    std::string old;
    std::vector<std::string> lines;
  };
  // Going from 3000 bytes to the 6 of "kurz" and its line end needs the rest cut off; going from 5
  // bytes to 100 * 92 = 9200 needs the file to grow.
  const Case cases[] = {
      {"shorter", std::string(3000, 'a'), {"kurz"}},
      {"longer", "alt\r\n", std::vector<std::string>(100, std::string(90, 'n'))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    ::chmod(dir.path().c_str(), 0777);
    dir.write("B.DAT", c.old);
    ASSERT_EQ(::chown((dir / "B.DAT").c_str(), kOtherUser, kOtherGroup), 0);
    ::chmod((dir / "B.DAT").c_str(), 0666);
    const int code = in_child([&] {
      // The group goes first: once the user is no longer root, the process may not change its
      // group any more.
      if (::setresgid(kNobody, kNobody, kNobody) != 0 || ::setresuid(kNobody, kNobody, kNobody) != 0) return 2;
      return save(dir, "B.DAT", c.lines).ok() ? 0 : 1;
    });
    ASSERT_EQ(code, 0);
    std::string expected;
    for (const std::string& l : c.lines) expected += l + "\r\n";
    EXPECT_EQ(dir.read("B.DAT"), expected);
    // Still the other user's file, though the child could have put one of its own there: the
    // content was written into the existing file.
    EXPECT_EQ(owner_of(dir / "B.DAT"), kOtherUser);
    EXPECT_EQ(mode_of(dir / "B.DAT"), 0666u);
    EXPECT_EQ(dir.entries(), (std::set<std::string>{"B.DAT"}));
  }
  // Room for the longer content is taken before the old one is touched.
  TempDir dir;
  ::chmod(dir.path().c_str(), 0777);
  dir.write("B.DAT", "alt\r\n");
  ::chown((dir / "B.DAT").c_str(), kOtherUser, kOtherGroup);
  ::chmod((dir / "B.DAT").c_str(), 0666);
  const int code = in_child([&] {
    if (::setresgid(kNobody, kNobody, kNobody) != 0 || ::setresuid(kNobody, kNobody, kNobody) != 0) return 2;
    struct rlimit small {};
    ::getrlimit(RLIMIT_FSIZE, &small);
    // The 100 lines of 52 bytes need 5200 bytes, well past 1000. Written in place there is no
    // second copy to fall back on, so the refusal must come while the old content is still whole.
    small.rlim_cur = 1000;
    if (::setrlimit(RLIMIT_FSIZE, &small) != 0) return 3;
    TextFile f(dir.path());
    if (!f.open_output("B.DAT").ok()) return 4;
    for (int i = 0; i < 100; ++i) f.write_line(std::string(50, 'n'));
    // The results of the writes are ignored, as the close has to report the failure wherever it
    // arose.
    return f.close().failed() && f.error() == EFBIG ? 0 : 5;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(dir.read("B.DAT"), "alt\r\n");
}

// What a save does with a target that is no regular file: a FIFO, a null
// device (made here as root; otherwise the system's, which only root could
// replace), each by its name or through a symbolic link.
TEST(TextFileTarget, DevicesAndFifosAreNeverRenamedOver) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "FIFO").c_str(), 0600), 0);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::mknod((dir / "NULL").c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
  }
  const std::string null = root ? (dir / "NULL").string() : "/dev/null";
  std::filesystem::create_symlink(dir / "FIFO", dir / "ZUR-FIFO");
  std::filesystem::create_symlink(null, dir / "ZUM-NULL");
  // stat follows links, so callers pass the node itself. The device number is compared as well as
  // the type, so another character device would not pass for the null device.
  auto is_still = [&](const std::string& name) {
    struct stat st {};
    ::stat(name.c_str(), &st);
    return name == null ? S_ISCHR(st.st_mode) && st.st_rdev == ::makedev(1, 3) : S_ISFIFO(st.st_mode);
  };
  for (const std::string& name : {(dir / "FIFO").string(), null, std::string("ZUR-FIFO"), std::string("ZUM-NULL")}) {
    SCOPED_TRACE(name);
    const bool fifo = name.find("FIFO") != std::string::npos;
    const std::string node = fifo ? (dir / "FIFO").string() : null;
    // A data file: refused, saying why.
    TextFile data(dir.path());
    // No reader has the FIFO open yet, and a plain open for writing would wait for one; the
    // refusal must come without that wait.
    EXPECT_EQ(data.open_output(name), file_status::kPermanent);
    EXPECT_EQ(data.error(), kNotARegularFile);
    // Output named for it: written there.
    const int reader = fifo ? ::open(node.c_str(), O_RDONLY | O_NONBLOCK) : -1;
    TextFile out(dir.path());
    // The reader opened above has to be there first, since a FIFO without one cannot be opened for
    // writing at once. The option makes the save write into the node instead of refusing it.
    ASSERT_EQ(out.open_output(name, {.devices_in_place = true}), file_status::kOk);
    ASSERT_EQ(out.write_bytes("Bild"), file_status::kOk);
    ASSERT_EQ(out.close(), file_status::kOk);
    if (fifo) {
      char got[16] = {};
      EXPECT_EQ(::read(reader, got, sizeof got), 4);
      EXPECT_STREQ(got, "Bild");
      ::close(reader);
      // Without a reader it fails at once instead of waiting for one.
      EXPECT_EQ(out.open_output(name, {.devices_in_place = true}), file_status::kPermanent);
      // ENXIO is what a non-blocking open for writing gives on a FIFO that no one reads.
      EXPECT_EQ(out.error(), ENXIO);
    }
    EXPECT_TRUE(is_still(node));
  }
  std::set<std::string> expected = {"FIFO", "ZUR-FIFO", "ZUM-NULL"};
  if (root) expected.insert("NULL");
  // Neither the refused opens nor the writes in place may leave a temporary file beside the nodes.
  EXPECT_EQ(dir.entries(), expected);
}

}  // namespace
}  // namespace pc
