// The code page's shades, line pieces and blocks (0xB0 to 0xDF) drawn from
// their geometry as the VGA's own font draws them. Console fonts often lack
// some of them or give the double lines the single lines' shapes; drawn,
// they are right with every font, and lines meet across the cells.
#pragma once

#include <optional>

#include "platform/display.h"

namespace pc {

// The shape of `code` when it is a shade, line piece or block; nullopt for
// every other code.
std::optional<Glyph> drawn_glyph(uint8_t code);

}  // namespace pc
