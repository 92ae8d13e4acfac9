/*
 * Turns bytes into a QR code's module matrix by way of libqrencode, and that matrix into
 * half-block screen cells. Each use of the library first asks qrencode_api() for it, so a missing
 * one becomes a Failure the caller can show. The QrCode that encode_qr returns holds its own copy
 * of the modules, because the library's object is freed on return.
 */
#include "print/qr.h"

#include <memory>
#include <string>

#include "print/libraries.h"

namespace printout {

Result<QrCode> encode_qr(std::string_view bytes, int max_version) {
  if (bytes.empty()) return Failure{"Ein QR-Code braucht mindestens ein Zeichen."};
  Result<const QrencodeApi*> api = qrencode_api();
  if (!api) return Failure{api.error()};
  // Version 0 leaves the choice of the smallest fitting version to the library, whose own free
  // function is the deleter.
  std::unique_ptr<QRcode, decltype(&::QRcode_free)> code(
      (*api)->QRcode_encodeData(static_cast<int>(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.data()), 0,
                                QR_ECLEVEL_M),
      (*api)->QRcode_free);
  if (!code || code->version > max_version)
    return Failure{"Der Inhalt ist mit " + std::to_string(bytes.size()) + " Bytes zu lang für einen QR-Code bis Version " +
                   std::to_string(max_version) + "."};
  const int n = code->width;
  std::vector<bool> dark(static_cast<std::size_t>(n * n));
  // Bit 0 of each byte is the module's colour; the others say what it is part of.
  for (int i = 0; i < n * n; ++i) dark[static_cast<std::size_t>(i)] = code->data[i] & 1;
  return QrCode(code->version, n, std::move(dark));
}

Outcome qr_library() {
  if (auto api = qrencode_api(); !api) return Failure{api.error()};
  return Done{};
}

CellGrid qr_cells(const QrCode& code, int quiet, uint8_t attr) {
  const int side = code.size() + 2 * quiet;
  // A side of 21 + 2 * 4 = 29 modules needs 15 rows; the lower half of the last one lies outside
  // the code, where dark() answers false.
  CellGrid grid(side, (side + 1) / 2, Cell{' ', attr});
  auto dark = [&](int x, int y) {
    x -= quiet;
    y -= quiet;
    return x >= 0 && y >= 0 && x < code.size() && y < code.size() && code.dark(x, y);
  };
  for (int row = 0; row < grid.rows(); ++row)
    for (int x = 0; x < side; ++x) {
      const bool top = dark(x, 2 * row), bottom = dark(x, 2 * row + 1);
      grid.at(x, row).ch = top && bottom ? 0xDB : top ? 0xDF : bottom ? 0xDC : ' ';
    }
  return grid;
}

}  // namespace printout
