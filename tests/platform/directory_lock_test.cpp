#include "platform/directory_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/platform/temp_dir.h"

namespace pc {
namespace {

using testing::TempDir;

const std::string kLock(kLockFile);

TEST(DirectoryLock, OneHolderAtATimeTheOthersLearnItsProcessId) {
  TempDir dir;
  std::string mine = std::to_string(getpid()) + "\n";
  {
    DirectoryLock first(dir.path());
    EXPECT_TRUE(first.held());
    EXPECT_EQ(dir.read(kLock), mine);
    DirectoryLock second(dir.path());
    EXPECT_FALSE(second.held());
    EXPECT_EQ(second.holder(), getpid());
    // Mid-start, the holder has not written its id yet.
    dir.write(kLock, "");
    EXPECT_EQ(DirectoryLock(dir.path()).holder(), 0);
  }
  EXPECT_TRUE(DirectoryLock(dir.path()).held()) << "released with its holder";
}

TEST(DirectoryLock, TheLockOfAProcessThatDiedNeverBlocks) {
  TempDir dir;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    DirectoryLock lock(dir.path());
    if (write(ready[1], lock.held() ? "1" : "0", 1) != 1) _exit(2);
    pause();
    _exit(0);
  }
  close(ready[1]);
  char held = 0;
  ASSERT_EQ(read(ready[0], &held, 1), 1);
  close(ready[0]);
  EXPECT_EQ(held, '1');
  EXPECT_EQ(DirectoryLock(dir.path()).holder(), child) << "held while the child lives";
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  DirectoryLock after(dir.path());
  EXPECT_TRUE(after.held());
  EXPECT_EQ(dir.read(kLock), std::to_string(getpid()) + "\n");
}

// A lock file that leads elsewhere is not written into (the id would land
// in another file, or the open would wait for a FIFO's writer): the program
// goes on unlocked, as it did before there was a lock.
TEST(DirectoryLock, ALockFileThatIsNoPlainFileOfItsOwnIsLeftAlone) {
  struct Case {
    const char* name;
    void (*make)(const TempDir&);
  } cases[] = {
      {"symlink", [](const TempDir& d) { std::filesystem::create_symlink(d / "other", d / kLock); }},
      {"hard_link", [](const TempDir& d) { std::filesystem::create_hard_link(d / "other", d / kLock); }},
      {"fifo", [](const TempDir& d) { ::mkfifo((d / kLock).c_str(), 0600); }},
      {"directory", [](const TempDir& d) { std::filesystem::create_directory(d / kLock); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("other", "kept\n");
    c.make(dir);
    DirectoryLock lock(dir.path());
    EXPECT_TRUE(lock.held());
    EXPECT_EQ(dir.read("other"), "kept\n");
  }
}

}  // namespace
}  // namespace pc
