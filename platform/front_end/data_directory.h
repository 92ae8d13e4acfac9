// Where a program keeps its data files and its print file: the directory
// --data-dir names, the user's own with --user-data ($XDG_DATA_HOME/ueber),
// else the one the setting UEBER_DIR names, else the current directory. The
// machine gets it as its directory, so that everything kept there is found
// in one place.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/command_line.h"

namespace ui {

// Adds --data-dir DIR and --user-data to a program's command line.
pc::CommandLine with_data_options(pc::CommandLine spec);

// The lines of --help that describe them.
inline constexpr const char* kDataHelp =
    "  --data-dir VERZEICHNIS die Dateien in diesem Verzeichnis (angelegt, wenn es fehlt)\n"
    "  --user-data            die Dateien in $XDG_DATA_HOME/ueber (sonst\n"
    "                         ~/.local/share/ueber), beim ersten Start angelegt\n";

// A variable of the process environment, or nullopt.
using Environment = std::function<std::optional<std::string>(const char* name)>;

// The data directory, absolute; one that is named but missing is made (its
// new folders readable by the user only). nullopt, with the reason in German
// in `error`, when it is no directory or cannot be made.
std::optional<std::filesystem::path> data_directory(const pc::Arguments& args, const Environment& env,
                                                    std::string& error);
// The same with the process environment.
std::optional<std::filesystem::path> data_directory(const pc::Arguments& args, std::string& error);

}  // namespace ui
