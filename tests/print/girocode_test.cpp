/*
 * Checks the payment text built from a transfer, the refusals with their reasons, and the QR
 * symbol that carries the text. One valid transfer is the base; the cases copy it and change a few
 * fields. The payload is compared as a string first; then the symbol goes onto a page, is rendered
 * as a picture and through a PDF, and zbarimg must read back the same bytes. The last test checks
 * the text-mode drawing of a QR code module by module.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "print/girocode.h"
#include "print/render.h"
#include "tests/print/tools.h"

namespace printout {
namespace {

using testing::TempDir;

// The IBAN is in lower case with blanks, while the payloads expect DE89370400440532013000, so the
// accepted cases check that too. The fields left unset give the empty lines in the payload.
GiroCode transfer() {
  GiroCode t;
  t.name = "Jürgen Müller-Weiß";
  t.iban = "de89 3704 0044 0532 0130 00";
  t.cents = 123456;
  t.text = "Rechnung 4711 vom 02.01.";
  return t;
}

// Inner empty lines must stay, because a reader knows a field by its line number; empty lines at
// the end are dropped. With cents at 0 the amount line is empty but kept, since purpose, reference
// and note follow it.
TEST(GiroCode, PayloadHasItsLinesInOrderAndNothingAfterTheLastGiven) {
  struct Case {
    const char* label;
    GiroCode transfer;
    const char* payload;
  } cases[] = {
      {"empty BIC, umlauts, cents", transfer(),
       "BCD\n002\n1\nSCT\n\nJürgen Müller-Weiß\nDE89370400440532013000\nEUR1234.56\n\n\nRechnung 4711 vom 02.01."},
      {"BIC, no text", [] { auto t = transfer(); t.bic = "cobadeffxxx"; t.text = ""; t.cents = 5; return t; }(),
       "BCD\n002\n1\nSCT\nCOBADEFFXXX\nJürgen Müller-Weiß\nDE89370400440532013000\nEUR0.05"},
      {"no amount, reference, note", [] { auto t = transfer(); t.cents = 0; t.text = ""; t.reference = "RF18539007547034"; t.note = "Danke"; t.purpose = "GDDS"; return t; }(),
       "BCD\n002\n1\nSCT\n\nJürgen Müller-Weiß\nDE89370400440532013000\n\nGDDS\nRF18539007547034\n\nDanke"},
      {"largest amount", [] { auto t = transfer(); t.cents = 99999999999; t.text = ""; return t; }(),
       "BCD\n002\n1\nSCT\n\nJürgen Müller-Weiß\nDE89370400440532013000\nEUR999999999.99"},
  };
  for (const Case& c : cases) {
    Result<std::string> p = girocode_payload(c.transfer);
    ASSERT_TRUE(p) << c.label << ": " << p.error();
    EXPECT_EQ(*p, c.payload) << c.label;
  }
}

// The limits are tried one step outside: 71 characters in a name where 70 pass below, and
// 100000000000 cents where 99999999999 passes above. The last case adds a reference to the base's
// text, and the two exclude each other.
TEST(GiroCode, TransfersItCannotCarryAreRefusedWithAReason) {
  struct Case {
    const char* label;
    GiroCode transfer;
    const char* reason;
  } cases[] = {
      {"IBAN", [] { auto t = transfer(); t.iban = "1234567890"; return t; }(), "IBAN"},
      {"BIC", [] { auto t = transfer(); t.bic = "COBADE"; return t; }(), "BIC"},
      {"name", [] { auto t = transfer(); t.name = "  "; return t; }(), "Name"},
      {"long name", [] { auto t = transfer(); t.name = std::string(71, 'a'); return t; }(), "71 Zeichen"},
      {"line break", [] { auto t = transfer(); t.text = "a\nb"; return t; }(), "Steuerzeichen"},
      {"amount", [] { auto t = transfer(); t.cents = 100000000000; return t; }(), "Betrag"},
      {"both", [] { auto t = transfer(); t.reference = "RF18"; return t; }(), "schließen sich"},
  };
  for (const Case& c : cases) {
    Result<std::string> p = girocode_payload(c.transfer);
    ASSERT_FALSE(p) << c.label;
    EXPECT_NE(p.error().find(c.reason), std::string::npos) << c.label << ": " << p.error();
  }
  // Within every limit but past version 13: umlauts take two bytes each.
  GiroCode t = transfer();
  // 70 and 140 umlauts are 420 bytes before any other line is counted. The payload is still
  // accepted, so the refusal must come from making the symbol.
  t.name = std::string();
  for (int i = 0; i < 70; ++i) t.name += "ö";
  t.text = std::string();
  for (int i = 0; i < 140; ++i) t.text += "ä";
  ASSERT_TRUE(girocode_payload(t));
  Result<QrCode> code = girocode(t);
  ASSERT_FALSE(code);
  EXPECT_NE(code.error().find("zu lang"), std::string::npos) << code.error();
}

TEST(GiroCode, CodeOnThePageDecodesToExactlyThePayload) {
  ASSERT_TRUE(testing::have("zbarimg")) << "zbarimg is not installed (zbar-tools)";
  ASSERT_TRUE(testing::have("pdftoppm")) << "pdftoppm is not installed (poppler-utils)";
  TempDir dir;
  const std::string payload = *girocode_payload(transfer());
  Result<QrCode> code = girocode(transfer());
  ASSERT_TRUE(code) << code.error();
  EXPECT_LE(code->version(), kGiroCodeMaxVersion);
  Page page;
  page.size = {80, 80};
  page.codes.push_back({{20, 20}, 40, *code});
  page.texts.push_back({"t", {5, 10}, 20, kTenCpi, 0, "GiroCode"});

  // As a picture, and printed into a PDF and rendered as a printer would.
  Result<Picture> picture = page_picture(page, 8, false);
  ASSERT_TRUE(picture) << picture.error();
  ASSERT_TRUE(write_png(*picture, dir / "code.png"));
  Result<std::string> pdf = pdf_document(page, 1, {});
  ASSERT_TRUE(pdf);
  // The unnamed stream is destroyed at the end of this statement, which closes the file before
  // pdftoppm opens it.
  std::ofstream(dir / "code.pdf", std::ios::binary) << *pdf;
  testing::run("pdftoppm -r 200 -png -singlefile '" + (dir / "code.pdf").string() + "' '" + (dir / "printed").string() + "'");
  for (const char* png : {"code.png", "printed.png"}) {
    // -Sbinary: the bytes as they are in the code, without a guess at their character set.
    const testing::Command read = testing::run("zbarimg --raw -q -Sbinary '" + (dir / png).string() + "' 2>/dev/null");
    EXPECT_EQ(read.exit_code, 0) << png;
    EXPECT_EQ(read.output, payload) << png;
  }
}

TEST(QrCells, HalfBlocksCarryTwoModuleRowsInsideAQuietZone) {
  const QrCode code = *encode_qr("UEBER");
  ASSERT_EQ(code.size(), 21);  // version 1
  const CellGrid cells = qr_cells(code, 2);
  ASSERT_EQ(cells.cols(), 25);
  ASSERT_EQ(cells.rows(), 13);
  for (int x = 0; x < 25; ++x) EXPECT_EQ(cells.at(x, 0).ch, ' ');  // two blank module rows
  for (int y = 0; y < 25; ++y)
    for (int x = 0; x < 25; ++x) {
      const bool inside = x >= 2 && y >= 2 && x < 23 && y < 23;
      const bool dark = inside && code.dark(x - 2, y - 2);
      const Cell c = cells.at(x, y / 2);
      // Module row y lies in cell row y / 2, in the upper half when y is even. For y = 5 that is
      // the lower half of cell row 2, so the full block 0xDB or the lower half block 0xDC counts
      // as dark.
      const bool shown = c.ch == 0xDB || c.ch == (y % 2 ? 0xDC : 0xDF);
      EXPECT_EQ(shown, dark) << x << "," << y;
      EXPECT_EQ(c.attr, 0x70);
    }
}

}  // namespace
}  // namespace printout
