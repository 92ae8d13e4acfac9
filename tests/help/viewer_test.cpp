// The help program on small help files: which page a request finds, paging,
// help on the help, and what broken or missing files do.
#include <unistd.h>

#include "tests/help/rig.h"

namespace help_test {
namespace {

constexpr std::string_view kSource =
    "[*] Allgemein\n"
    "Das Programm.\n"
    "[* F1] Bedienung\n"
    "So geht die Hilfe.\n"
    "[form] Formular\n"
    "Das Formular.\n"
    "[form F010] Feld\n"
    "Erste Seite.\n"
    "---\n"
    "Zweite Seite.\n";

// A form of one field for an entry that asks for help.
std::vector<uint8_t> form() { return adapter::test::window(10, 40).text_field(2, 2, "F010", 10).end(); }

class Viewer : public ::testing::Test {
 protected:
  void SetUp() override {
    r.write_help(kSource);
    r.open(1, "form", "0101", form());
  }
  HelpRig r;
};

TEST_F(Viewer, ARequestFallsBackFromTheObjectToTheMaskToTheGeneralPage) {
  struct Case {
    const char *mask, *object, *title;
  };
  const Case cases[] = {
      {"form", "F010", "Hilfe: Feld"},
      {"form", "F020", "Hilfe: Formular"},
      {"form", "", "Hilfe: Formular"},
      {"anders", "F010", "Hilfe: Allgemein"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mask) + "/" + c.object);
    r.seen.clear();
    r.keys({kEsc});
    r.call_help(c.mask, c.object);
    ASSERT_EQ(r.seen.size(), 1u);
    EXPECT_NE(r.seen[0].text.find(c.title), std::string::npos) << r.seen[0].text;
  }
}

TEST_F(Viewer, PagesTurnWithinTheTopicAndTheLastOneRingsTheBell) {
  // Topic "form F010": two pages of its own, the form's, the general one.
  const pc::Key up = ext(pc::scan::kUp), down = ext(0x50);
  r.keys({kPageDown, kPageDown, kPageDown, kPageDown, kHome, kPageUp, kEnd, up, down, kEsc});
  r.call_help("form", "F010");
  std::vector<std::string> pages;
  for (const Seen& s : r.seen) {
    const std::size_t at = s.text.find("Seite ");
    ASSERT_NE(at, std::string::npos) << s.text;
    pages.push_back(s.text.substr(at + 6, 1));
  }
  EXPECT_EQ(pages, (std::vector<std::string>{"1", "2", "3", "4", "4", "1", "1", "4", "3", "4"}));
  EXPECT_EQ(r.host.bells(), 2u);  // past the last page, before the first
  EXPECT_NE(r.seen[1].text.find("Zweite Seite."), std::string::npos);
  EXPECT_NE(r.seen[3].text.find("Das Programm."), std::string::npos);
  EXPECT_NE(r.seen[0].text.find("Seite 1 von 4"), std::string::npos);
}

TEST_F(Viewer, ButtonsAreClickedLikeTheirKeys) {
  // The window of 21 x 72 stands at row 2, column 5; its buttons on its rows
  // 18 to 20. A pressed button is seen for a moment, so clicks come apart.
  r.host.pause(50);
  r.host.click(18, 4 + 28 + 2);  // Bild↓
  r.host.pause(50);
  r.host.click(0, 0);  // beside the window: nothing
  r.host.pause(50);
  r.host.click(18, 4 + 51 + 2);  // ESC
  r.call_help("form", "F010");
  ASSERT_GE(r.seen.size(), 2u);
  EXPECT_NE(r.seen.back().text.find("Seite 2 von 4"), std::string::npos) << r.seen.back().text;
  EXPECT_EQ(r.host.bells(), 0u);
}

TEST_F(Viewer, F1InTheHelpShowsHowToUseItAndEscGoesBackToThePageBefore) {
  r.keys({kPageDown, kF1, kF1, kEsc, kEsc});
  fd::Status status;
  r.lib->fdsetcolor(status, 0x1E);
  r.call_help("form", "F010");
  EXPECT_EQ(r.lib->state().colour, 0x1E);  // the caller's colour is back
  ASSERT_EQ(r.seen.size(), 5u);
  EXPECT_NE(r.seen[2].text.find("Hilfe: Bedienung"), std::string::npos);
  EXPECT_NE(r.seen[2].text.find("Seite 1 von 1"), std::string::npos);
  EXPECT_EQ(r.seen[2].text.find("F1 : Hilfe zur Hilfe"), std::string::npos);
  EXPECT_EQ(r.seen[4].text, r.seen[1].text);  // back on the second page
  EXPECT_EQ(r.host.bells(), 1u);             // F1 on the page about F1
}

TEST_F(Viewer, TheCallersScreenColourAndEntryComeBackUnchanged) {
  r.ad().object_name.set("F010");
  r.host.type("Abc");
  r.keys({kF1, kPageDown, kEsc});
  r.host.pause(1);
  r.host.type("d");
  r.keys({kEnter});
  r.ad().tmentry();
  // The text is intact; the entry starts again at the beginning of the field.
  EXPECT_EQ(r.ad().value_text.trimmed(), "dAbc");
  EXPECT_EQ(r.ad().edit_code, "200");
  ASSERT_EQ(r.seen.size(), 6u);
  EXPECT_NE(r.seen[2].text.find("Hilfe: Feld"), std::string::npos);
  // Before F1 and after Esc; the cursor cell, drawn into the screen, moved.
  EXPECT_EQ(r.seen[4].text, r.seen[1].text);
}

TEST_F(Viewer, TheFilesAreReadOnceARunAndLookedForAgainAfterAProblem) {
  const std::filesystem::path library = r.dir / "ueberhlp.frm";
  const std::string good = file_text(library);
  std::filesystem::remove(library);
  r.answer();
  r.call_help("form", "F010");
  EXPECT_TRUE(r.shown("Hilfe nicht möglich: Datei ueberhlp.frm nicht gefunden."));
  write_text(library, good);
  r.keys({kEsc});
  r.call_help("form", "F010");
  // Read now, the files are not needed again.
  std::filesystem::remove(library);
  std::filesystem::remove(r.dir / "ueberref.idd");
  r.keys({kEsc});
  r.call_help("form", "F010");
  ASSERT_EQ(r.seen.size(), 3u);
  EXPECT_NE(r.seen[1].text.find("Hilfe: Feld"), std::string::npos);
  EXPECT_EQ(r.seen[2].text, r.seen[1].text);
}

TEST(HelpProblems, AMissingOrBrokenFileIsShownInTheMessageLineAndTheEntryGoesOn) {
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path& library, const std::filesystem::path& index)> spoil;
    const char* message;
  };
  auto replace_in = [](const std::filesystem::path& file, std::string from, std::string to) {
    std::string text = file_text(file);
    text.replace(text.find(from), from.size(), to);
    write_text(file, text);
  };
  using P = const std::filesystem::path&;
  const Case cases[] = {
      {"no index", [](P, P index) { std::filesystem::remove(index); }, "Datei ueberref.idd nicht gefunden."},
      {"no library", [](P library, P) { std::filesystem::remove(library); }, "Datei ueberhlp.frm nicht gefunden."},
      {"truncated library", [](P library, P) { write_text(library, file_text(library).substr(0, 3 * 4108 + 100)); },
       "Datei ueberhlp.frm ist beschädigt (unvollständig)."},
      {"empty library", [](P library, P) { write_text(library, ""); }, "Datei ueberhlp.frm ist beschädigt (leer)."},
      {"a page that is not there", [&](P, P index) { replace_in(index, "S0004", "S0099"); },
       "Datei ueberhlp.frm ist beschädigt (Seite S0099 fehlt)."},
      {"a line that is no index line", [&](P, P index) { replace_in(index, "S0002", "S0002   zu viel"); },
       "Datei ueberref.idd ist beschädigt (Zeile 3)."},
      {"binary data", [](P, P index) { write_text(index, std::string("\x7F" "ELF\x02\x01\x01", 7)); },
       "Datei ueberref.idd ist beschädigt (Zeile 1)."},
      {"a page that is no mask",
       [](P library, P) {
         std::string bytes = file_text(library);
         bytes[adapter::kLibraryRecordBytes * 3 + 12 + 12] = 'Q';  // the first record of S0004
         write_text(library, bytes);
       },
       "Datei ueberhlp.frm ist beschädigt (Seite S0004 ungültig)."},
      {"no general page", [](P, P index) { write_text(index, ";nur ein Kommentar\r\n"); },
       "Datei ueberref.idd enthält keine allgemeine Seite."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HelpRig r;
    r.write_help(kSource);
    r.open(1, "form", "0101", form());
    c.spoil(r.dir / "ueberhlp.frm", r.dir / "ueberref.idd");
    r.ad().object_name.set("F010");
    r.host.type("x");
    r.keys({kF1});
    r.answer();  // the message stays until a key
    r.keys({kEnter});
    r.ad().tmentry();
    EXPECT_TRUE(r.shown(std::string("Hilfe nicht möglich: ") + c.message)) << testing::PrintToString(r.host.messages);
    EXPECT_EQ(r.ad().edit_code, "200");
    EXPECT_EQ(r.ad().value_text[0], 'x');
    ASSERT_GE(r.seen.size(), 3u);
    EXPECT_EQ(r.seen.back().text, r.seen[1].text);  // the screen is back
  }
}

TEST(HelpFiles, TheCurrentDirectoryComesFirstThenTheProgramsOwn) {
  HelpRig r;
  const auto dirs = help::help_directories();
  ASSERT_FALSE(dirs.empty());
  const std::string name = "locate-" + std::to_string(::getpid()) + ".idd";
  EXPECT_TRUE(help::locate(r.dir, name).empty());
  write_text(std::filesystem::path(dirs.front()) / name, "x");
  EXPECT_EQ(help::locate(r.dir, name), dirs.front() + "/" + name);
  write_text(r.dir / name, "x");
  EXPECT_EQ(help::locate(r.dir, name), (r.dir / name).string());
  // A name with a directory is taken as it stands.
  EXPECT_TRUE(help::locate(r.dir, "sub/" + name).empty());
  std::filesystem::remove(std::filesystem::path(dirs.front()) / name);
}

}  // namespace
}  // namespace help_test
