// The application's built-in masks: the title graphic, the transfer screen,
// the payee list and its dialog, the originator dialog and the two printing
// windows.
#pragma once

#include <string_view>

#include "formlib/mask_builder.h"
#include "platform/version.h"

namespace app {

// Program title with its version (UTF-8): the transfer screen's top line and
// the start banner.
inline constexpr std::string_view kProgramTitle = "UEBER Überweisungsprogramm Version " UEBER_VERSION;

const fd::MaskCatalogue& mask_catalogue();
// The SEPA form's masks (app/sepa_masks.cpp), part of the catalogue.
void add_sepa_masks(fd::MaskCatalogue& catalogue);

}  // namespace app
