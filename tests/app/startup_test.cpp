/*
 * Starts the program under different conditions and checks the screen, the console, the exit code
 * and the data files. A test prepares the directory and the keys on a Program first, then calls
 * run(), and looks at the results afterwards. run() gives nullopt while the program is still
 * waiting for input and an exit code once it has ended.
 */
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "tests/app/rig.h"

namespace app::test {
namespace {

// The payee file expected from a first start: 50 lines from "01  MUSTER" to "50  MUSTER", each
// with CR LF.
std::string muster_file() {
  std::string s;
  for (int k = 1; k <= 50; ++k) s += two_digits(k) + "  MUSTER\r\n";
  return s;
}

TEST(StartUp, FirstStartInAnEmptyDirectoryCreatesBothFilesForTheirOwnerAlone) {
  Program p;
  p.start();
  p.tab();  // the payee list
  const mode_t mask = ::umask(022);  // the usual one, under which new files are readable by all
  // The mask belongs to the whole process, so the old one is put back before any check. Under 022
  // a file created with mode 0666 would end as 0644 and fail the owner-only check below.
  const std::optional<int> ended = p.run();
  ::umask(mask);
  EXPECT_EQ(ended, std::nullopt);
  EXPECT_EQ(p.file("BANKVERB.DAT"), muster_file());
  EXPECT_EQ(p.file("BANKNAME.DAT"), std::string(64, ' ') + "00\r\n");
  for (std::string_view name : {"BANKVERB.DAT", "BANKNAME.DAT"})
    EXPECT_EQ(std::filesystem::status(p.path(name)).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
        << name;
  // The list runs down ten entries, then on to the next column. Entry 12 has row 3 + 2 * 1 = 5 and
  // column 6 + 15 * 1 = 21.
  for (int nn = 1; nn <= 50; ++nn)
    EXPECT_EQ(p.text(3 + 2 * ((nn - 1) % 10), 6 + 15 * ((nn - 1) / 10), 10), "  MUSTER  ") << nn;
}

TEST(StartUp, BannerThenTitleUntilTabThenTodayInThePayeeName) {
  Program p;
  p.type("x");
  p.esc();
  p.alt('X');  // ignored on the title screen
  EXPECT_EQ(p.run(), std::nullopt);
  const std::string& console = p.h.m().console_log();
  // The console log is in code page 437, so the expected text is converted first. rfind with
  // position 0 matches only at the very start.
  EXPECT_EQ(console.rfind(pc::cp437_from_utf8(" \r\nUEBER Überweisungsprogramm Version "), 0), 0u) << console;
  EXPECT_NE(p.h.screen_text().find("Weiter mit TAB"), std::string::npos);

  Program q;
  q.start();
  q.type("Z");
  EXPECT_EQ(q.run(), std::nullopt);
  EXPECT_EQ(q.text(2, 70, 8), "24.12.26");
  EXPECT_EQ(q.text(8, 66, 8), "24.12.26");
  EXPECT_EQ(q.text(13, 22, 1), "Z") << "the cursor starts in the payee name";
}

TEST(StartUp, AltXEndsWithTheLibrarysCodeAndTheScreenFoundAtStart) {
  Program p;
  p.start();
  p.alt('X');
  EXPECT_EQ(p.run(), 0);
  EXPECT_EQ(p.h.screen_text().find("Empfänger"), std::string::npos);
  EXPECT_EQ(p.h.row_text(1).rfind("UEBER Überweisungsprogramm", 0), 0u) << "the banner is what was there before";
}

TEST(StartUp, ADataFileThatIsNoFileEndsTheStartWithItsNameAndReasonAndStays) {
  // A directory, a FIFO, a null device (made here as root, else the
  // system's), or a symbolic link to one: nothing to read, nothing to make anew.
  const bool root = ::geteuid() == 0;
  struct Case {
    const char* kind;
    bool through_link;
    const char* reason;
  } cases[] = {{"directory", false, "ist ein Verzeichnis"},  {"fifo", false, "keine gewöhnliche Datei"},
               {"fifo", true, "keine gewöhnliche Datei"},     {"null", false, "keine gewöhnliche Datei"},
               {"null", true, "keine gewöhnliche Datei"}};
  for (const Case& c : cases) {
    for (std::string_view name : {"BANKVERB.DAT", "BANKNAME.DAT"}) {
      SCOPED_TRACE(std::string(name) + " " + c.kind + (c.through_link ? " through a link" : ""));
      // Making a device node takes root. Without it the null device can only be reached through a
      // link, so the direct case is left out.
      if (std::string_view(c.kind) == "null" && !root && !c.through_link) continue;
      Program p;
      // With a link, the special file is called node and the data file's name points to it;
      // otherwise it bears the data file's name itself.
      std::filesystem::path node = p.path(c.through_link ? "node" : name);
      const std::string_view kind_name = c.kind;
      int made = 0;
      if (kind_name == "directory") made = ::mkdir(node.c_str(), 0700);
      if (kind_name == "fifo") made = ::mkfifo(node.c_str(), 0600);
      if (kind_name == "null" && root) made = ::mknod(node.c_str(), S_IFCHR | 0666, ::makedev(1, 3));
      if (kind_name == "null" && !root) node = "/dev/null";
      ASSERT_EQ(made, 0);
      if (c.through_link) std::filesystem::create_symlink(node, p.path(name));
      // The type is noted before the run and compared after it, so a start that put a regular file
      // in place of the node would be noticed.
      const auto kind = std::filesystem::status(node).type();
      p.start();
      EXPECT_EQ(p.run(), pc::kFileFailureExitCode);
      EXPECT_NE(p.farewell.find(std::string(name)), std::string::npos) << p.farewell;
      EXPECT_NE(p.farewell.find(c.reason), std::string::npos) << p.farewell;
      EXPECT_EQ(std::filesystem::status(node).type(), kind);
    }
  }
}

TEST(StartUp, AFileWithoutReadPermissionEndsTheStartAndStaysAsItWas) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  Program p;
  p.write("BANKNAME.DAT", "Meier\r\n");
  chmod(p.path("BANKNAME.DAT").c_str(), 0);
  EXPECT_EQ(p.run(), pc::kFileFailureExitCode);
  EXPECT_NE(p.farewell.find("keine Berechtigung"), std::string::npos) << p.farewell;
  // Reading is allowed again only so that the test can compare the content.
  chmod(p.path("BANKNAME.DAT").c_str(), 0600);
  EXPECT_EQ(p.file("BANKNAME.DAT"), "Meier\r\n");
}

}  // namespace
}  // namespace app::test
