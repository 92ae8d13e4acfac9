/*
 * Checks how a target's text chooses between a PDF file, a CUPS queue and a line target, and what
 * print_page leaves on disk when the target is a PDF. The printing tests work in a temporary
 * folder and expect either a finished file in place of the old one or a reason and no remains.
 * Nothing is sent to a printer or queue here.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files.h"
#include "print/target.h"
#include "tests/print/tools.h"

namespace printout {
namespace {

using testing::TempDir;

// A prefix counts in upper or lower case but only with its colon, so pdfdatei.txt is a line
// target. The queue name may be empty, the PDF name may not. One slash with a name before it is
// accepted, a second one is refused.
TEST(Target, PrefixesChooseTheOutputAndEverythingElseStaysALineTarget) {
  struct Case {
    const char* text;
    std::optional<PrintTarget> target;
  } cases[] = {
      {"pdf:form.pdf", PdfFile{"form.pdf"}},
      {"PDF:/tmp/a b.pdf", PdfFile{"/tmp/a b.pdf"}},
      {"cups:Laser_2", CupsQueue{"Laser_2"}},
      {"cups:", CupsQueue{""}},
      {"Cups:laser/formulare", CupsQueue{"laser/formulare"}},
      {"/dev/usb/lp0", LineTarget{"/dev/usb/lp0"}},
      {"|lpr -P laser", LineTarget{"|lpr -P laser"}},
      {"LPT1.PRN", LineTarget{"LPT1.PRN"}},
      {"", LineTarget{""}},
      {"pdfdatei.txt", LineTarget{"pdfdatei.txt"}},
      {"pdf:", std::nullopt},
      {"cups:zwei worte", std::nullopt},
      {"cups:a#b", std::nullopt},
      {"cups:a/b/c", std::nullopt},
      {"cups:/a", std::nullopt},
  };
  for (const Case& c : cases) {
    Result<PrintTarget> t = parse_target(c.text);
    ASSERT_EQ(static_cast<bool>(t), c.target.has_value()) << c.text;
    if (t) EXPECT_TRUE(*t == *c.target) << c.text;
    else EXPECT_FALSE(t.error().empty());
  }
  EXPECT_FALSE(takes_pages(LineTarget{"x"}));
  EXPECT_TRUE(takes_pages(CupsQueue{}));
}

Page one_field() {
  Page p;
  p.texts.push_back({"f", {20, 20}, 10, kTenCpi, 0, "Probe"});
  return p;
}

TEST(Target, PdfFileIsWrittenWholeInPlaceOfTheOld) {
  TempDir dir;
  dir.write("form.pdf", "alt");
  ASSERT_TRUE(print_page(PdfFile{"form.pdf"}, dir.path(), one_field(), 2, {}).error().empty());
  const std::string pdf = dir.read("form.pdf");
  EXPECT_TRUE(pdf.starts_with("%PDF-"));
  EXPECT_TRUE(pdf.ends_with("%%EOF\n"));
  // grep counts the matching lines, so the output is 1 only if pdfinfo reports two pages, one for
  // each copy.
  EXPECT_EQ(testing::run("pdfinfo '" + (dir / "form.pdf").string() + "' | grep -c '^Pages: *2$'").output, "1\n");
  // A single entry also shows that no temporary file was left behind.
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"form.pdf"}));
  EXPECT_NE(print_page(LineTarget{"LPT1.PRN"}, dir.path(), one_field(), 1, {}).error(), "");
}

TEST(Target, FailedPdfLeavesNothingHalfWrittenAndSaysWhy) {
  TempDir dir;
  dir.write("form.pdf", "alt");
  std::filesystem::create_directory(dir / "ordner");
  Outcome missing = print_page(PdfFile{"fehlt/form.pdf"}, dir.path(), one_field(), 1, {});
  EXPECT_NE(missing.error().find("der Ordner"), std::string::npos) << missing.error();
  EXPECT_NE(missing.error().find("nicht vorhanden"), std::string::npos) << missing.error();
  Outcome folder = print_page(PdfFile{"ordner"}, dir.path(), one_field(), 1, {});
  EXPECT_NE(folder.error().find("„ordner“"), std::string::npos) << folder.error();
  Outcome offset = print_page(PdfFile{"form.pdf"}, dir.path(), one_field(), 1, {0, 21});
  EXPECT_NE(offset.error().find("Versatz"), std::string::npos) << offset.error();

  // The disk fills while the PDF is written: the old file stays, no piece of the new one.
  pc::set_save_fault_hook([](pc::SaveStep step) { return step == pc::SaveStep::Write ? ENOSPC : 0; });
  Outcome full = print_page(PdfFile{"form.pdf"}, dir.path(), one_field(), 1, {});
  // Cleared before the checks, so that no later save in this process meets the fault.
  pc::set_save_fault_hook({});
  EXPECT_NE(full.error().find("kein Platz"), std::string::npos) << full.error();
  // The refused offset above named this file too, so the old content must have outlived both
  // attempts.
  EXPECT_EQ(dir.read("form.pdf"), "alt");
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"form.pdf", "ordner"}));
}

// Permissions do not stop root, so a child process gives up its rights and tries the write, while
// the parent keeps its own. The outer folder is opened for search because the child may run as
// another user and must still reach the inner one.
TEST(Target, ReadOnlyFolderIsRefusedWithAReason) {
  TempDir dir;
  std::filesystem::create_directory(dir / "nurlesen");
  ::chmod(dir.path().c_str(), 0755);
  ::chmod((dir / "nurlesen").c_str(), 0555);
  int message[2];
  ASSERT_EQ(::pipe(message), 0);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (::getuid() == 0 && ::setresuid(65534, 65534, 65534) != 0) ::_exit(2);  // root may write anywhere
    const std::string error = print_page(PdfFile{"nurlesen/form.pdf"}, dir.path(), one_field(), 1, {}).error();
    // The message goes back through the pipe, since a gtest failure recorded in the child would
    // not reach the parent. The child then leaves by _exit, so the destructor of dir does not run
    // there.
    ssize_t ignored = ::write(message[1], error.data(), error.size());
    (void)ignored;
    ::_exit(0);
  }
  ::close(message[1]);
  std::string error;
  char buf[512];
  // The loop ends when read returns 0, which needs every write end closed; that is why the parent
  // closes its own first.
  for (ssize_t n; (n = ::read(message[0], buf, sizeof buf)) > 0;) error.append(buf, static_cast<std::size_t>(n));
  ::close(message[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Exit code 2 means the child could not give up root, and then its message would prove nothing.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(error, "Die PDF-Datei „nurlesen/form.pdf“ lässt sich nicht schreiben: keine Berechtigung.");
  EXPECT_TRUE(std::filesystem::is_empty(dir / "nurlesen"));
}

}  // namespace
}  // namespace printout
