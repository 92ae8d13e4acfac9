// Bank names from the distribution's account check library (package
// libktoblzcheck1v5, the development files libktoblzcheck1-dev), whose data
// is the Bundesbank's file of its release. The library is opened at the
// first lookup, not at start-up: a program that looks nothing up does not
// load it (nor the C++ run-time it brings), and a machine without the library
// or without its data looks up nothing, silently. The library names banks and
// places only; the BIC comes from the Bundesbank file its data directory
// holds beside them, when there is one.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "bank/bank_codes.h"

namespace bank {

struct LibraryOptions {
  std::string library = "libktoblzcheck.so.1";
  // Where the data files (bankdata_DATE.txt, blz_DATE.txt) are; empty: where the library keeps them.
  std::filesystem::path data_dir;
};

std::unique_ptr<BankSource> account_check_library_source(LibraryOptions options = {});

}  // namespace bank
