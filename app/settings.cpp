/*
 * Reads and writes the settings as key=value lines and picks the form for a run. Parsing starts
 * from the defaults and takes over line by line, so a bad line costs only itself and can be
 * reported by number. Unknown keys are kept and written back on saving, but comments and blank
 * lines are not. Formatting applies the checks used for parsing, so that what is written can be
 * read again.
 */
#include "app/settings.h"

#include <cmath>

#include "platform/rounding.h"

namespace app {
namespace {

constexpr std::string_view kForm = "form", kBankCodeFile = "bank_code_file", kGiroCode = "girocode",
                           kOffset = "offset.", kPrintTarget = "print_target", kSepaSheet = "sepa_sheet";

std::string_view trim(std::string_view s) {
  const std::size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// The name becomes the middle of a key such as offset.NAME.x, so '=' and spaces are excluded. Dots
// are allowed because the axis is read from the end of the key.
bool is_target_name(std::string_view s) {
  if (s.empty() || s.size() > 64) return false;
  for (char c : s)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
          c == '.'))
      return false;
  return true;
}

// What a key or value may hold to stay one line of its own.
bool is_line_text(std::string_view s) {
  for (char c : s)
    if (c == '\r' || c == '\n' || c == '\0' || c == '\x1A') return false;
  return true;
}

// Rules out what would read back differently: an '=' would split the key early, outer blanks would
// be trimmed, and a leading ';' or '#' would make the line a comment.
bool is_key(std::string_view s) {
  return !s.empty() && is_line_text(s) && s.find('=') == std::string_view::npos && trim(s) == s && s[0] != ';' &&
         s[0] != '#';
}

// Matches exactly, case included. An unknown word gives nullopt and not false, so the caller can
// keep the default.
std::optional<bool> parse_switch(std::string_view v) {
  for (std::string_view yes : {"yes", "ja", "on", "true", "1"})
    if (v == yes) return true;
  for (std::string_view no : {"no", "nein", "off", "false", "0"})
    if (v == no) return false;
  return std::nullopt;
}

// Millimetres with a decimal point or comma, to a tenth: "1.5", "-0,5", "2".
// Read by hand: the C library would take the locale's decimal separator.
std::optional<int> parse_tenths(std::string_view v) {
  // "-0,5" gives whole 0 and tenths 5, so -5. The sign is kept apart because a whole part of 0
  // cannot carry it.
  bool negative = false;
  if (!v.empty() && (v[0] == '-' || v[0] == '+')) {
    negative = v[0] == '-';
    v.remove_prefix(1);
  }
  int whole = 0, digits = 0, tenths = 0;
  std::size_t i = 0;
  for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i, ++digits) {
    whole = whole * 10 + (v[i] - '0');
    // Stops long digit strings before the int can overflow.
    if (whole > 1000) return std::nullopt;
  }
  if (i < v.size() && (v[i] == '.' || v[i] == ',')) {
    ++i;
    if (i < v.size() && v[i] >= '0' && v[i] <= '9') tenths = v[i++] - '0';
    else return std::nullopt;
  }
  // Refuses ".5", which has no whole digits, and "1.55", where a second decimal is left over.
  if (digits == 0 || i != v.size()) return std::nullopt;
  const int t = whole * 10 + tenths;
  if (t > static_cast<int>(kMaxOffsetMm * 10)) return std::nullopt;
  return negative ? -t : t;
}

// The sign is written from t itself, since -5 / 10 is 0 and would lose it: -5 gives "-0.5".
std::string format_tenths(int t) {
  std::string s = t < 0 ? "-" : "";
  t = std::abs(t);
  return s + std::to_string(t / 10) + "." + std::to_string(t % 10);
}

int tenths_of(double mm) { return static_cast<int>(pc::round_half_away(mm * 10)); }

bool offset_fits(double mm) { return std::isfinite(mm) && std::abs(tenths_of(mm)) <= kMaxOffsetMm * 10; }

}  // namespace

std::optional<FormKind> parse_form(std::string_view text) {
  if (text == "original") return FormKind::original;
  if (text == "sepa") return FormKind::sepa;
  return std::nullopt;
}

std::string_view form_name(FormKind form) { return form == FormKind::sepa ? "sepa" : "original"; }

