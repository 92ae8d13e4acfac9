// The adapter's function keys and key names.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "adapter/codes.h"

namespace adapter {

// One row of the key definitions: the key is reported as `key_number`.
struct KeyDefinition {
  int key_number;
  int code;       // character code, or scan code of an extended key
  bool extended;  // defined with the "j" flag
};

// All definitions in the order they are made (Page up before Ctrl+Page up,
// Page down before Ctrl+Page down).
std::span<const KeyDefinition> key_definitions();

// What a key name ("#ESC", "#F12", "#ALT-Q", ...) stands for: a key number,
// or an edit code (fd::action) with key number key::kNone.
struct KeyName {
  int key_number;
  int edit_code;
};
// `name` is compared over its whole width with trailing spaces ignored, case-sensitively.
std::optional<KeyName> lookup_key_name(std::string_view name);

}  // namespace adapter
