// The record the adapter hands to the help program, its only parameter: the
// help files and what the help is asked about.
#pragma once

#include "formlib/items.h"

namespace adapter {

struct HelpBlock {
  fd::Text<64> library;  // help mask library file; all spaces: no help
  fd::Text<64> index;    // help index file
  fd::Text<8> program;   // calling program
  fd::Text<12> mask_name;
  fd::Text<22> object_name;
};
static_assert(sizeof(HelpBlock) == 170, "the help block is one fixed record");

}  // namespace adapter
