// fduserentry: edits one named object of a mask that is on the screen.
#include <algorithm>
#include <array>
#include <cstring>

#include "formlib/entry_cursor.h"
#include "formlib/entry_text.h"
#include "formlib/entry_wait.h"
#include "formlib/keytable.h"
#include "formlib/library.h"
#include "formlib/numeric_edit.h"

namespace fd {

namespace {

// Names compare as 256 characters, the record's padded with blanks.
bool name_matches(std::span<const uint8_t> mask, const Record& rec, const ObjectName& name) {
  static constexpr auto kBlanks = [] {
    std::array<uint8_t, ObjectName::size()> b{};
    b.fill(' ');
    return b;
  }();
  const std::span<const uint8_t> wanted = name.bytes();
  const std::size_t n = rec.name_len;
  if (std::memcmp(wanted.data(), mask.data() + rec.name_at, n) != 0) return false;
  return std::memcmp(wanted.data() + n, kBlanks.data(), wanted.size() - n) == 0;
}

bool is_editable(const Record& rec) {
  return rec.kind == RecordKind::TextField || rec.is_numeric() || rec.kind == RecordKind::Check;
}

// One running entry: the object, where it stands, and the caller's items.
class Entry {
 public:
  Entry(FormLibrary& lib, std::span<uint8_t> mask, const Record& rec, int row0, int col0, Status& status,
        FunctionCode& function_code, Position& mouse_position, int wait_limit)
      : lib_(lib), mask_(mask), rec_(rec), row0_(row0), col0_(col0), row_(rec.row + row0),
        col_(rec.col + col0), colour_(lib.state().colour), status_(status), function_code_(function_code),
        mouse_position_(mouse_position) {
    options_.wait_limit = wait_limit;
  }

  void text_field(CursorOffset& cursor_offset);
  void check_box();
  void numeric_field();

 private:
  enum class Next { Edit, End };
  // Waits with the cursor shown; decides whether the key ends the entry.
  // `repainted`: the caller redraws the cursor's cell after an editing key,
  // so an inverted cell need not be put back first.
  Next wait(const CursorPlace& place, WaitEvent& ev, int& value, bool repainted = false);
  // The same for a check box or radio button shown in its focused image.
  Next wait_focused(WaitEvent& ev, int& value);
  Next decide(const WaitEvent& ev, int& value);
  void draw_text(const TextEdit& e);
  void select_radio();

