// Function keys, field entry and key waits, and how the library's statuses,
// mouse events and key names become the adapter's key numbers.
#include <algorithm>

#include "adapter/adapter.h"
#include "adapter/formdlg_module.h"
#include "adapter/keys.h"
#include "adapter/message_mask.h"
#include "adapter/codes.h"
#include "adapter/status.h"
#include "formlib/keytable.h"
#include "adapter/texts.h"

namespace adapter {
namespace {

// The key number a function code reports: its last two digits.
fd::Digits<2> last_two(const fd::FunctionCode& code) { return fd::Digits<2>(code.view().substr(1, 2)); }

}  // namespace

void Adapter::tmdefinekeys() {
  for (const KeyDefinition& d : key_definitions()) {
    key_number.set_value(d.key_number);
    key_code.set_value(d.code);
    ext_flag.set(d.extended ? "j" : "n");
    tmdefinekey();
  }
}

void Adapter::tmdefinekey() {
  // The key number goes over shifted by 255, so key number 5 is registered as function code 260.
  function_code.set_value(255 + key_number.value());
  lib_.fdsetkey(status, key_code, ext_flag, function_code);
}

bool Adapter::finish_wait(bool entry, std::string_view help_object) {
  // A menu that closed without a choice sets this flag, and the caller's loop then waits again.
  if (repeat_flag.value() == repeat::kStartOver) return false;
  // An entry that ended without a function key still has the caller's preset kType here, and it is
  // reported as accepted.
  if (entry && key_number.value() == key::kNone && edit_code.value() == fd::action::kType)
    edit_code.set_value(fd::action::kAccept);
  // F1 reaches the program as a key when no help library is named or the help call fails. After
  // help that worked, the wait runs again.
  if (key_number.value() == key::kF1 && !help.library.trimmed().empty()) {
    const ZoneEntry* z = current_zone();
    help.mask_name = z ? z->mask_name : MaskName();
    help.object_name.set(help_object);
    tmhelp();
    if (!failed(status)) return false;
  }
  return true;
}

void Adapter::tmentry() {
  for (;;) {
    tmzonecheck();
    if (status == kFailed) return;
    // Set again in each round, as is the mask by tmfetch, because a click or a menu may have left
    // other contents in these fields.
    lib_object_name.set(object_name.view());
    tmfetch();
    window_position = current_zone()->position;
    // The saved offset serves one entry and is then cleared. A mouse release stores it, so the
    // following entry opens where the cursor was.
    cursor_offset = saved_cursor_offset;
    saved_cursor_offset.set_value(0);
    lib_.fduserentry(status, wait_limit, window_position, mask_buffer, lib_object_name, function_code,
                     mouse_position, cursor_offset, object_type);
    // The entry changed the field contents inside the mask; its status is
    // what gets evaluated, even when saving has to complain.
    const fd::Status entry_status = status;
    tmsave();
    status = entry_status;
    event_qualifier.set_value(qualifier::kNone);
    key_number = last_two(function_code);
    edit_code.set_value(fd::action::kType);
    tmevaluate();
    if (finish_wait(true, object_name.view().substr(0, 22))) break;
  }
  // Evaluation can leave another object current, and fdgetvalue reads the current one, so the
  // entry field is searched again.
  tmfind();
  if (status == kFailed) {
    key_number.set_value(key::kEsc);
    return;
  }
  lib_.fdgetvalue(status, mask_buffer, lib_value);
  if (failed(status)) {
    key_number.set_value(key::kEsc);
    tmlibraryerror();
  }
  value_text = lib_value;
}

void Adapter::tmgetkey() {
  for (;;) {
    tmzonecheck();
    if (status == kFailed) return;
    // The mask has to be in place before evaluation, since hot keys are looked up in mask_buffer.
    tmfetch();
    window_position = current_zone()->position;
    // The typed character arrives in the first position of value_text.
    fd::KeyChar key_char(value_text.view().substr(0, 1));
    lib_.fdgetkey(status, wait_limit, key_char, key_code, function_code, mouse_position);
    value_text[0] = key_char[0];
    // A key wait passes the library's edit code on, where an entry starts from kType; finish_wait
    // is therefore called with entry false.
    edit_code = key_code;
    event_qualifier.set_value(qualifier::kNone);
    key_number = last_two(function_code);
    tmevaluate();
    if (finish_wait(false, "")) break;
  }
}

// Turns the status of a wait into key_number and event_qualifier. The callers preset both, so a
// plain key passes through unchanged.
void Adapter::tmevaluate() {
  do {
    repeat_flag.set_value(repeat::kNone);
    if (status == fd::Status::kDone) {
      const int64_t k = key_number.value();
      if (k >= key::alt('A') && k <= key::alt('Z')) tmhotkey();
    } else if (status == fd::Status::kMousePressed) {
      // After a press at 1000, one at 1020 is within 30 hundredths and counts as a double click;
      // start moves on only once the interval has run out.
      click_timer_.interval = 30;
      const uint32_t now = time_in_hundredths(m_);
      if (click_timer_.check(now)) {
        click_timer_.start = now;
      } else {
        event_qualifier.set_value(qualifier::kDoubleClick);
      }
      tmclick();
    } else if (status == fd::Status::kMouseDragged) {
      event_qualifier.set_value(qualifier::kDrag);
      key_number.set_value(key::kMouse);
      tmclick();
    } else if (status == fd::Status::kMouseReleased) {
      key_number.set_value(key::kReleased);
      event_qualifier.set_value(qualifier::kRelease);
      saved_cursor_offset = cursor_offset;
    } else if (status == fd::Status::kTimeOut) {
      // A time-out looks like Esc to the program; the qualifier tells the two apart.
      key_number.set_value(key::kEsc);
      event_qualifier.set_value(qualifier::kTimeOut);
    } else {
      key_number.set_value(key::kEsc);
      tmlibraryerror();
    }
  } while (repeat_flag.value() == repeat::kEvaluateAgain);
}

void Adapter::tmclick() {
  if (repeat_flag.value() != repeat::kSkipPositionTest) {
    saved_cursor_offset = cursor_offset;
    tmpositiontest();
  }
  // The first character of the name decides: '#' acts as a key, '_' opens a menu, and anything
  // else, a blank included, is a plain mouse event.
  if (hit_name[0] == '#') {
    tmkeyname();
    cursor_offset = saved_cursor_offset;
  } else if (hit_name[0] == '_') {
    tmmenu();
  } else {
    key_number.set_value(key::kMouse);
  }
  saved_cursor_offset.set_value(0);
}

void Adapter::tmpositiontest() {
  // tmzonecheck changes status, and the button test below needs the original event.
  const fd::Status event = status;
  tmzonecheck();
  if (status == kFailed) return;
  lib_object_name.set(object_name.view());
  ZoneEntry* z = current_zone();
  // Tested before tmfetch, which would report the empty zone as an error. The blank name leads
  // tmclick to a plain mouse event.
  if (z->start == 0) {
    hit_name.fill(' ');
    return;
  }
  tmfetch();
  window_position = z->position;
  lib_.fdtestposition(status, window_position, mask_buffer, mouse_position, lib_object_name, cursor_offset,
                      object_type);
  hit_name.set(lib_object_name.view().substr(0, Name::size()));
  if (failed(status)) return;  // nothing under the mouse

  if (object_type[0] == 'T' && event == fd::Status::kMousePressed) {
    // Pressed until the button is released.
    lib_.fdbutdown(status, window_position, mask_buffer, lib_object_name);
    fd::KeyChar key_char;
    // Keys, time-outs, presses and drags are swallowed here; a release or a library failure ends
    // the wait.
    do {
      lib_.fdgetkey(status, wait_limit, key_char, key_code, function_code, mouse_position);
    } while (status == fd::Status::kDone || status == fd::Status::kTimeOut || status == fd::Status::kMousePressed || status == fd::Status::kMouseDragged);
    lib_.fdhidescreen(status);
    if (!failed(status)) delay(5);
    lib_.fdshowrest(status, window_position, mask_buffer);
    lib_.fdshowscreen(status);
  }
  if (object_type[0] == '9') {
    lib_.fdgetvalue(status, mask_buffer, lib_value);
    // J turns to N and any other value, a blank included, to J$. tmsave then keeps the new state
    // in the zone.
    lib_value.set(lib_value == "J" ? "N" : "J$");
    lib_.fdputvalue(status, mask_buffer, lib_value);
    lib_.fdshowfield(status, mask_buffer);
    tmsave();
  }
}

void Adapter::tmkeyname() {
  // The defaults come first, so a name the lookup does not know gives no key. A double-click
  // qualifier set before is dropped too.
  key_number.set_value(key::kNone);
  event_qualifier.set_value(qualifier::kNone);
  edit_code.set_value(fd::action::kType);
  if (auto k = lookup_key_name(hit_name.view())) {
    key_number.set_value(k->key_number);
    edit_code.set_value(k->edit_code);
  }
}

void Adapter::tmhotkey() {
  // A key number of alt('A') + 2 gives 'C'.
  const char letter = static_cast<char>('A' + (key_number.value() - key::alt('A')));
  ext_flag[0] = letter;
  lib_.fdfindstart(status);
  for (;;) {
    lib_.fdfindnext(status, window_position, mask_buffer, lib_object_name, object_type);
    // No object carries the letter, so key_number keeps the Alt key and the program receives it.
    if (failed(status)) return;
    const char kind = lib_object_name[0];
    if (kind != '_' && kind != '#') continue;
    lib_.fdgetvalue(status, mask_buffer, lib_value);
    char first = lib_value[0];
    if (first >= 'a' && first <= 'z') first = static_cast<char>(first - 'a' + 'A');
    // Exactly the letter: a value of several letters is no hot key.
    if (first != letter || lib_value.view().find_first_not_of(' ', 1) != std::string_view::npos) continue;
    // tmkeyname and tmmenu take the object from hit_name, just as after a click.
    hit_name.set(lib_object_name.view().substr(0, Name::size()));
    if (kind == '#') {
      tmkeyname();
    } else {
      tmmenu();
    }
    return;
  }
}

void Adapter::tmask() {
  lib_value = value_text;
  show_message_field("tmsend", lib_value, true);
  answer_text.fill(' ');
  for (;;) {
    window_position = fd::Position(kMessagePosition);
    cursor_offset.set_value(0);
    lib_object_name.set("tmdata");
    lib_.fduserentry(status, wait_limit, window_position, message_mask_, lib_object_name, function_code,
                     mouse_position, cursor_offset, object_type);
    event_qualifier.set_value(qualifier::kNone);
    key_number = last_two(function_code);
    edit_code.set_value(fd::action::kType);
    tmevaluate();
    if (finish_wait(true, object_name.view().substr(0, 22))) break;
  }
  if (find_message_field("tmdata")) {
    lib_.fdgetvalue(status, message_mask_, lib_value);
    answer_text.set(lib_value.view().substr(0, answer_text.size()));
  }
  const fd::ValueItem blank;
  show_message_field("tmdata", blank, false);
  show_message_field("tmsend", blank, false);
}

void Adapter::tmhelp() {
  // The block goes over as raw bytes, so its layout is shared with the help module and cannot be
  // changed on this side alone.
  auto* bytes = reinterpret_cast<uint8_t*>(&help);
  const pc::ModuleArg args[] = {pc::ModuleArg(bytes, sizeof help)};
  // The registry drops the instance after the call: the next help request loads it afresh.
  if (!m_.modules().call(m_, kHelpModule, args)) {
    lib_value.set(texts::kNoHelp);
    tmerror();
    // Set after tmerror, which changes status; finish_wait reads it and hands F1 to the program.
    status.set(kFailed);
    return;
  }
  status.set(fd::Status::kDone);
}

}  // namespace adapter
