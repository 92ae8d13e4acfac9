/*
 * Turns calls with arguments and results into the adapter's way of passing parameters: a method
 * fills fields of a_, runs an adapter operation and reads the outcome from the same fields. These
 * fields are shared, so results are copied out before another call can overwrite them. Field calls
 * and entries work on the zone selected last. Whole-screen calls and key redefinitions go directly
 * to the library. A character rule changes the library's key table, and installed_ remembers which
 * rule is in it so that it can be undone.
 */
#include "adapter/screens.h"

namespace adapter {

void Screens::start_with_mask_library(std::string_view file) {
  a_.mask_library_name.set(file);
  a_.tmstartlibrary();
}

namespace {

// Reads the two status digits as a number, so "05" gives 5.
int number(const fd::Status& status) { return static_cast<int>(fd::Digits<2>(status.view()).value()); }

}  // namespace

int Screens::end_library() {
  fd::Status status;
  lib_.fdend(status);
  return number(status);
}

int Screens::end() {
  a_.tmend();
  return number(a_.status);
}

void Screens::set_help(std::string_view program, std::string_view library, std::string_view index) {
  a_.help.program.set(program);
  a_.help.library.set(library);
  a_.help.index.set(index);
}

void Screens::open(Zone zone, std::string_view mask, std::span<const uint8_t> image, const fd::Position& at) {
  select(zone);
  a_.mask_name_in.set(mask);
  a_.position_in = at;
  a_.tmopenzone(image);
}

// A mask the catalogue lacks is passed on as an empty image, still under its name.
void Screens::open(Zone zone, const fd::MaskCatalogue& masks, std::string_view mask, const fd::Position& at) {
  const auto image = masks.find(mask);
  open(zone, mask, image ? *image : std::span<const uint8_t>{}, at);
}

void Screens::reopen(Zone zone, std::string_view mask) {
  select(zone);
  // Only the name is written back into the zone; no image or position is passed, so open() must
  // have placed the mask before.
  a_.zone(zone.number()).mask_name.set(mask);
  a_.tmshowform();
}

void Screens::close(Zone zone) {
  select(zone);
  a_.tmclosezone();
}

void Screens::put(std::string_view field, std::string_view value) {
  a_.object_name.set(field);
  a_.value_text.set(value);
  a_.tmputvalue();
}

void Screens::show(std::string_view field, std::string_view value) {
  a_.object_name.set(field);
  a_.value_text.set(value);
  a_.tmshowvalue();
}

void Screens::show(std::string_view field, std::string_view value, fd::Colour colour) {
  a_.colour = colour;
  a_.tmcolouron();
  show(field, value);
  // Switched off again so that later calls of show() without a colour are not affected.
  a_.tmcolouroff();
}

fd::ValueItem Screens::get(std::string_view field) {
  a_.object_name.set(field);
  a_.tmgetvalue();
  return a_.value_text;
}

Ending Screens::ending() const {
  Ending e;
  e.key = static_cast<int>(a_.key_number.value());
  e.edit = static_cast<int>(a_.edit_code.value());
  e.qualifier = static_cast<int>(a_.event_qualifier.value());
  e.hit = a_.hit_name;
  e.mouse = a_.mouse_position;
  e.value = a_.value_text;
  return e;
}

// hit_name is only written by the events that name an object, so it is
// blanked first: what is there afterwards belongs to this entry.
Ending Screens::enter(std::string_view field) {
  // This entry has no rule, so one left over from a reported character must leave the key table
  // first.
  uninstall();
  a_.hit_name.fill(' ');
  a_.object_name.set(field);
  a_.tmentry();
  return ending();
}

namespace {

// Function codes of the characters a rule refuses or reports: their last two
// digits, the key number the adapter makes of them, stay in 58 to 96, where
// the session defines no key (F1 would call the help, Alt letters the menus).
constexpr int kBandFirst = 58, kBandSize = 38;
// One past the band of characters (58 to 95), so character_of_function() returns -1 for it and the
// two cases cannot be confused.
constexpr int kRefusedFunction = 96;
// The hundreds count the groups of 38 codes and the last two digits give the place in the group.
// 'A' (65) is group 1, place 27, so 185, reported as key 85; character_of_function() goes back
// with 1 * 38 + 27 = 65.
constexpr int function_of_character(int code) { return 100 * (code / kBandSize) + kBandFirst + code % kBandSize; }
static_assert(function_of_character(255) <= 744 && kBandFirst + kBandSize - 1 < kRefusedFunction);
int character_of_function(int function) {
  const int band = function % 100 - kBandFirst;
  if (band < 0 || band >= kBandSize) return -1;
  const int code = function / 100 * kBandSize + band;
  return code >= 1 && code <= 255 ? code : -1;
}

}  // namespace

// Backspace and the printable codes; Tab, Enter and Esc stay the session's keys.
constexpr bool ruled(int code) { return code == 8 || code >= 32; }

// Rules are told apart by address, and uninstall() reads the rule again. It must therefore stay
// alive and unchanged while it is installed; a rule altered in place would not be noticed here.
void Screens::install(const CharacterRule& rule) {
  if (installed_ == &rule) return;
  // Only refused and reported codes are written below, so the old rule's codes must get their
  // defaults back first.
  uninstall();
  fd::Status status;
  const fd::ExtFlag plain("n");
  for (int code = 1; code < 256; ++code) {
    if (!ruled(code)) continue;
    const Typed t = rule[static_cast<std::size_t>(code)];
    if (t == Typed::refuse)
      lib_.fdsetkey(status, fd::KeyCode(code), plain, fd::KeyValue(fd::ending_value(kRefusedFunction)));
    else if (t == Typed::report)
      lib_.fdsetkey(status, fd::KeyCode(code), plain, fd::KeyValue(fd::ending_value(function_of_character(code))));
  }
  installed_ = &rule;
}

// Restores the default for exactly the codes install() changed, those the rule does not take. Does
// nothing when no rule is installed, so it may be called before any entry.
void Screens::uninstall() {
  if (!installed_) return;
  fd::Status status;
  const fd::ExtFlag plain("n");
  for (int code = 1; code < 256; ++code)
    if (ruled(code) && (*installed_)[static_cast<std::size_t>(code)] != Typed::take)
      lib_.fdsetkey(status, fd::KeyCode(code), plain, fd::KeyValue(fd::default_key_value(code)));
  installed_ = nullptr;
}

Ending Screens::enter(std::string_view field, const CharacterRule& rule) {
  for (;;) {
    // Does nothing on a repeat after a refused character, since the rule is still installed.
    install(rule);
    a_.hit_name.fill(' ');
    a_.object_name.set(field);
    a_.tmentry();
    Ending e = ending();
    const int function = static_cast<int>(a_.function_code.value());
    // The key number holds only the last two digits and shows that a rule key ended the entry; the
    // full function code is needed to tell which character it was.
    if (e.key != key::kNone && e.key >= kBandFirst && e.key <= kRefusedFunction) {
      if (function == kRefusedFunction) {
        lib_.machine().beep();
        // Carries the cursor offset over to the repeated entry, so that typing goes on where the
        // refused character came.
        resume_at(cursor_offset());
        continue;
      }
      if (const int code = character_of_function(function); code >= 0) {
        e.key = key::kCharacter;
        e.typed = static_cast<uint8_t>(code);
        // Returns with the rule still installed, so the next entry with the same rule need not
        // rewrite the key table.
        return e;
      }
    }
    uninstall();
    return e;
  }
}

Ending Screens::wait_key(int limit) {
  uninstall();
  a_.hit_name.fill(' ');
  // Blanked so that a key without a character does not return the text of an earlier call.
  a_.value_text.fill(' ');
  a_.wait_limit.set_value(limit);
  a_.tmgetkey();
  // The limit is a shared field; it goes back to 0 so that it holds for this wait only.
  a_.wait_limit.set_value(0);
  return ending();
}

void Screens::message(std::string_view text) {
  a_.value_text.set(text);
  a_.tmmessage();
}

void Screens::error(std::string_view text) {
  a_.lib_value.set(text);
  a_.tmerror();
}

void Screens::hide_screen() {
  fd::Status status;
  lib_.fdhidescreen(status);
}

void Screens::show_screen() {
  fd::Status status;
  lib_.fdshowscreen(status);
}

void Screens::save_screen(fd::ScreenCopy& copy) {
  fd::Status status;
  lib_.fdgetscreen(status, copy);
}

void Screens::restore_screen(const fd::ScreenCopy& copy) {
  fd::Status status;
  lib_.fdputscreen(status, copy);
}

fd::Colour Screens::colour() {
  fd::Status status;
  // This value comes back if the library leaves the colour unwritten.
  fd::Colour c = 0x07;
  lib_.fdgetcolor(status, c);
  return c;
}

void Screens::set_colour(fd::Colour colour) {
  fd::Status status;
  lib_.fdsetcolor(status, colour);
}

fd::Position Screens::current_position() const {
  return a_.zone(static_cast<int>(a_.zone_number.value())).position;
}

void Screens::press_button(std::string_view name) {
  fd::Status status;
  const fd::ObjectName object(name);
  lib_.fdbutdown(status, current_position(), a_.mask_buffer, object);
}

// fdshowfield() is given no name, so the scan must stand on the wanted object when it is called.
// The loop steps through the mask until the names match; if the scan ends first, nothing is drawn.
void Screens::redraw_object(std::string_view name) {
  fd::Status status;
  const fd::Position at = current_position();
  const fd::ObjectName wanted(name);
  fd::ObjectName found;
  fd::ObjectType type;
  // The scan may stand in another mask, so it starts over.
  lib_.fdfindstart(status);
  for (;;) {
    lib_.fdfindnext(status, at, a_.mask_buffer, found, type);
    if (!status.ok()) return;
    if (found == wanted) break;
  }
  lib_.fdshowfield(status, a_.mask_buffer);
}

}  // namespace adapter
