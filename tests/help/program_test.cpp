// F1 in the running program, with the help files the build made: each
// screen shows its page, and Esc goes back to the same field with what was
// typed still there.
#include <functional>

#include "help/file_cache.h"
#include "tests/app/rig.h"

namespace {

using app::test::Program;

void with_help_files(Program& p) {
  for (const char* name : {"ueberhlp.frm", "ueberref.idd"})
    std::filesystem::copy_file(std::filesystem::path(UEBER_HELP_FILES_DIR) / name, p.path(name));
}

TEST(HelpInTheProgram, F1ShowsThePageOfEachScreenAndEscGoesBackToTheSameField) {
  struct Case {
    const char* where;
    std::function<void(Program&)> to_field;  // from the transfer screen, typing something
    const char* title;
    std::function<void(Program&)> after_esc;  // one more key, to see where the entry went on
    int row, col, count;                      // where to find
    const char* text;                         // what was typed and that key
  };
  const Case cases[] = {
      {"payee name", [](Program& p) { p.type("Meier"); }, "Hilfe: Empfänger: Name",
       [](Program& p) { p.type("Z"); }, 13, 22, 6, "ZMeier"},
      {"amount", [](Program& p) { p.page_down(); p.type("12"); }, "Hilfe: Betrag",
       [](Program& p) { p.enter(); }, 20, 22, 10, "     12,00"},
      {"payee list", [](Program& p) { p.tab(); }, "Hilfe: Die Liste der Bankverbindungen",
       [](Program& p) { p.down(); }, 5, 6, 10, "  MUSTER  "},
      {"payee dialog", [](Program& p) { p.tab(); p.enter(); p.down(); p.type("Stadtwerke"); },
       "Hilfe: Name des Empfängers", [](Program& p) { p.type("Z"); }, 10, 22, 11, "ZStadtwerke"},
      {"originator dialog", [](Program& p) { p.fkey(10); p.type("Hans"); }, "Hilfe: Auftraggeber: Name",
       [](Program& p) { p.type("Z"); }, 10, 22, 5, "ZHans"},
      {"printer not ready", [](Program& p) { p.h.set_printer_status(0x18); p.fkey(4); }, "Hilfe: Drucker nicht bereit",
       [](Program& p) { p.fkey(2); }, 10, 32, 21, "D R U C K F E H L E R"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    {
      Program p;
      with_help_files(p);
      p.start();
      c.to_field(p);
      p.fkey(1);
      EXPECT_EQ(p.run(), std::nullopt);
      const std::string screen = p.h.screen_text();
      EXPECT_NE(screen.find(c.title), std::string::npos) << screen;
      EXPECT_NE(screen.find("Seite 1 von"), std::string::npos);
    }
    Program p;
    with_help_files(p);
    p.start();
    c.to_field(p);
    p.fkey(1);
    p.page_down();
    p.esc();
    c.after_esc(p);
    EXPECT_EQ(p.run(), std::nullopt);
    EXPECT_EQ(p.text(c.row, c.col, c.count), c.text) << p.h.screen_text();
    EXPECT_EQ(p.h.screen_text().find("Hilfe:"), std::string::npos);
  }
}

TEST(HelpInTheProgram, WithoutHelpFilesF1SaysSoAndTheEntryGoesOn) {
  for (const std::string& dir : help::help_directories())
    if (!help::locate(dir, "ueberref.idd", {}).empty()) GTEST_SKIP() << "help files installed in " << dir;
  Program p;
  p.start();
  p.type("Meier");
  p.fkey(1);
  EXPECT_EQ(p.run(), std::nullopt);
  EXPECT_EQ(p.message_line(), "Hilfe nicht möglich: Datei ueberref.idd nicht gefunden.");

  Program q;
  q.start();
  q.type("Meier");
  q.fkey(1);
  q.enter();  // the message goes
  q.type("Z");
  EXPECT_EQ(q.run(), std::nullopt);
  EXPECT_EQ(q.message_line().find("Hilfe"), std::string::npos);  // the screen's own last row again
  EXPECT_EQ(q.trimmed(13, 22, 52), "ZMeier");
}

}  // namespace
