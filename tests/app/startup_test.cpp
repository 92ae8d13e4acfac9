#include <sys/stat.h>

#include "tests/app/rig.h"

namespace app::test {
namespace {

std::string muster_file() {
  std::string s;
  for (int k = 1; k <= 50; ++k) s += two_digits(k) + "  MUSTER\r\n";
  return s;
}

TEST(StartUp, FirstStartInAnEmptyDirectoryCreatesBothFiles) {
  Program p;
  p.start();
  p.tab();  // the payee list
  EXPECT_EQ(p.run(), std::nullopt);
  EXPECT_EQ(p.file("BANKVERB.DAT"), muster_file());
  EXPECT_EQ(p.file("BANKNAME.DAT"), std::string(64, ' ') + "00\r\n");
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

TEST(StartUp, ADataFileThatCannotBeReadEndsTheStartWithItsNameAndReason) {
  for (std::string_view name : {"BANKVERB.DAT", "BANKNAME.DAT"}) {
    SCOPED_TRACE(name);
    Program p;
    std::filesystem::create_directory(p.path(name));
    p.start();
    EXPECT_EQ(p.run(), pc::kFileFailureExitCode);
    EXPECT_NE(p.farewell.find(std::string(name)), std::string::npos) << p.farewell;
    EXPECT_NE(p.farewell.find("ist ein Verzeichnis"), std::string::npos) << p.farewell;
    EXPECT_TRUE(std::filesystem::is_directory(p.path(name)));
  }
}

TEST(StartUp, AFileWithoutReadPermissionEndsTheStartAndStaysAsItWas) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  Program p;
  p.write("BANKNAME.DAT", "Meier\r\n");
  chmod(p.path("BANKNAME.DAT").c_str(), 0);
  EXPECT_EQ(p.run(), pc::kFileFailureExitCode);
  EXPECT_NE(p.farewell.find("keine Berechtigung"), std::string::npos) << p.farewell;
  chmod(p.path("BANKNAME.DAT").c_str(), 0600);
  EXPECT_EQ(p.file("BANKNAME.DAT"), "Meier\r\n");
}

}  // namespace
}  // namespace app::test
