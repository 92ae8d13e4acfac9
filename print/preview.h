// The page drawn onto a grid of screen cells, scaled to fit: the form's
// outline as a frame, each text at its place, a field's free cells as "·",
// an empty field as "░", a text cut at its field's end with "»" after it,
// marks as "┼", a QR code's place as "▒", and in the last row the scale.
// The columns and rows are scaled separately, so a form uses the whole
// screen; a text keeps one cell per character even where the scale is
// smaller, so that it can be read.
#pragma once

#include <cstdint>

#include "print/cells.h"
#include "print/page.h"

namespace printout {

struct PreviewColours {
  uint8_t paper = 0x70;   // the form, and the text on it
  uint8_t frame = 0x70;   // its outline
  uint8_t field = 0x78;   // free and empty fields
  uint8_t cut = 0x74;     // the mark of a cut text
  uint8_t legend = 0x07;  // the scale
};

// At least 20 columns and 5 rows; a smaller grid stays blank.
CellGrid preview(const Page& page, int cols, int rows, const PreviewColours& colours = {});

}  // namespace printout
