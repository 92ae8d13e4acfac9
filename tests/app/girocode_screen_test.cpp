// F7's GiroCode on the screen, read back by a QR reader from a picture of
// the cells as a terminal draws them (half blocks in cells twice as tall as wide).
#include "app/girocode_screen.h"

#include <gtest/gtest.h>

#include "print/render.h"
#include "tests/print/tools.h"

namespace app {
namespace {

using printout::testing::TempDir;

// The screen in pixels: 8 x 16 a cell, a half block's half dark.
printout::Picture picture_of(const fd::ScreenCopy& s) {
  printout::Picture p{80 * 8, 25 * 16, std::vector<uint32_t>(80 * 8 * 25 * 16, 0xFFFFFFFF)};
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) {
      const uint8_t ch = s[static_cast<std::size_t>(2 * (r * 80 + c))];
      const bool top = ch == 0xDB || ch == 0xDF, bottom = ch == 0xDB || ch == 0xDC;
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
          if (y < 8 ? top : bottom) p.pixels[static_cast<std::size_t>((r * 16 + y) * p.width + c * 8 + x)] = 0xFF000000;
    }
  return p;
}

TEST(GiroCodeScreen, APhoneReadsTheTransferFromTheScreen) {
  ASSERT_TRUE(printout::testing::have("zbarimg")) << "zbarimg is not installed (zbar-tools)";
  struct Case {
    SepaFormTexts transfer;
    int64_t cents;
    std::string payload;
  } cases[] = {
      {{"Jürgen Müßig", "DE89370400440532013000", "", "12,34", "Rechnung 4711", "Kunde 42", "", "", ""},
       1234,
       "BCD\n002\n1\nSCT\n\nJürgen Müßig\nDE89370400440532013000\nEUR12.34\n\n\nRechnung 4711 Kunde 42"},
      // A full name and purpose line, a BIC and the largest amount: version 7, the largest that fits.
      {{std::string(27, 'N'), "DE89370400440532013000", "COBADEFFXXX", "999.999,99", std::string(27, 'a'), "", "", "",
        ""},
       99999999,
       "BCD\n002\n1\nSCT\nCOBADEFFXXX\n" + std::string(27, 'N') + "\nDE89370400440532013000\nEUR999999.99\n\n\n" +
           std::string(27, 'a')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.payload);
    const printout::Result<printout::QrCode> code = transfer_girocode(c.transfer, c.cents);
    ASSERT_TRUE(code) << code.error();
    const std::optional<fd::ScreenCopy> screen = girocode_screen(*code, "an Jürgen");
    ASSERT_TRUE(screen.has_value()) << "version " << code->version() << " does not fit";
    TempDir dir;
    ASSERT_TRUE(printout::write_png(picture_of(*screen), dir / "screen.png"));
    const auto read = printout::testing::run("zbarimg --raw -q -Sbinary '" + (dir / "screen.png").string() + "' 2>/dev/null");
    EXPECT_EQ(read.output, c.payload);
  }
}

// Both purpose lines full as well need version 8: 49 modules are 25 rows
// of half blocks without any quiet zone, more than the screen has.
TEST(GiroCodeScreen, ACodeTooTallForTheScreenIsRefused) {
  const SepaFormTexts t{std::string(27, 'N'), "DE89370400440532013000", "COBADEFFXXX", "999.999,99",
                        std::string(27, 'a'), std::string(27, 'b'), "", "", ""};
  const printout::Result<printout::QrCode> code = transfer_girocode(t, 99999999);
  ASSERT_TRUE(code) << code.error();
  EXPECT_EQ(code->version(), 8);
  EXPECT_FALSE(girocode_screen(*code, "").has_value());
}

}  // namespace
}  // namespace app
