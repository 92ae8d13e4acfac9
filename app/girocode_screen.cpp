/*
 * Makes a QR code from a transfer's texts and draws a code into an 80 by 25 text screen. The
 * drawing goes through put, which writes one clipped run of characters in one colour.
 */
#include "app/girocode_screen.h"

#include "platform/cp437.h"

namespace app {
namespace {

constexpr int kRows = 25, kCols = 80;
constexpr uint8_t kScreen = 0x07, kCode = 0xF0, kKeys = 0x1F;  // the code black on bright white

// Rows and columns count from 0, and a cell is two bytes, character then attribute: row 1, column
// 2 starts at byte 164. Text past column 79 is cut; the row is not checked.
void put(fd::ScreenCopy& s, int row, int col, std::string_view cp437, uint8_t attr) {
  for (std::size_t i = 0; i < cp437.size() && col + static_cast<int>(i) < kCols; ++i) {
    const std::size_t at = static_cast<std::size_t>(2 * (row * kCols + col + static_cast<int>(i)));
    s[at] = static_cast<uint8_t>(cp437[i]);
    s[at + 1] = attr;
  }
}

}  // namespace

printout::Result<printout::QrCode> transfer_girocode(const SepaFormTexts& t, int64_t cents) {
  std::string text = t.purpose1;
  if (!t.purpose2.empty()) text += (text.empty() ? "" : " ") + t.purpose2;
  return printout::girocode({t.payee_bic, t.payee, t.payee_iban, cents, "", "", text, ""});
}

std::optional<fd::ScreenCopy> girocode_screen(const printout::QrCode& code, std::string_view caption) {
  // The widest margin that fits wins. A code of 24 cell rows still fits but takes the caption's
  // row.
  for (int quiet = 4; quiet >= 1; --quiet) {
    const printout::CellGrid cells = printout::qr_cells(code, quiet, kCode);
    // Rows 1 to 24 for the code and, where a row is left, the caption; row 25 the keys.
    if (cells.cols() > kCols || cells.rows() > kRows - 1) continue;
    fd::ScreenCopy s{};
    for (int r = 0; r < kRows; ++r) put(s, r, 0, std::string(kCols, ' '), kScreen);
    const bool captioned = cells.rows() < kRows - 1;
    // captioned counts as 1 here: 21 cell rows give (25 - 1 - 1 - 21) / 2 = 1.
    const int top = (kRows - 1 - captioned - cells.rows()) / 2, left = (kCols - cells.cols()) / 2;
    for (int r = 0; r < cells.rows(); ++r)
      for (int c = 0; c < cells.cols(); ++c)
        put(s, top + r, left + c, std::string(1, static_cast<char>(cells.at(c, r).ch)), cells.at(c, r).attr);
    if (captioned)
      put(s, top + cells.rows(), std::max(0, (kCols - static_cast<int>(caption.size())) / 2), caption, kScreen);
    put(s, kRows - 1, 0, std::string(kCols, ' '), kKeys);
    put(s, kRows - 1, 0, pc::cp437_from_utf8(" GiroCode   ESC : Zurück"), kKeys);
    return s;
  }
  return std::nullopt;
}

}  // namespace app
