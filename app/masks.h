// The application's built-in masks: the title graphic, the transfer screen,
// the payee list and its dialog, the originator dialog and the two printing
// windows.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "formlib/mask_builder.h"

namespace app {

// Program title with its version (UTF-8): the transfer screen's top line and
// the start banner.
inline constexpr std::string_view kProgramTitle = "UEBER Überweisungsprogramm Version 1.0";

const fd::MaskCatalogue& mask_catalogue();

// name: the mask name, up to 12 characters, padded with spaces or not.
std::optional<std::span<const uint8_t>> find_mask(std::string_view name);
std::vector<std::string_view> mask_names();

}  // namespace app
