// ueber --print: one transfer printed without the screen, for scripts. The
// transfer is made of the saved originator and print options, the payee of
// --payee NN and the fields given as options; it goes to the target of --to
// or the usual one, with the checks F4 makes.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/command_line.h"
#include "platform/machine.h"

namespace app {

inline constexpr std::string_view kPrintFlag = "--print";
inline constexpr std::array<std::string_view, 13> kPrintOptions = {
    "--payee", "--name",   "--account", "--bank-code", "--bank",  "--iban", "--bic",
    "--amount", "--purpose", "--date",  "--copies",    "--form",  "--to"};

// Exit codes besides 0: a value or an argument that is wrong, a data file
// that cannot be read, a print that failed.
inline constexpr int kWrongValue = 2, kUnreadableFile = 3, kPrintFailed = 4;

struct PrintEnvironment {
  std::filesystem::path dir;         // the data directory
  std::optional<std::string> lpt1;   // the LPT1 setting
  std::optional<std::string> form;   // UEBER_FORM
  pc::Date today;
};

// Prints; the exit code, and for a code other than 0 why, in German (UTF-8).
int print_command(const pc::Arguments& args, const PrintEnvironment& environment, std::string& message);

}  // namespace app
