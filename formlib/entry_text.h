// Editing a text field: the actions of the key table applied to the field's
// content inside the mask, with the cursor, the Shift selection and the copy
// buffer. Pure: no screen, no keyboard, so every rule is testable on a string.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace fd {

// The clipboard shared by every text field; emptied by formdlg.
struct CopyBuffer {
  std::array<uint8_t, 80> chars{};
  int length = 0;
};

struct TextEdit {
  std::span<uint8_t> s;  // the content, in the mask
  int cursor = 0;        // 0..L; L means behind the last position
  bool selection_active = false;
  int anchor = 1, end = 1;  // 1-based; the selection is [min, max) of them

  int length() const { return static_cast<int>(s.size()); }
  bool has_selection() const { return selection_active && anchor != end; }
  // Offsets [first, last) of the selected characters.
  int selection_first() const { return (anchor < end ? anchor : end) - 1; }
  int selection_last() const { return (anchor < end ? end : anchor) - 1; }
};

struct TextResult {
  bool ended = false;  // the entry ends with "000"
  bool bell = false;
};

// Applies key-table `value` (an editing action or 0 for typing `ch`).
// `shift`: a Shift key is held; `overwrite`: the keyboard's Insert toggle is on.
TextResult text_action(TextEdit& e, CopyBuffer& copy, int value, uint8_t ch, bool shift, bool overwrite);

}  // namespace fd
