// The forms as pages: the continuous form's page agrees with the stream to
// LPT1, the SEPA form's table is sound on both sheets, and F4 to a pdf: or
// cups: target prints the page where it belongs, or says why it did not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/form_pages.h"
#include "app/print_form.h"
#include "app/print_targets.h"
#include "print/render.h"
#include "tests/app/rig.h"
#include "tests/app/pdf_check.h"

namespace app::test {
namespace {

// The first letter of flags switches the printing of the date, the second that of the amount.
TransferScreen sample_transfer(std::string_view flags) {
  TransferScreen s;
  s.originator.name.set("Erika Mustermann");
  s.originator.account.set("9876543210");
  s.originator.print_date.set(flags.substr(0, 1));
  s.originator.print_amount.set(flags.substr(1, 1));
  s.form.day = Digits<2>(5);
  s.form.month = Digits<2>(1);
  s.form.year = Digits<2>(1);
  // Screen records hold code page 437, one byte a column; the UTF-8 of this source would take two
  // for each ü and ö.
  s.form.payee_name.set(pc::cp437_from_utf8("Müller & Söhne"));
  s.form.payee_account.set("123456");
  s.form.bank_code.set("50010517");
  s.form.bank.set("Sparkasse Musterstadt");
  s.form.purpose1.set("Rechnung 4711");
  // The amount is held in cents, so this is 1.234,56.
  s.form.amount = Digits<8>(123456);
  return s;
}

using Grid = std::vector<std::string>;  // 25 lines of 80 columns, code page 437

// Replays the stream: the advance counts before the text is put, so an advance of 0 writes over
// the same line from column 1. The advances must not add up to more than the form has lines, as
// the index is not checked.
Grid stream_grid(const std::vector<PrintLine>& lines) {
  Grid g(kFormLines, std::string(80, ' '));
  int line = 1;
  for (const PrintLine& l : lines) {
    line += l.advance;
    g[static_cast<std::size_t>(line - 1)].replace(0, l.text.size(), l.text);
  }
  return g;
}

// Where the page's texts stand, read back as lines and columns; every text
// must sit exactly on the grid.
Grid page_grid(const printout::Page& page) {
  Grid g(kFormLines, std::string(80, ' '));
  const printout::LineGrid grid = kContinuousGrid;
  for (const printout::TextItem& t : page.texts) {
    const double line = (t.at.y - grid.origin.y - grid.baseline) / grid.line + 1,
                 col = (t.at.x - grid.origin.x) / grid.pitch + 1;
    EXPECT_NEAR(line, std::round(line), 1e-9) << t.name;
    EXPECT_NEAR(col, std::round(col), 1e-9) << t.name;
    // A text may start on the grid and still drift off it, character by character, if its pitch is
    // another one.
    EXPECT_DOUBLE_EQ(t.pitch, printout::kTenCpi) << t.name;
    // Back to one byte a column, so that size() counts columns and can be held against the field's
    // width.
    const std::string text = pc::cp437_from_utf8(t.text);
    EXPECT_LE(text.size(), static_cast<std::size_t>(t.width)) << t.name;
    g[static_cast<std::size_t>(std::lround(line) - 1)].replace(static_cast<std::size_t>(std::lround(col) - 1),
                                                               text.size(), text);
  }
  return g;
}

TEST(FormPages, ContinuousFormPageHoldsWhatTheStreamPrintsWhereItPrintsIt) {
  // All four settings of the two flags, so that page and stream must also agree on what they leave
  // out.
  for (std::string_view flags : {"JJ", "NN", "JN", "NJ"}) {
    SCOPED_TRACE(flags);
    const TransferScreen s = sample_transfer(flags);
    const printout::Page page = original_page(s);
    EXPECT_EQ(page_grid(page), stream_grid(form_lines(s)));
    // 25 lines at six to the inch, in millimetres: about 105.83.
    EXPECT_NEAR(page.size.height, 25 * 25.4 / 6, 1e-9);
  }
}

// The comparisons are strict, so boxes that only touch do not overlap: one from 0 to 10 and one
// from 10 to 20 are apart.
bool overlap(const printout::Rect& a, const printout::Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
// Edges count as inside, so a field may reach right up to the border of the form.
bool inside(const printout::Rect& a, const printout::Rect& outer) {
  return a.x >= outer.x && a.y >= outer.y && a.x + a.width <= outer.x + outer.width &&
         a.y + a.height <= outer.y + outer.height;
}

TEST(FormPages, SepaFieldsLieInsideTheFormApartFromEachOtherOnBothSheets) {
  const SepaFormTexts t{"Müller & Söhne", "DE89370400440532013000", "COBADEFFXXX", "1.234,56", "Rechnung 4711", "",
                    "Erika Mustermann, Köln", "DE10100900440532013018", "24.12.2026"};
  const printout::Page form = sepa_page(t, SepaSheet::form);
  // A blank code of version 1, 21 x 21 = 441 modules, is enough, as only its place on the sheet is
  // checked.
  const printout::Page a4 = sepa_page(t, SepaSheet::a4, printout::QrCode(1, 21, std::vector<bool>(441)));
  EXPECT_TRUE(form.codes.empty());
  ASSERT_EQ(a4.codes.size(), 1u);
  EXPECT_FALSE(overlap({a4.codes[0].at.x, a4.codes[0].at.y, a4.codes[0].size, a4.codes[0].size}, kSepaFormOnA4));
  // Relies on the A4 page listing the form's texts first and in the same order, so that one index
  // serves both. What it has beyond them is the receipt, checked at the end.
  for (std::size_t i = 0; i < form.texts.size(); ++i) {
    const printout::TextItem& f = form.texts[i];
    SCOPED_TRACE(f.name);
    EXPECT_TRUE(inside(printout::field_box(f), {0, 0, kSepaForm.width, kSepaForm.height}));
    // With j below i each pair of fields is compared once, and no field with itself.
    for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(overlap(printout::field_box(f), printout::field_box(form.texts[j])));
    // On A4 the same field, moved with the form.
    EXPECT_EQ(a4.texts[i].text, f.text);
    EXPECT_DOUBLE_EQ(a4.texts[i].at.x, f.at.x + kSepaFormOnA4.x);
    EXPECT_DOUBLE_EQ(a4.texts[i].at.y, f.at.y + kSepaFormOnA4.y);
    EXPECT_EQ(printout::fitted_text(f), f.text) << "a field cuts its text";
  }
  auto text_of = [&](std::string_view name) {
    for (const printout::TextItem& f : form.texts)
      if (f.name == name) return f.text;
    // An unknown name gives a text that no expectation matches, so a renamed field fails instead
    // of passing unnoticed.
    return std::string("?");
  };
  EXPECT_EQ(text_of("IBAN des Kontoinhabers"), "10100900440532013018") << "after the pre-printed DE";
  // The text has 8 characters and is padded with 4 blanks on the left to the 12 boxes.
  EXPECT_EQ(text_of("Betrag"), "    1.234,56") << "at the right end of its boxes";
  // The receipt stays above the form.
  for (std::size_t i = form.texts.size(); i < a4.texts.size(); ++i)
    EXPECT_FALSE(overlap(printout::field_box(a4.texts[i]), kSepaFormOnA4)) << a4.texts[i].name;
}

// ------------------------------------------------------------ F4 to pages

void type_transfer(Program& p) {
  // Expects the cursor in the payee's name.
  p.type("Hans Meier");
  p.enter();
  p.type("123456");
  p.enter();
  p.type("50010517");
  // No Enter before this: the eight digits fill the bank code, and the cursor moves on by itself.
  // An Enter here would skip the bank.
  p.type("Sparkasse Musterstadt");
  p.enter();
  p.type("Rechnung 4711");
  p.enter();
  // Passes over the second purpose line, which stays empty.
  p.enter();
  p.type("1234,56");
}

constexpr std::string_view kOriginator = "Erika Mustermann                                    9876543210JJ01\r\n";

TEST(PrintingPages, F4ToPdfPutsTheFormAtItsPlacesMovedByTheTargetsOffset) {
  // The second round takes a decimal point in x and a comma in y, and its offset for lpt1 must
  // leave the pdf page where it is.
  for (const auto& [ini, offset] : {std::pair{"", printout::Offset{}},
                                    {"offset.pdf.x=1.5\r\noffset.pdf.y=-2,0\r\noffset.lpt1.x=9\r\n",
                                     printout::Offset{1.5, -2.0}}}) {
    SCOPED_TRACE(ini);
    Program p({"LPT1=pdf:formular.pdf"});
    p.write("BANKNAME.DAT", kOriginator);
    p.write("UEBER.INI", ini);
    p.start();
    type_transfer(p);
    p.fkey(4);
    EXPECT_EQ(p.run(), std::nullopt);
    EXPECT_EQ(p.message_line(), "1 Formular an pdf:formular.pdf gedruckt.");
    EXPECT_EQ(p.printed(), "") << "nothing went into the line stream";
    TransferScreen expected;
    // Cuts off the CR LF, as the record itself is 66 characters long.
    expected.originator = originator_from_line(kOriginator.substr(0, 66));
    // Not typed by type_transfer: the form already carries this date when the program starts.
    expected.form.day = Digits<2>(24);
    expected.form.month = Digits<2>(12);
    expected.form.year = Digits<2>(26);
    expected.form.payee_name.set("Hans Meier");
    expected.form.payee_account.set("123456");
    expected.form.bank_code.set("50010517");
    expected.form.bank.set("Sparkasse Musterstadt");
    expected.form.purpose1.set("Rechnung 4711");
    expected.form.amount = Digits<8>(123456);
    expect_page_in_pdf(original_page(expected), offset, p.path("formular.pdf"));
  }
}

TEST(PrintingPages, TheSettingsFileNamesATargetThatLpt1Overrides) {
  {
    Program p;
    p.write("UEBER.INI", "print_target=pdf:aus-ini.pdf\r\n");
    p.start();
    p.fkey(4);
    EXPECT_EQ(p.run(), std::nullopt);
    EXPECT_TRUE(std::filesystem::exists(p.path("aus-ini.pdf")));
  }
  {
    Program p({"LPT1=pdf:aus-lpt1.pdf"});
    p.write("UEBER.INI", "print_target=pdf:aus-ini.pdf\r\n");
    p.start();
    p.fkey(4);
    EXPECT_EQ(p.run(), std::nullopt);
    EXPECT_TRUE(std::filesystem::exists(p.path("aus-lpt1.pdf")));
    // The other file must be missing too, or a program that printed to both targets would pass.
    EXPECT_FALSE(std::filesystem::exists(p.path("aus-ini.pdf")));
  }
}

TEST(PrintingPages, AFailedPrintSaysWhyKeepsTheTransferAndLeavesNoFile) {
  // Four ways to fail: a directory that does not exist, an offset out of range, a target without a
  // file name, and a print server that does not answer. The offset comes from the settings file
  // here, so the range has to be checked at printing too, not just in the alignment dialog.
  struct Case {
    std::vector<std::string> environment;
    std::string ini, message;
  } cases[] = {
      {{"LPT1=pdf:fehlt/formular.pdf"}, "", "nicht vorhanden"},
      {{"LPT1=pdf:formular.pdf"}, "offset.pdf.y=30\r\n", "Versatz senkrecht (30,0 mm) liegt außerhalb"},
      {{"LPT1=pdf:"}, "", "fehlt der Name der PDF-Datei"},
      // lp asks a server where none answers (CUPS_SERVER below).
      {{"LPT1=cups:gibtsnicht"}, "", "CUPS ist nicht erreichbar"},
  };
  // Copied into a string, because setenv may invalidate what getenv points to.
  const std::string server = std::getenv("CUPS_SERVER") ? std::getenv("CUPS_SERVER") : "";
  ::setenv("CUPS_SERVER", "127.0.0.1:9", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Program p(c.environment);
    p.write("UEBER.INI", c.ini);
    p.start();
    p.type("Hans Meier");
    p.fkey(4);
    EXPECT_EQ(p.run(), std::nullopt);
    EXPECT_NE(p.message_line().find(c.message), std::string::npos) << p.message_line();
    EXPECT_EQ(p.trimmed(13, 22, 52), "Hans Meier");
    // Looks for any .pdf, whatever its name, so a half-written one is found as well.
    for (const auto& e : std::filesystem::directory_iterator(p.h.dir))
      EXPECT_NE(e.path().extension(), ".pdf") << e.path();
  }
  // Puts the environment back, since later tests run in the same process. A variable that was set
  // but empty ends up unset.
  if (server.empty()) ::unsetenv("CUPS_SERVER");
  else ::setenv("CUPS_SERVER", server.c_str(), 1);
}

}  // namespace
}  // namespace app::test

namespace app::test {
namespace {

// ------------------------------------------------------------ the preview

TEST(Preview, F5ShowsTheFormWithItsEmptyAndFreeCellsAndTheScale) {
  Program p({"LPT1=pdf:formular.pdf"});
  p.write("BANKNAME.DAT", kOriginator);
  p.start();
  p.type("Hans Meier");
  // Four Enters lead past account, bank code and bank to the first purpose line, and leave the
  // bank empty for the check of its shading below.
  p.enter();
  p.enter();
  p.enter();
  p.enter();
  p.type(std::string(52, 'V'));  // purpose 1 full: the entry goes on in purpose 2
  p.type("Rest");
  p.fkey(5);
  EXPECT_EQ(p.run(), std::nullopt);
  const std::string shown = p.h.screen_text();
  EXPECT_EQ(p.text(1, 1, 3), "┌──");
  EXPECT_NE(shown.find("Hans Meier·"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Rest····"), std::string::npos) << "free cells after a text";
  EXPECT_NE(shown.find("░░░░░░░░"), std::string::npos) << "the empty bank";
  EXPECT_NE(p.trimmed(24, 1, 80).find("Maßstab: 1 Spalte = 2,6 mm"), std::string::npos);
  EXPECT_NE(p.message_line().find("ESC : Zurück"), std::string::npos);
  // The target is a PDF file, but looking at the preview must not write it.
  EXPECT_FALSE(std::filesystem::exists(p.path("formular.pdf")));

}

// Where the screen is drawn in pixels, the page also comes as a picture over
// the text: the form's width across the window, dark text on it; none in a
// terminal, and none once the preview is left.
TEST(Preview, AWindowGetsThePageAsAPicture) {
  for (const bool window : {true, false}) {
    SCOPED_TRACE(window);
    Program p;
    p.h.m().display().set_adapter(window ? pc::VideoAdapter::Vga : pc::VideoAdapter::None);
    p.start();
    p.type("Hans Meier");
    p.fkey(5);
    EXPECT_EQ(p.run(), std::nullopt);
    const pc::PixelPicture* picture = p.h.m().display().picture();
    // Checks both ways: a window has to have a picture, a terminal must have none. The rest of the
    // loop reads the picture and so is left out without one.
    ASSERT_EQ(picture != nullptr, window);
    if (!picture) continue;
    // In VGA text mode 80 cells of 9 pixels are 720, and 384 are 24 rows of 16, so one of the 25
    // rows stays uncovered.
    EXPECT_NEAR(picture->width, 720, 2);
    EXPECT_LE(picture->height, 384);
    EXPECT_EQ(picture->pixels.size(), static_cast<std::size_t>(picture->width * picture->height));
    EXPECT_NE(std::count(picture->pixels.begin(), picture->pixels.end(), 0xFF000000u), 0) << "no black text";
  }
  // Again with a window, since without one the missing picture after Esc would prove nothing.
  Program p;
  p.h.m().display().set_adapter(pc::VideoAdapter::Vga);
  p.start();
  p.fkey(5);
  p.esc();
  EXPECT_EQ(p.run(), std::nullopt);
  EXPECT_EQ(p.h.m().display().picture(), nullptr);
}

TEST(Preview, EscReturnsToTheFieldAndF4PrintsFromThere) {
  Program p({"LPT1=pdf:formular.pdf"});
  p.start();
  p.type("Hans Meier");
  p.fkey(5);
  p.esc();
  // The preview is opened a second time, so that F4 is pressed inside it and not on the transfer
  // screen.
  p.fkey(5);
  p.fkey(4);
  EXPECT_EQ(p.run(), std::nullopt);
  EXPECT_TRUE(std::filesystem::exists(p.path("formular.pdf")));
  EXPECT_EQ(p.trimmed(13, 22, 52), "Hans Meier");
  // Without the scale line the preview is gone: printing from it ends on the transfer screen,
  // where the name still stands.
  EXPECT_EQ(p.h.screen_text().find("Maßstab"), std::string::npos);
}

}  // namespace
}  // namespace app::test
