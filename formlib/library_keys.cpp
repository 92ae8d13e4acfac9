// The key table: its defaults, the entries that set one key and drop the
// keys typed ahead, and the key wait.
#include "formlib/keytable.h"

#include "formlib/entry_wait.h"
#include "formlib/library.h"

namespace fd {

// Depends on the code alone; reset_key_table fills the whole table from it, and fdsetkey may then
// replace single entries until the next reset.
int default_key_value(int code) {
  switch (code) {
    case 8: return action::kBackspace;
    case 13: return action::kAccept;
    case 27: return action::kCancel;  // Esc
    case 127: return action::kDeleteWord;  // Ctrl+Backspace
    case kExtended: return action::kCancel;  // Ctrl+Break
    case kExtended + 0x47: return action::kHome;
    case kExtended + 0x48: return action::kUp;
    case kExtended + 0x49: return action::kPrevious;  // PgUp
    case kExtended + 0x4B: return action::kLeft;
    case kExtended + 0x4D: return action::kRight;
    case kExtended + 0x4F: return action::kEnd;
    case kExtended + 0x50: return action::kDown;
    case kExtended + 0x51: return action::kNext;  // PgDn
    case kExtended + 0x52: return action::kPaste;  // Insert (with Shift)
    case kExtended + 0x53: return action::kDelete;
    case kExtended + 0x73: return action::kWordLeft;
    case kExtended + 0x74: return action::kWordRight;
    case kExtended + 0x75: return action::kDeleteToEnd;
    case kExtended + 0x76: return action::kLast;  // Ctrl+PgDn
    case kExtended + 0x77: return action::kDeleteToStart;
    case kExtended + 0x84: return action::kFirst;  // Ctrl+PgUp
    case kExtended + 0x92: return action::kCopy;  // Ctrl+Insert
    default: break;
  }
  // Reached only by codes without a case of their own: 65 is typed as a character, 127 was already
  // taken above, and 9 lies under 32 and gets kNone.
  if (code >= 32 && code <= 255) return action::kType;
  return action::kNone;
}

// formdlg calls this on every start.
void FormLibrary::reset_key_table() {
  // Entry 0 belongs to no key, since fdsetkey turns code 0 into kExtended before it writes. The
  // loop includes kKeyTableSize itself, so the table needs one slot more than that.
  st_.key_table[0] = action::kNone;
  for (int code = 1; code <= kKeyTableSize; ++code)
    st_.key_table[static_cast<std::size_t>(code)] = static_cast<uint16_t>(default_key_value(code));
}

void FormLibrary::fdsetkey(Status& status, const KeyCode& key_code, const ExtFlag& ext_flag,
                           const KeyValue& key_value) {
  status.set(Status::kDone);
  if (!check_started(status)) return;
  int64_t index = key_code.value();
  if (index == 0) index = kExtended;  // the Ctrl+Break entry
  // Flagged keys lie 256 entries higher: code 59 with 'J' sets entry 315, without the flag entry
  // 59. An index outside the table still leaves the status at kDone.
  if (ext_flag[0] == 'j' || ext_flag[0] == 'J') index += 256;
  // An index past the table names no key; it changes nothing.
  if (index < 1 || index > kKeyTableSize) return;
  st_.key_table[static_cast<std::size_t>(index)] = static_cast<uint16_t>(key_value.value());
}

// Reads and discards until the keyboard reports no key. If the library is not started, waiting
// keys stay where they are.
void FormLibrary::fdclearkey(Status& status) {
  status.set(Status::kDone);
  if (!check_started(status)) return;
  pc::Keyboard& kb = m_.keyboard();
  while (kb.has_key()) kb.read();
}

void FormLibrary::fdgetkey(Status& status, const WaitLimit& wait_limit, KeyChar& key_char, EditCode& edit_code,
                           FunctionCode& function_code, Position& mouse_position) {
  status.set(Status::kDone);
  // These two defaults are what the caller gets when the start check or the wait fails.
  function_code.set_value(kNoFunction);
  edit_code.set_value(action::kType);
  if (!check_started(status)) return;
  reveal_hidden_screen(*this);
  WaitOptions options;
  options.wait_limit = static_cast<int>(wait_limit.value());
  options.keep_insert_mode = true;
  WaitEvent ev;
  wait_event(*this, options, mouse_position, ev);
  if (!ev.status.ok()) {
    status = ev.status;
    return;
  }
  const int value = st_.key_table[static_cast<std::size_t>(ev.key_code)];
  // The table value picks the output: from kFirstEnding up it becomes a function code, while
  // edit_code stays at kType and key_char is left untouched.
  if (value >= action::kFirstEnding) {
    function_code.set_value(function_of(value));
    return;
  }
  // An extended key has no character, so even one that fdsetkey has set to kType gives a blank
  // here.
  key_char[0] = value == action::kType && ev.key_code < kExtended ? static_cast<char>(ev.ch) : ' ';
  edit_code.set_value(value);
}

}  // namespace fd
