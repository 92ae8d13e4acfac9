// Character shapes of the graphic check boxes and radio buttons, and the
// codes they are loaded into while graphic characters are in use.
#pragma once

#include <array>
#include <cstdint>

#include "platform/display.h"

namespace fd {

enum class WidgetShape {
  CheckOff, CheckHalf, CheckOn, RadioOff, RadioOn,
  CheckOffFocused, CheckHalfFocused, CheckOnFocused, RadioOffFocused, RadioOnFocused,
};

using WidgetGlyphs = std::array<pc::Glyph, 3>;
using WidgetCodes = std::array<uint8_t, 3>;

const WidgetGlyphs& widget_glyphs(WidgetShape shape);

constexpr WidgetCodes kCheckOffCodes = {0xCA, 0xCB, 0xE5};
constexpr WidgetCodes kCheckOnCodes = {0xCC, 0xCE, 0xE6};
constexpr WidgetCodes kRadioOffCodes = {0xC6, 0xC7, 0xE8};
constexpr WidgetCodes kRadioOnCodes = {0xCF, 0xD0, 0xE9};
// Reloaded with whatever extra shape is needed at the moment.
constexpr WidgetCodes kWorkCodes = {0xD6, 0xD7, 0xE7};
constexpr uint8_t kCursorCode = 0xEA;
// The codes whose shapes are saved before the widgets are loaded: the 15
// widget codes and the cursor code.
constexpr std::array<uint8_t, 16> kWidgetSaveCodes = {0xCA, 0xCB, 0xE5, 0xCC, 0xCE, 0xE6, 0xC6, 0xC7,
                                                      0xE8, 0xCF, 0xD0, 0xE9, 0xD6, 0xD7, 0xE7, 0xEA};
// Pieces of the mouse pointer.
constexpr std::array<uint8_t, 6> kPointerCodes = {0xD2, 0xD3, 0xD4, 0xD5, 0xF1, 0xF2};

}  // namespace fd
