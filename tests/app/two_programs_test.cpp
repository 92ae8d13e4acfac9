// Two programs on one data directory: the first one saves, the second one
// learns at its start that the files are in use, keeps its edits for its own
// run and says at every save that it saved nothing.
#include <unistd.h>

#include "platform/directory_lock.h"
#include "tests/app/rig.h"

namespace app::test {
namespace {

const std::string kPayees = "01Strom\r\n02Miete\r\n";
const std::string kOriginator = "Erika Mustermann\r\n";

TEST(TwoPrograms, TheSecondOneStartsWithoutSavingAndSaysSoAtEverySave) {
  Program first;
  first.write("BANKVERB.DAT", kPayees);
  first.write("BANKNAME.DAT", kOriginator);
  first.start();
  first.tab();
  first.enter();  // entry 01
  first.fkey(8);
  first.type("Gas");
  first.tab();
  EXPECT_EQ(first.run(), std::nullopt);  // waits in the list, still running
  const std::string saved = first.file("BANKVERB.DAT");
  ASSERT_EQ(saved.substr(0, 7), "01Gas\r\n");

  const std::string pid = std::to_string(getpid());
  Program second({}, first.h.dir);
  second.start();
  EXPECT_EQ(second.run(), std::nullopt);
  EXPECT_EQ(second.message_line(), "Dateien belegt von Prozess " + pid + ": Änderungen werden nicht gespeichert.");

  struct Case {
    const char* name;
    void (*keys)(Program&);
    std::string file, message;
  } saves[] = {
      {"payee", [](Program& p) { p.tab(); p.down(); p.enter(); p.fkey(8); p.type("Wasser"); p.tab(); },
       "BANKVERB.DAT", "BANKVERB.DAT nicht gespeichert: belegt von Prozess " + pid},
      {"originator", [](Program& p) { p.fkey(10); p.fkey(8); p.type("Otto"); p.tab(); },
       "BANKNAME.DAT", "BANKNAME.DAT nicht gespeichert: belegt von Prozess " + pid},
      {"form", [](Program& p) { p.fkey(3); }, "UEBER.INI", "UEBER.INI nicht gespeichert: belegt von Prozess " + pid},
      {"SEPA payee",
       [](Program& p) {
         p.fkey(3);
         p.esc();
         p.tab();
         p.enter();
         p.down();
         p.down();
         p.type("DE89370400440532013000");
         p.tab();
       },
       "BANKIBAN.DAT", "BANKIBAN.DAT nicht gespeichert: belegt von Prozess " + pid},
  };
  for (const Case& c : saves) {
    SCOPED_TRACE(c.name);
    Program p({}, first.h.dir);
    p.start();
    p.esc();  // the start's message goes with a key
    c.keys(p);
    EXPECT_EQ(p.run(), std::nullopt);
    EXPECT_EQ(p.message_line(), c.message);
  }
  EXPECT_EQ(first.file("BANKVERB.DAT"), saved);
  EXPECT_EQ(first.file("BANKNAME.DAT"), kOriginator);
  for (const Case& c : saves) EXPECT_EQ(first.file(c.file), c.file == "BANKVERB.DAT" ? saved : c.file == "BANKNAME.DAT" ? kOriginator : "");
}

TEST(TwoPrograms, TheSecondOneKeepsItsEditsForItsRunAndMakesNoMissingFile) {
  Program p;
  const pc::DirectoryLock other(p.h.dir);  // another program's, in an empty directory
  p.start();
  p.esc();
  p.tab();
  p.enter();  // entry 01, as the defaults have it
  p.fkey(8);
  p.type("Wasser");
  p.enter();
  p.type("Wasserwerk");
  p.tab();
  p.esc();  // the message that it was not saved
  p.tab();  // entry 01 taken over
  EXPECT_EQ(p.run(), std::nullopt);
  EXPECT_EQ(p.trimmed(13, 22, 52), "Wasserwerk");
  EXPECT_FALSE(std::filesystem::exists(p.path("BANKVERB.DAT")));
  EXPECT_FALSE(std::filesystem::exists(p.path("BANKNAME.DAT")));
}

}  // namespace
}  // namespace app::test
