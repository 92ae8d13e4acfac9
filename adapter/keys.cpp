#include "adapter/keys.h"

#include <array>
#include <string>
#include <vector>

namespace adapter {
namespace {

constexpr std::array<uint8_t, 26> kAltLetterScans = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                                     49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

std::vector<KeyDefinition> build_definitions() {
  std::vector<KeyDefinition> d = {
      {1, 27, false},  {2, 72, true},  {3, 80, true}, {4, 73, true}, {4, 132, true},
      {5, 81, true},   {5, 118, true}, {6, 9, false}, {7, 15, true},
  };
  for (int i = 0; i < 10; ++i) d.push_back({8 + i, 59 + i, true});  // F1 to F10
  d.push_back({18, 133, true});                                       // F11
  d.push_back({19, 134, true});                                       // F12
  for (int i = 0; i < 26; ++i) d.push_back({20 + i, kAltLetterScans[static_cast<std::size_t>(i)], true});
  for (int i = 0; i < 10; ++i) d.push_back({46 + i, 104 + i, true});  // Alt+F1 to Alt+F10
  d.push_back({56, 139, true});                                       // Alt+F11
  d.push_back({57, 140, true});                                       // Alt+F12
  return d;
}

struct NamedKey {
  std::string name;
  KeyName result;
};

std::vector<NamedKey> build_names() {
  std::vector<NamedKey> n = {
      {"#ESC", {1, 0}},      {"#CR", {0, 200}},       {"#TAB", {6, 0}},        {"#UP", {2, 0}},
      {"#DOWN", {3, 0}},     {"#DEL", {0, 5}},        {"#PAGE-UP", {4, 0}},    {"#PAGE-DOWN", {5, 0}},
      {"#HOME", {0, 3}},     {"#END", {0, 4}},        {"#INS", {0, 2}},
  };
  for (int i = 1; i <= 12; ++i) {
    n.push_back({"#F" + std::to_string(i), {7 + i, 0}});
    n.push_back({"#ALT-F" + std::to_string(i), {45 + i, 0}});
  }
  for (int i = 0; i < 26; ++i) n.push_back({std::string("#ALT-") + static_cast<char>('A' + i), {20 + i, 0}});
  return n;
}

}  // namespace

std::span<const KeyDefinition> key_definitions() {
  static const std::vector<KeyDefinition> table = build_definitions();
  return table;
}

std::optional<KeyName> lookup_key_name(std::string_view name) {
  static const std::vector<NamedKey> table = build_names();
  const std::size_t end = name.find_last_not_of(' ');
  name = end == std::string_view::npos ? std::string_view{} : name.substr(0, end + 1);
  for (const NamedKey& k : table)
    if (k.name == name) return k.result;
  return std::nullopt;
}

}  // namespace adapter