  FormLibrary& lib_;
  std::span<uint8_t> mask_;
  const Record& rec_;
  int row0_, col0_;
  int row_, col_;  // absolute cell of the object
  uint8_t colour_;
  Status& status_;
  FunctionCode& function_code_;
  Position& mouse_position_;
  WaitOptions options_;
};

Entry::Next Entry::wait(const CursorPlace& place, WaitEvent& ev, int& value, bool repainted) {
  if (lib_.state().graphics_in_use) {
    lib_.state().entry.blink_on = true;  // seen at once after every key
    // The thin cursor blinks: taken away and drawn again in the new phase.
    options_.blink = [this, &place](bool) {
      remove_text_cursor(lib_, place);
      show_text_cursor(lib_, place);
    };
  }
  show_text_cursor(lib_, place);
  wait_event(lib_, options_, mouse_position_, ev);
  const Next next = decide(ev, value);
  if (next == Next::End || !repainted || !lib_.state().direct_output) remove_text_cursor(lib_, place);
  return next;
}

Entry::Next Entry::wait_focused(WaitEvent& ev, int& value) {
  // The focused image and the normal one take turns.
  const bool radio = rec_.check_kind == kRadioButton;
  auto draw = [this, radio](bool focused) {
    const bool on = mask_[rec_.state_at] == kSelected;
    if (!focused) return lib_.render().draw_check(row_, col_, rec_.check_kind, on);
    lib_.load_work_codes(radio ? (on ? WidgetShape::RadioOnFocused : WidgetShape::RadioOffFocused)
                               : (on ? WidgetShape::CheckOnFocused : WidgetShape::CheckOffFocused));
    lib_.render().write_text(row_, col_, kWorkCodes, colour_);
  };
  options_.blink = draw;
  draw(true);
  wait_event(lib_, options_, mouse_position_, ev);
  return decide(ev, value);
}

Entry::Next Entry::decide(const WaitEvent& ev, int& value) {
  if (!ev.status.ok()) {
    status_ = ev.status;
    return Next::End;
  }
  value = lib_.state().key_table[static_cast<std::size_t>(ev.key_code)];
  if (value >= action::kFirstEnding) {
    function_code_.set_value(function_of(value));
    return Next::End;
  }
  if (value == action::kAccept) return Next::End;
  // Extended keys carry no character: typing one does nothing.
  if (value == action::kType && ev.key_code >= kExtended) value = action::kNone;
  return Next::Edit;
}

void Entry::draw_text(const TextEdit& e) {
  const int shown = std::min(e.length(), kLineCells);
  std::array<uint8_t, kLineCells> attrs;
  const uint8_t selection = static_cast<uint8_t>(colour_ ^ 0x88);
  for (int i = 0; i < shown; ++i) {
    bool selected = e.selection_active && i >= e.selection_first() && i < e.selection_last();
    attrs[i] = selected ? selection : colour_;
  }
  lib_.render().write_run(cell_number(row_, col_), e.s.first(shown), std::span(attrs).first(shown));
}

void Entry::text_field(CursorOffset& cursor_offset) {
  TextEdit e{mask_.subspan(rec_.content_at, rec_.content_len)};
  const int start = static_cast<int>(cursor_offset.value());
  e.cursor = start < e.length() ? start : 0;
  LibraryState& st = lib_.state();
  CopyBuffer copy;
  copy.length = st.copy_length;
  std::copy(st.copy_buffer.begin(), st.copy_buffer.end(), copy.chars.begin());

  draw_text(e);
  for (;;) {
    cursor_offset.set_value(std::min(e.cursor, 99));
    WaitEvent ev;
    int value = 0;
    if (wait({row_, col_, e.length(), e.cursor, true}, ev, value, e.cursor < kLineCells) == Next::End) break;
    TextResult r = text_action(e, copy, value, ev.ch, ev.shift, ev.overwrite);
    if (r.bell) lib_.machine().beep();
    draw_text(e);
    if (r.ended) break;
  }
  st.copy_length = copy.length;
  std::copy(copy.chars.begin(), copy.chars.end(), st.copy_buffer.begin());
  e.selection_active = false;
  draw_text(e);
  cursor_offset.set_value(std::min(e.cursor, 99));
}

void Entry::select_radio() {
  // Every radio button of the mask is one group.
  MaskWalker walker(mask_);
  Record r;
  while (walker.next(r)) {
    if (r.kind == RecordKind::Colour) {
      lib_.render().set_colour(r.attr);
    } else if (r.kind == RecordKind::Check && r.check_kind == kRadioButton) {
      mask_[r.state_at] = kNotSelected;
      lib_.render().draw_check(r.row + row0_, r.col + col0_, kRadioButton, false);
    }
  }
  lib_.render().set_colour(colour_);
  mask_[rec_.state_at] = kSelected;
}

void Entry::check_box() {
  const bool radio = rec_.check_kind == kRadioButton;
  auto selected = [&] { return mask_[rec_.state_at] == kSelected; };
  lib_.render().draw_check(row_, col_, rec_.check_kind, selected());
  const bool graphic = lib_.state().graphics_in_use;
  for (;;) {
    WaitEvent ev;
    int value = 0;
    const Next next = graphic ? wait_focused(ev, value) : wait({row_, col_, 3, 1}, ev, value);
    if (next == Next::End) break;
    if (value != action::kType) continue;
    if (radio) select_radio();
    else mask_[rec_.state_at] = selected() ? kNotSelected : kSelected;
    lib_.render().draw_check(row_, col_, rec_.check_kind, selected());
    if (graphic && !radio && selected()) {
      // The new tick is seen in the focused image for one blink interval.
      lib_.load_work_codes(WidgetShape::CheckOnFocused);
      lib_.render().write_text(row_, col_, kWorkCodes, colour_);
      lib_.machine().sleep_until(lib_.machine().ticks() + kBlinkInterval);
    }
  }
  lib_.render().draw_check(row_, col_, rec_.check_kind, selected());
}

void Entry::numeric_field() {
  NumericEdit edit(NumericField::of(rec_, mask_));
  for (;;) {
    edit.prepare();
    lib_.render().write_text(row_, col_, edit.shown(), colour_);
    WaitEvent ev;
    int value = 0;
    const int cursor = edit.cursor_cell();
    if (wait({row_, col_, edit.width(), cursor}, ev, value, cursor < kLineCells) == Next::End) {
      // Nothing changed since the field was drawn: only a left-aligned
      // number (or a separator stored unlike the record's) looks different
      // outside the entry.
      if (rec_.numeric_flags & num_flag::kLeftAligned) break;
      if (rec_.kind == RecordKind::DecField && mask_[rec_.content_at + rec_.int_positions] != rec_.separator) break;
      return;
    }
    NumericResult r = edit.key(value, ev.ch);
    if (r.bell) lib_.machine().beep();
    if (r.ended) break;
  }
  // Outside an entry a number is always shown right-aligned.
  lib_.render().draw_numeric(rec_, mask_, row_, col_);
}

}  // namespace

void FormLibrary::fduserentry(Status& status, const WaitLimit& wait_limit, const Position& window_position,
                              MaskBuffer mask, const ObjectName& object_name, FunctionCode& function_code,
                              Position& mouse_position, CursorOffset& cursor_offset, ObjectType& object_type) {
  object_type.fill(' ');
  status.set(Status::kDone);
  function_code.set_value(kNoFunction);
  if (!check_started(status)) return;
  reveal_hidden_screen(*this);
  const int row0 = window_position.row() - 1;
  const int col0 = window_position.col() - 1;

  MaskWalker walker(mask);
  Record rec;
  bool found = false;
  while (walker.next(rec)) {
    object_type[0] = static_cast<char>(rec.kind_byte);
    if (rec.kind == RecordKind::Colour) {
      render_.set_colour(rec.attr);
    } else if (is_editable(rec) && name_matches(mask, rec, object_name)) {
      found = true;
      break;
    }
  }
  if (!found) {
    if (walker.invalid() && walker.position() < mask.size())
      object_type[0] = static_cast<char>(mask[walker.position()]);
    st_.current.valid = false;
    status.set(Status::kUnknownRecord);
    return;
  }
  set_current(rec, row0, col0);

  Entry entry(*this, mask, rec, row0, col0, status, function_code, mouse_position,
              static_cast<int>(wait_limit.value()));
  if (rec.kind == RecordKind::TextField) entry.text_field(cursor_offset);
  else if (rec.kind == RecordKind::Check) entry.check_box();
  else entry.numeric_field();
}

}  // namespace fd
