// The adapter's message line: one row of 80 columns shown at row 25, with
// the message field and, over the same cells, the prompt and answer fields.
// No window is drawn, so drawing it draws only the fields.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "formlib/mask_builder.h"

namespace adapter {

inline constexpr std::string_view kMessageMaskName = "meldung";
inline constexpr std::string_view kMessagePosition = "2501";

std::span<const uint8_t> message_mask();

// A catalogue like the programs'; the message mask is its only entry.
const fd::MaskCatalogue& mask_catalogue();

}  // namespace adapter
