// The calculator's built-in masks: its window and its help window.
#pragma once

#include "formlib/mask_builder.h"

namespace calc {

const fd::MaskCatalogue& mask_catalogue();

}  // namespace calc
