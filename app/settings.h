// UEBER.INI in the data directory: the program's own settings, kept as
// key=value lines (code page 437, CR LF) so that a newer version can add keys:
//
//   form=original|sepa                  the form the transfer screen fills in
//   bank_code_file=/path/blz.txt        a Bundesbank bank code file (empty: none)
//   offset.<target>.x=1.5               alignment of a print target, millimetres
//   offset.<target>.y=-0.5              (right and down are positive)
//   girocode=yes|no                     the GiroCode on the originator's receipt
//   print_target=pdf:ueber.pdf          where F4 prints when LPT1 is not set
//   sepa_sheet=a4|form                  the SEPA form on an A4 sheet or alone
//
// Lines starting with ';' or '#' are comments (a save does not keep them). A key this version does not
// know is kept and written back; a line it cannot read is skipped and
// reported, and the next save leaves it out. Pure functions: the caller reads
// and saves the file (atomically, like the other data files).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bank/text_lines.h"

namespace app {

inline constexpr std::string_view kSettingsFile = "UEBER.INI";

enum class FormKind { original, sepa };

// "original" or "sepa", as in the file and in UEBER_FORM; nullopt for anything else.
std::optional<FormKind> parse_form(std::string_view text);
std::string_view form_name(FormKind form);

// How far a print target's output is moved to meet the pre-printed form.
struct PrintOffset {
  double x_mm = 0;
  double y_mm = 0;
  bool operator==(const PrintOffset&) const = default;
};
// An offset is kept to a tenth of a millimetre, up to this far either way.
inline constexpr double kMaxOffsetMm = 50.0;

struct Settings {
  FormKind form = FormKind::original;
  std::string bank_code_file;  // code page 437, as the screen shows it; empty: none
  // By print target name (letters, digits, '-', '_', '.': "lpt1", "pdf", "cups", "cups.QUEUE").
  std::map<std::string, PrintOffset> offsets;
  bool girocode_on_receipt = false;
  std::string print_target;  // as the LPT1 setting takes it; empty: none
  bool sepa_on_a4 = true;
  // Keys this version does not know, with their values, in file order.
  std::vector<std::pair<std::string, std::string>> other;
  bool operator==(const Settings&) const = default;
};

// A missing or empty file reads as the defaults.
Settings parse_settings(std::string_view bytes, bank::ReadReport* report = nullptr);
// The whole file. Values that cannot be written as they are (an offset out
// of range, a text with a line break) are left out, so the file always reads back.
std::string format_settings(const Settings& settings);

// The form for this run: UEBER_FORM's value when it names one, else the settings'.
FormKind form_for_run(const Settings& settings, const char* environment_value);

}  // namespace app