Settings parse_settings(std::string_view bytes, bank::ReadReport* report) {
  Settings s;
  // Takes one key=value line over into `s`; false when it cannot be read.
  auto take = [&s](std::string_view key, std::string_view value) {
    if (key == kForm) {
      const auto form = parse_form(value);
      if (form) s.form = *form;
      return form.has_value();
    }
    if (key == kBankCodeFile) {
      s.bank_code_file = std::string(value);
      return true;
    }
    if (key == kGiroCode) {
      const auto on = parse_switch(value);
      if (on) s.girocode_on_receipt = *on;
      return on.has_value();
    }
    if (key == kPrintTarget) {
      s.print_target = std::string(value);
      return true;
    }
    if (key == kSepaSheet) {
      if (value != "a4" && value != "form") return false;
      s.sepa_on_a4 = value == "a4";
      return true;
    }
    if (key.substr(0, kOffset.size()) == kOffset) {
      // The axis is the last two characters: "offset.lpt1.x" has 13, of which 13 - 7 - 2 = 4 are
      // the target "lpt1". Without an axis the target stays empty and is refused below.
      const bool axis = key.size() > kOffset.size() + 2 && key[key.size() - 2] == '.' &&
                        (key.back() == 'x' || key.back() == 'y');
      const std::string_view target = axis ? key.substr(kOffset.size(), key.size() - kOffset.size() - 2) : "";
      const auto tenths = parse_tenths(value);
      if (!is_target_name(target) || !tenths) return false;
      // Comes after the checks because the lookup creates a missing entry. The x and y lines of
      // one target meet in the same entry.
      PrintOffset& o = s.offsets[std::string(target)];
      (key.back() == 'x' ? o.x_mm : o.y_mm) = *tenths / 10.0;
      return true;
    }
    s.other.emplace_back(key, value);
    return true;
  };
  bank::for_each_line(bytes, [&](std::string_view line, std::size_t number) {
    const std::string_view t = trim(line);
    if (t.empty() || t[0] == ';' || t[0] == '#') return;
    const std::size_t eq = t.find('=');
    // Splits at the first '=', so a value may contain more of them. Without any, the whole line
    // becomes the key, and the npos test below refuses it before eq + 1 is used.
    const std::string_view key = trim(t.substr(0, eq));
    const bool ok = eq != std::string_view::npos && is_line_text(t) && is_key(key) && take(key, trim(t.substr(eq + 1)));
    if (!ok && report) report->skipped_lines.push_back(number);
  });
  return s;
}

// The order is fixed, with the unknown keys last. Values that would break out of their line are
// left out.
std::string format_settings(const Settings& s) {
  std::string out = "; UEBER: Einstellungen\r\n";
  auto put = [&out](std::string_view key, std::string_view value) {
    out.append(key).append("=").append(value).append("\r\n");
  };
  put(kForm, form_name(s.form));
  if (is_line_text(s.bank_code_file)) put(kBankCodeFile, trim(s.bank_code_file));
  for (const auto& [target, o] : s.offsets) {
    if (!is_target_name(target)) continue;
    const std::string key = std::string(kOffset) + target;
    if (offset_fits(o.x_mm)) put(key + ".x", format_tenths(tenths_of(o.x_mm)));
    if (offset_fits(o.y_mm)) put(key + ".y", format_tenths(tenths_of(o.y_mm)));
  }
  put(kGiroCode, s.girocode_on_receipt ? "yes" : "no");
  if (!s.print_target.empty() && is_line_text(s.print_target)) put(kPrintTarget, trim(s.print_target));
  put(kSepaSheet, s.sepa_on_a4 ? "a4" : "form");
  for (const auto& [key, value] : s.other) {
    // Keys the program writes itself are held back here, so an entry in `other` cannot override
    // one when the file is read again.
    const bool known = key == kForm || key == kBankCodeFile || key == kGiroCode || key == kPrintTarget ||
                       key == kSepaSheet ||
                       std::string_view(key).substr(0, kOffset.size()) == kOffset;
    if (is_key(key) && !known && is_line_text(value)) put(key, trim(value));
  }
  return out;
}

// The environment wins only if it names a form. An unset or unreadable value falls back to the
// settings.
FormKind form_for_run(const Settings& settings, const char* environment_value) {
  if (environment_value)
    if (const auto form = parse_form(environment_value)) return *form;
  return settings.form;
}

}  // namespace app
