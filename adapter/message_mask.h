// The adapter's message line: one row of 80 columns shown at row 25, with
// the message field and, over the same cells, the prompt and answer fields.
// No window is drawn, so drawing it draws only the fields.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "formlib/mask_builder.h"

namespace adapter {

inline constexpr std::string_view kMessageMaskName = "meldung";
inline constexpr std::string_view kMessagePosition = "2501";

std::span<const uint8_t> message_mask();

// The same lookup as the programs' catalogues; the message mask is its only entry.
const fd::MaskCatalogue& mask_catalogue();
std::optional<std::span<const uint8_t>> find_mask(std::string_view name);
std::vector<std::string_view> mask_names();

}  // namespace adapter
