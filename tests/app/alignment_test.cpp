// F3 in the originator dialog: the offsets of the print target, their test
// print, and UEBER.INI.
#include <gtest/gtest.h>

#include "app/form_pages.h"
#include "tests/app/pdf_check.h"
#include "tests/app/rig.h"

namespace app::test {
namespace {

// Past the title into the alignment dialog, over the originator dialog.
void open_alignment(Program& p) {
  p.start();
  p.fkey(10);
  p.fkey(3);
}

// The expected page is built from this, so its date, 24.12.26, has to equal the one the program
// puts into the form by itself; the tests here type none.
TransferScreen blank_transfer() {
  TransferScreen s;
  s.form.day = Digits<2>(24);
  s.form.month = Digits<2>(12);
  s.form.year = Digits<2>(26);
  return s;
}

TEST(Alignment, TestPrintAtTheTypedOffsetsAndTabKeepsThemForTheTarget) {
  Program p({"LPT1=pdf:test.pdf"});
  // An offset of another target, already in the file. The save must carry it over: it comes back
  // as 3.0, beside the new values for pdf.
  p.write("UEBER.INI", "offset.cups.x=3\r\n");
  open_alignment(p);
  p.type("1,5");
  p.enter();
  p.type("2-");  // the minus after the number, as number fields take it
  // F4 comes before Tab, so the test print has to use the typed 1.5 and -2.0 before Tab has saved
  // them.
  p.fkey(4);
  p.tab();
  EXPECT_EQ(p.run(), std::nullopt);
  expect_page_in_pdf(printout::alignment_page(original_page(blank_transfer())), {1.5, -2.0}, p.path("test.pdf"));
  EXPECT_EQ(p.file("UEBER.INI"),
            "; UEBER: Einstellungen\r\nform=original\r\nbank_code_file=\r\noffset.cups.x=3.0\r\noffset.cups.y=0.0\r\n"
            "offset.pdf.x=1.5\r\noffset.pdf.y=-2.0\r\ngirocode=no\r\nsepa_sheet=a4\r\n");
  // Back in the originator dialog.
  EXPECT_NE(p.h.screen_text().find("Auftraggeber - Ändern"), std::string::npos);
  EXPECT_EQ(p.h.screen_text().find("Ausrichtung"), std::string::npos);
}

TEST(Alignment, TheDialogNamesTheTargetWithItsSavedOffsets) {
  Program p({"LPT1=cups:Buero"});
  // Offsets go by the full target name: the x of cups:Buero is shown, but the y stored for plain
  // cups is not inherited, so 0,0 appears instead of 9.
  p.write("UEBER.INI", "offset.cups.Buero.x=-1,5\r\noffset.cups.y=9\r\n");
  open_alignment(p);
  EXPECT_EQ(p.run(), std::nullopt);
  const std::string shown = p.h.screen_text();
  EXPECT_NE(shown.find("Druckziel: cups:Buero"), std::string::npos) << shown;
  EXPECT_NE(shown.find("nach rechts:   -1,5  mm"), std::string::npos) << shown;
  EXPECT_NE(shown.find("nach unten:     0,0  mm"), std::string::npos) << shown;
}

TEST(Alignment, AnOffsetOutOfRangeIsRefusedAndNothingIsSaved) {
  Program p({"LPT1=pdf:test.pdf"});
  open_alignment(p);
  p.type("25");
  p.tab();
  EXPECT_EQ(p.run(), std::nullopt);
  EXPECT_NE(p.message_line().find("Der Versatz waagerecht (25,0 mm) liegt außerhalb"), std::string::npos)
      << p.message_line();
  EXPECT_NE(p.h.screen_text().find("Ausrichtung"), std::string::npos) << "the dialog stays";
  EXPECT_FALSE(std::filesystem::exists(p.path("UEBER.INI")));
}

TEST(Alignment, TheLineStreamIsNotMovedAndItsTestPrintFillsEveryFieldWithX) {
  // Without LPT1 in the environment the print goes into the line stream, where the 3 typed as an
  // offset neither moves the text nor gets saved.
  Program p;
  open_alignment(p);
  p.type("3");
  p.fkey(4);
  p.tab();
  EXPECT_EQ(p.run(), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(p.path("UEBER.INI")));
  // The form's lines as the stream puts them.
  std::vector<std::string> lines(1);
  // Each LF opens a new entry and the vector starts with one, so 25 line ends give 26 entries.
  for (char c : p.printed()) {
    if (c == '\n') lines.emplace_back();
    else if (c != '\r') lines.back() += c;
  }
  ASSERT_EQ(lines.size(), 26u) << "one form of 25 lines, the paper on the next";
  const std::string x52(52, 'X');
  EXPECT_EQ(lines[0], std::string(27, ' ') + "XXX" + "XXX" + "XXXX");
  EXPECT_EQ(lines[3], x52);
  // 10 + 34 + 8 is 52, the width of the full lines: the two fields stand at either end, in columns
  // 1 to 10 and 45 to 52.
  EXPECT_EQ(lines[5], std::string(10, 'X') + std::string(34, ' ') + std::string(8, 'X'));
  EXPECT_EQ(lines[9], std::string(42, ' ') + std::string(10, 'X'));
  EXPECT_EQ(lines[17], std::string(10, 'X'));
}

}  // namespace
}  // namespace app::test
