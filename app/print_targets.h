// Where a print goes and how far it is moved there. A target is named on the
// command line (--to), in the LPT1 setting or in UEBER.INI (print_target), in
// that order; none named, the line stream goes to LPT1.PRN as it always did.
// pdf:FILE and cups:QUEUE take pages, everything else the line stream.
//
// The offsets of UEBER.INI apply to pages only. The line stream to LPT1 is
// sent as it always was, without offsets: a line printer's paper is aligned
// at its tractor, and a stream moved by whole lines and columns would no
// longer be the one a form has been set up for.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/settings.h"
#include "print/page.h"
#include "print/target.h"

namespace app {

// The setting that names the target: the first given of `command_line`,
// `lpt1` (the environment) and the settings file's; empty: LPT1.PRN.
std::string target_setting(const std::optional<std::string>& command_line, const std::optional<std::string>& lpt1,
                           const Settings& settings);

// The target's name among the offsets of UEBER.INI: "lpt1" for the line
// stream, "pdf" for every PDF file, "cups" for the default queue and
// "cups.QUEUE" for a named one (characters a name there cannot have as "_").
std::string offset_name(const printout::PrintTarget& target);
printout::Offset offset_of(const Settings& settings, const printout::PrintTarget& target);
// What the target is called in messages: "pdf:ueber.pdf", "CUPS (Standard)".
std::string target_words(const printout::PrintTarget& target);

// UEBER.INI of the data directory: missing, it reads as the defaults (saved
// with save_settings of app/sepa_files.h).
// `problem` (UTF-8) says what could not be read, empty when all could.
Settings read_settings(const std::filesystem::path& dir, std::string* problem = nullptr);

// A message of printing (UTF-8) as the message line shows it: code page
// 437, "„" and "“" as '"', 80 columns; a longer one gives up the beginning
// of its longest quoted part (a path) before its end.
std::string line_text(std::string utf8);

}  // namespace app
