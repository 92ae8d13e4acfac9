// The one way programs above the adapter talk to their screens: zones by a
// type of their own, fields by name and value, an entry that answers how it
// ended, messages. The adapter's parameter fields stay behind it, so a value
// goes in and comes out as an argument and a result, and a reader can follow
// it through the calls.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "adapter/adapter.h"
#include "adapter/codes.h"
#include "formlib/items.h"
#include "formlib/keytable.h"
#include "formlib/library.h"
#include "formlib/mask_builder.h"

namespace adapter {

// One of the adapter's ten zones, 1 to 10; a window in a higher zone lies
// over the lower ones.
class Zone {
 public:
  constexpr explicit Zone(int number) : number_(number) {}
  constexpr int number() const { return number_; }
  constexpr bool operator==(const Zone&) const = default;

 private:
  int number_;
};

// How an entry or a key wait ended.
struct Ending {
  int key = key::kNone;                 // key number (adapter::key)
  int edit = fd::action::kType;         // edit code (fd::action) of a key that ends nothing
  int qualifier = qualifier::kNone;     // adapter::qualifier
  Name hit;                             // the object the mouse or a menu chose, else blank
  fd::Position mouse;                   // the cell of the last mouse event
  // After an entry the field's value; after a key wait the typed character
  // in the first place (blank for other keys).
  fd::ValueItem value;
  uint8_t typed = 0;  // for key::kCharacter: the character's code

  bool enter() const { return edit == fd::action::kAccept; }
  bool mouse_event() const { return key == key::kMouse; }
  // A click (not a drag) on no object at all.
  bool hit_nothing() const { return hit.trimmed().empty(); }
};

// What an entry does with a typed character (Backspace and the codes 32 to
// 255; the session's keys Tab, Enter and Esc stay as they are): type it as the library does, refuse it with
// the bell and go on, or end the entry with key::kCharacter so that the
// program puts it in itself.
enum class Typed : uint8_t { take, refuse, report };
using CharacterRule = std::array<Typed, 256>;

class Screens {
 public:
  explicit Screens(fd::FormLibrary& library) : a_(library), lib_(library) {}
  ~Screens() { uninstall(); }
  Screens(const Screens&) = delete;
  Screens& operator=(const Screens&) = delete;

  // Session. start() joins a running session or starts one; a session this
  // instance started ends with end_session().
  void start() { a_.tmstart(); }
  // Starts as start() does and opens a mask library file for the pull-down
  // menus; a library that cannot be read ends the program with a message.
  void start_with_mask_library(std::string_view file);
  bool started_session() const { return a_.session_owned == "J"; }
  // The library's end (the screen found at start comes back), and its status
  // as a number.
  int end_library();
  // The end of the session this instance started and of its mask library;
  // the last status as a number.
  int end();
  // F1 during an entry or wait calls the help program with these files.
  void set_help(std::string_view program, std::string_view library, std::string_view index);
  void without_help() { a_.help.library.fill(' '); }

  // Zones. open() places a mask in a zone and makes the zone current; the
  // window is drawn by draw(). An image the catalogue lacks opens an empty zone.
  void open(Zone zone, std::string_view mask, std::span<const uint8_t> image, const fd::Position& at);
  void open(Zone zone, const fd::MaskCatalogue& masks, std::string_view mask, const fd::Position& at);
  void select(Zone zone) { a_.zone_number.set_value(zone.number()); }
  // Draws the current zone's window.
  void draw() { a_.tmshowform(); }
  void draw(Zone zone) {
    select(zone);
    draw();
  }
  // Draws a zone placed earlier and closed since; while it is open the zone
  // carries its mask's name again (the help asks for it).
  void reopen(Zone zone, std::string_view mask);
  // Takes the zone's window off the screen: the message line and the open
  // zones are drawn again.
  void close(Zone zone);
  bool holds_mask(Zone zone) const { return a_.zone(zone.number()).start != 0; }
  fd::Position position(Zone zone) const { return a_.zone(zone.number()).position; }
  // Moves the zone's window; the next draw shows it there, or pulls it back
  // onto the screen where it does not fit.
  void move(Zone zone, const fd::Position& at) { a_.zone(zone.number()).position = at; }

  // Fields of the current zone by name. put() stores, show() stores and
  // draws (in `colour` instead of the field's own colour), get() reads.
  void put(std::string_view field, std::string_view value);
  void show(std::string_view field, std::string_view value);
  void show(std::string_view field, std::string_view value, fd::Colour colour);
  // The field shown last is the item a choice stands on (or no longer is):
  // a front end keeps it in view and puts its cursor there.
  void mark_highlighted(bool on) { lib_.mark_current(on); }
  fd::ValueItem get(std::string_view field);

  // Entry on a field of the current zone until a key or event ends it.
  Ending enter(std::string_view field);
  // The same, with the characters `rule` refuses or reports handled so. The
  // key table is as before once the entry ends otherwise than by a reported
  // character; after one, the rule stays for the next entry with it (a key
  // costs no new table), and any other entry or wait puts the table back first.
  Ending enter(std::string_view field, const CharacterRule& rule);
  // The cursor offset in the text field the last entry left, and where the
  // next entry starts.
  int cursor_offset() const { return static_cast<int>(a_.cursor_offset.value()); }
  void resume_at(int offset) { a_.saved_cursor_offset.set_value(offset); }
  // One key or event on the current zone; `limit` hundredths without a key
  // end the wait with key::kEsc and qualifier::kTimeOut (0: no limit).
  Ending wait_key(int limit = 0);
  // The next entry starts at the cursor offset the last mouse event left
  // (an entry interrupted by a click goes on where it was clicked).
  void resume_at_click() { a_.saved_cursor_offset = a_.cursor_offset; }
  // Keys typed ahead are dropped.
  void discard_typed_keys() {
    fd::Status status;
    lib_.fdclearkey(status);
  }

  // The message line: a text (code page 437) shown, or shown in red until a key.
  void message(std::string_view text);
  void error(std::string_view text);

  // The whole screen: frozen while a picture is put together, shown again,
  // saved and put back; the library's current colour.
  void hide_screen();
  void show_screen();
  void save_screen(fd::ScreenCopy& copy);
  void restore_screen(const fd::ScreenCopy& copy);
  fd::Colour colour();
  void set_colour(fd::Colour colour);

  // A button of the current zone drawn pressed, and an object drawn again as
  // the mask holds it; both on the image the last wait fetched.
  void press_button(std::string_view name);
  void redraw_object(std::string_view name);

 private:
  Ending ending() const;
  fd::Position current_position() const;
  void install(const CharacterRule& rule);
  void uninstall();

  Adapter a_;
  fd::FormLibrary& lib_;
  const CharacterRule* installed_ = nullptr;  // in the key table now
};

}  // namespace adapter
