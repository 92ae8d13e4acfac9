// The calculator's built-in masks: its window and its help window.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "formlib/mask_builder.h"

namespace calc {

const fd::MaskCatalogue& mask_catalogue();

// name: the mask name, up to 12 characters, padded with spaces or not.
std::optional<std::span<const uint8_t>> find_mask(std::string_view name);
std::vector<std::string_view> mask_names();

}  // namespace calc
