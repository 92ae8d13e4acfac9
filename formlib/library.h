// The form dialog library: one object holding the state kept between calls,
// with its 29 entries. Every entry takes references to the caller's
// fixed-width items, status first, and answers a two-digit status; none of
// them throws or aborts on bad input. The entries are defined in
// library.cpp (lifetime, environment, values) and library_<topic>.cpp
// (draw, entry, keys, lookup, choice).
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "formlib/items.h"
#include "formlib/mask.h"
#include "formlib/render.h"
#include "formlib/shapes.h"
#include "formlib/state.h"
#include "platform/machine.h"

namespace fd {

class FormLibrary {
 public:
  explicit FormLibrary(pc::Machine& machine) : m_(machine), render_(machine, st_) {}
  FormLibrary(const FormLibrary&) = delete;
  FormLibrary& operator=(const FormLibrary&) = delete;

  // Lifetime, environment, value exchange.
  void formdlg(Status& status, OptionFlags& options);
  void fdend(Status& status);
  void fd2ndend(Status& status);
  void fdstartenv(Status& status);
  void fdreadenv(Status& status, EnvString& string);
  void fdputvalue(Status& status, MaskBuffer mask, const ValueItem& value);
  void fdgetvalue(Status& status, MaskBuffer mask, ValueItem& value);

  // Drawing, colours, screen save and restore (library_draw.cpp).
  void fdgetcolor(Status& status, Colour& colour);
  void fdsetcolor(Status& status, const Colour& colour);
  void fdshowform(Status& status, Position& window_position, MaskBuffer mask);
  void fdshowrest(Status& status, Position& window_position, MaskBuffer mask);
  void fdshowfield(Status& status, MaskBuffer mask);
  void fdhidescreen(Status& status);
  void fdshowscreen(Status& status);
  void fdgetscreen(Status& status, ScreenCopy& screen);
  void fdputscreen(Status& status, const ScreenCopy& screen);

  // Field entry (library_entry.cpp).
  void fduserentry(Status& status, const WaitLimit& wait_limit, const Position& window_position, MaskBuffer mask,
                   const ObjectName& object_name, FunctionCode& function_code, Position& mouse_position,
                   CursorOffset& cursor_offset, ObjectType& object_type);

  // Keys (library_keys.cpp) and object lookup (library_lookup.cpp).
  void fdsetkey(Status& status, const KeyCode& key_code, const ExtFlag& ext_flag, const KeyValue& key_value);
  void fdgetkey(Status& status, const WaitLimit& wait_limit, KeyChar& key_char, EditCode& edit_code,
                FunctionCode& function_code, Position& mouse_position);
  void fdclearkey(Status& status);
  void fdfindstart(Status& status);
  void fdfindnext(Status& status, const Position& window_position, MaskBuffer mask, ObjectName& object_name,
                  ObjectType& object_type);
  void fdfindobject(Status& status, const Position& window_position, MaskBuffer mask, Position& object_cell,
                    ObjectName& object_name, ObjectType& object_type, Digits<4>& record_start,
                    Digits<4>& record_end, Digits<4>& object_length, Colour& colour);
  void fdfindsobj(Status& status);
  void fdtestposition(Status& status, const Position& window_position, MaskBuffer mask,
                      const Position& mouse_position, ObjectName& object_name, CursorOffset& cursor_offset,
                      ObjectType& object_type);
  void fdbutdown(Status& status, const Position& window_position, MaskBuffer mask, const ObjectName& object_name);
  void fdsetbou(Status& status, const Digits<4>& boundary);
  void fdexp();

  // Choice lists (library_choice.cpp).
  void fdchoice(Status& status, const WaitLimit& wait_limit, const ChoiceDefinition& choice_definition,
                ChoiceResult& choice_result);

  // Internal operations shared by the parts of the library.
  // Fills the key table with its defaults (formdlg calls it).
  void reset_key_table();
  // Makes `rec` (at window offsets row0, col0) the current object.
  void set_current(const Record& rec, int row0, int col0);
  // Redraws the current object in the current colour (fdshowfield's work).
  void redraw_current(std::span<const uint8_t> mask);
  // Checks a window of rows x cols at `pos` against the boundary; on a misfit
  // corrects `pos` and answers false.
  bool fit_window(Position& pos, int rows, int cols) const;
  // Whether a window of rows x cols at (row, col) fits inside the boundary.
  bool window_fits(int row, int col, int rows, int cols) const;
  // fdend's steps 1 to 4: the screen found at start shown again, character
  // redefinitions undone, blinking back on, the cursor where and how it was.
  void restore_display();
  // Puts back the widget, cursor and pointer shapes saved at start.
  void restore_shapes();
  // Loads one widget's three shapes into the work codes (graphic characters only).
  void load_work_codes(WidgetShape shape);
  // Tells the display that the current object is the item a choice stands
  // on (or no longer is), for a front end that follows it.
  void mark_current(bool highlighted);
  // Loads the five widget groups into their codes.
  void load_widget_shapes();
  // With graphic characters: when another program reset the font, one beep,
  // the mouse started again and the widget shapes loaded again.
  void check_font();
  // Resets the mouse driver and sets its sensitivity; false without a driver.
  bool start_mouse();

  LibraryState& state() { return st_; }
  const LibraryState& state() const { return st_; }
  Renderer& render() { return render_; }
  pc::Machine& machine() { return m_; }

 private:
  // Stores "01" and answers false while the library is not started.
  bool check_started(Status& status) const;
  void save_and_load_shapes();
  // Draws the records from `from` on; `buttons` (if given) grows by the buttons drawn.
  void draw_records(Status& status, std::span<const uint8_t> mask, std::size_t from, int row0, int col0,
                    std::optional<pc::CellArea>* buttons = nullptr);
  std::optional<Record> current_record(std::span<const uint8_t> mask) const;
  enum class Scan { Taken, Ended, Bad };
  template <class Each, class Take>
  Scan scan_fields(Status& status, std::span<const uint8_t> mask, std::size_t from, Each each, Take take);

  pc::Machine& m_;
  LibraryState st_;
  Renderer render_;
};

}  // namespace fd
