/*
 * Builds two fixed tables and serves them read-only: the key definitions, which pair a character
 * or scan code with the key number to report, and the key names, which give either a key number or
 * an edit code. Each table is built on the first call that needs it and kept until the program
 * ends. Both take their numbers from the same key constants and functions, so a key looked up by
 * name carries the number its definition reports.
 */
#include "adapter/keys.h"

#include <string>
#include <vector>

#include "formlib/keytable.h"
#include "platform/keyboard.h"

namespace adapter {
namespace {

// The scan code the extended keyboard delivers for a special key with the shift bits.
int scan_of(pc::SpecialKey k, uint8_t shift_bits = 0) { return pc::special_key(k, shift_bits)->scan; }

// Codes with false are character codes, those with true scan codes: Tab is character 9, while
// Shift+Tab is the scan code of the Tab key. Page up and Page down appear twice, with and without
// Ctrl, under one key number.
std::vector<KeyDefinition> build_definitions() {
  using pc::SpecialKey;
  constexpr uint8_t kCtrl = pc::shift::kCtrl, kAlt = pc::shift::kAlt;
  std::vector<KeyDefinition> d = {
      {key::kEsc, 27, false},
      {key::kUp, scan_of(SpecialKey::Up), true},
      {key::kDown, scan_of(SpecialKey::Down), true},
      {key::kPageUp, scan_of(SpecialKey::PgUp), true},
      {key::kPageUp, scan_of(SpecialKey::PgUp, kCtrl), true},
      {key::kPageDown, scan_of(SpecialKey::PgDn), true},
      {key::kPageDown, scan_of(SpecialKey::PgDn, kCtrl), true},
      {key::kTab, 9, false},
      {key::kShiftTab, pc::scan::kTab, true},
  };
  // Relies on F1 to F12 being consecutive values of SpecialKey: n = 12 gives F1 + 11.
  auto f_key = [](int n) { return static_cast<SpecialKey>(static_cast<int>(SpecialKey::F1) + n - 1); };
  for (int n = 1; n <= 12; ++n) d.push_back({key::f(n), scan_of(f_key(n)), true});
  for (char c = 'A'; c <= 'Z'; ++c) d.push_back({key::alt(c), pc::letter_scan(c), true});
  for (int n = 1; n <= 12; ++n) d.push_back({key::alt_f(n), scan_of(f_key(n), kAlt), true});
  return d;
}

struct NamedKey {
  std::string name;
  KeyName result;
};

std::vector<NamedKey> build_names() {
  using namespace fd::action;
  // Names with kType carry a key number; the others have no number and act through their edit code
  // alone.
  std::vector<NamedKey> n = {
      {"#ESC", {key::kEsc, kType}},           {"#CR", {key::kNone, kAccept}},
      {"#TAB", {key::kTab, kType}},           {"#UP", {key::kUp, kType}},
      {"#DOWN", {key::kDown, kType}},         {"#DEL", {key::kNone, kDelete}},
      {"#PAGE-UP", {key::kPageUp, kType}},    {"#PAGE-DOWN", {key::kPageDown, kType}},
      {"#HOME", {key::kNone, kHome}},         {"#END", {key::kNone, kEnd}},
      {"#INS", {key::kNone, kPaste}},
  };
  for (int i = 1; i <= 12; ++i) {
    // "#ALT-F1" (46) and "#ALT-F" (the letter F, 25) stay apart because lookup compares whole
    // names, not prefixes.
    n.push_back({"#F" + std::to_string(i), {key::f(i), kType}});
    n.push_back({"#ALT-F" + std::to_string(i), {key::alt_f(i), kType}});
  }
  for (char c = 'A'; c <= 'Z'; ++c) n.push_back({std::string("#ALT-") + c, {key::alt(c), kType}});
  return n;
}

}  // namespace

std::span<const KeyDefinition> key_definitions() {
  static const std::vector<KeyDefinition> table = build_definitions();
  return table;
}

std::optional<KeyName> lookup_key_name(std::string_view name) {
  static const std::vector<NamedKey> table = build_names();
  // A name of spaces only, or an empty one, becomes an empty view, which matches no entry and
  // gives nullopt.
  const std::size_t end = name.find_last_not_of(' ');
  name = end == std::string_view::npos ? std::string_view{} : name.substr(0, end + 1);
  for (const NamedKey& k : table)
    if (k.name == name) return k.result;
  return std::nullopt;
}

}  // namespace adapter
