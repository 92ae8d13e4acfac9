// QR codes from bytes (libqrencode, error correction level M, byte mode),
// and their module matrix shown on the screen with half-block characters.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "print/cells.h"
#include "print/result.h"

namespace printout {

class QrCode {
 public:
  QrCode() = default;
  QrCode(int version, int size, std::vector<bool> dark) : version_(version), size_(size), dark_(std::move(dark)) {}

  int version() const { return version_; }
  int size() const { return size_; }  // modules a side, quiet zone not included
  bool dark(int x, int y) const { return dark_[static_cast<std::size_t>(y * size_ + x)]; }

 private:
  int version_ = 0, size_ = 0;
  std::vector<bool> dark_;
};

// The bytes as they are (8-bit mode), level M, in the smallest version that
// holds them, at most `max_version`.
Result<QrCode> encode_qr(std::string_view bytes, int max_version = 40);

// Done when libqrencode can be loaded; otherwise a failure naming it (a
// print then fails as a print, not for its input).
Outcome qr_library();

// The code as screen cells: two module rows to a cell row with the
// half blocks ▀ ▄ █ (the terminal's cells are twice as tall as wide, so the
// modules are square), `quiet` blank modules around it. A dark module is the
// foreground: `attr` is dark on light (black on grey by default), as a
// camera expects a QR code. A code of n modules takes n + 2 * quiet columns
// and half as many rows (rounded up).
CellGrid qr_cells(const QrCode& code, int quiet = 4, uint8_t attr = 0x70);

}  // namespace printout
