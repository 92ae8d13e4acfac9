// Starting and ending the library, the environment reader and the value
// exchange with the current object.
#include <algorithm>
#include <cstring>

#include "formlib/library.h"
#include "formlib/numeric.h"
#include "formlib/pointer.h"

namespace fd {

// Touches the status only on refusal, so an entry that has work to report sets "00" itself after
// this guard.
bool FormLibrary::check_started(Status& status) const {
  if (st_.started) return true;
  status.set(Status::kNotStarted);
  return false;
}

// Saving must come before loading, because the widget shapes overwrite the very glyphs that are
// saved. The saved flags keep a second call from storing the library's own shapes as the
// originals; restore_shapes clears them again.
void FormLibrary::save_and_load_shapes() {
  pc::Display& d = m_.display();
  bool ega_vga = st_.adapter != pc::VideoAdapter::None;
  if (st_.mouse_option && st_.direct_output && ega_vga && !st_.shapes.pointer_saved) {
    for (std::size_t i = 0; i < kPointerCodes.size(); ++i) st_.shapes.pointer[i] = d.glyph(kPointerCodes[i]);
    st_.shapes.pointer_saved = true;
  }
  if (!st_.graphics_in_use) return;
  if (!st_.shapes.widgets_saved) {
    for (std::size_t i = 0; i < kWidgetSaveCodes.size(); ++i) st_.shapes.widgets[i] = d.glyph(kWidgetSaveCodes[i]);
    st_.shapes.widgets_saved = true;
  }
  load_widget_shapes();
}

// Each widget is three characters wide, one glyph per code. The work codes start out with the
// half-drawn tick, so a reload also replaces whatever load_work_codes had put there.
void FormLibrary::load_widget_shapes() {
  pc::Display& d = m_.display();
  auto load = [&](const WidgetCodes& codes, WidgetShape shape) {
    const WidgetGlyphs& g = widget_glyphs(shape);
    for (int i = 0; i < 3; ++i) d.set_glyph(codes[i], g[i]);
  };
  load(kCheckOffCodes, WidgetShape::CheckOff);
  load(kCheckOnCodes, WidgetShape::CheckOn);
  load(kRadioOffCodes, WidgetShape::RadioOff);
  load(kRadioOnCodes, WidgetShape::RadioOn);
  load(kWorkCodes, WidgetShape::CheckHalf);
}

// One glyph stands for the whole font: if the first radio-on cell no longer has its shape, the
// font was replaced and all widgets are loaded again. wait_event calls this on every pass of its
// loop, so the usual case must stay this cheap.
void FormLibrary::check_font() {
  if (!st_.graphics_in_use) return;
  if (m_.display().glyph(kRadioOnCodes[0]) == widget_glyphs(WidgetShape::RadioOn)[0]) return;
  m_.beep();
  if (st_.mouse.on) {
    hide_pointer(*this);
    // The driver is reset along with the font; if it no longer answers, the session goes on
    // without a mouse.
    if (!start_mouse()) {
      st_.mouse.on = false;
      st_.mouse_option = false;
    }
  }
  load_widget_shapes();
}

// All cells written with the work codes change shape together, so only one widget at a time can
// use them.
void FormLibrary::load_work_codes(WidgetShape shape) {
  if (!st_.graphics_in_use) return;
  const WidgetGlyphs& g = widget_glyphs(shape);
  for (int i = 0; i < 3; ++i) m_.display().set_glyph(kWorkCodes[i], g[i]);
}

void FormLibrary::restore_shapes() {
  pc::Display& d = m_.display();
  // Only shapes that changed are written: a front end redraws for every write.
  auto put_back = [&](uint8_t code, const pc::Glyph& g) {
    if (d.glyph(code) != g) d.set_glyph(code, g);
  };
  if (st_.shapes.widgets_saved) {
    for (std::size_t i = 0; i < kWidgetSaveCodes.size(); ++i) put_back(kWidgetSaveCodes[i], st_.shapes.widgets[i]);
    st_.shapes.widgets_saved = false;
  }
  if (st_.shapes.pointer_saved) {
    for (std::size_t i = 0; i < kPointerCodes.size(); ++i) put_back(kPointerCodes[i], st_.shapes.pointer[i]);
    st_.shapes.pointer_saved = false;
  }
}

bool FormLibrary::start_mouse() {
  pc::Mouse& mouse = m_.mouse();
  pc::Display& d = m_.display();
  // In a graphics mode the driver reports positions in a 640 by 200 grid.
  const uint8_t mode = d.video_mode();
  if (st_.direct_output) d.set_video_mode(6);
  // A reset answers 0xFFFF when a mouse driver is present. The old mode is set again before the
  // result is tested, so the display also gets its mode back when there is no mouse.
  const bool present = mouse.reset() == 0xFFFF;
  d.set_video_mode(mode);
  if (!present) return false;
  mouse.set_sensitivity(50, 50, 50);
  if (st_.direct_output) {
    st_.mouse.x = 2 * mouse.x();
    st_.mouse.y = mouse.y();
  }
  return true;
}

// The options item is also output: its mouse flag comes back as '0' when no mouse could be
// started.
void FormLibrary::formdlg(Status& status, OptionFlags& options) {
  pc::Display& d = m_.display();
  // A second start without an end first puts back the shapes and the cursor. Otherwise the saving
  // further down would take the library's own state for the caller's, and fdend would restore
  // that.
  if (st_.started) {
    restore_shapes();
    d.set_cursor(st_.active_page, st_.start_cursor);
    d.set_cursor_shape(st_.start_shape);
  }

  st_.copy_buffer.fill(' ');
  st_.copy_length = 0;
  st_.mouse = MouseState{};
  st_.direct_output = options[0] == '1';
  st_.mouse_option = options[2] == '1';
  st_.graphic_option = options[3] == '1';
  st_.hidden = false;
  st_.started = true;

  reset_key_table();
  status.set(Status::kDone);

  uint8_t mode = d.video_mode();
  st_.text_buffer = mode == 2 || mode == 3 || mode == 7;
  st_.monochrome = mode == 7;
  if (st_.monochrome) st_.direct_output = false;
  // Page, cursor and cursor shape must be read before the hardware cursor is hidden below, or the
  // end of the library would bring back a hidden cursor.
  st_.active_page = d.active_page();
  st_.start_cursor = d.cursor(st_.active_page);
  st_.start_shape = d.cursor_shape();

  // Direct output writes into the text buffer and cannot work in other modes. Leaving here with
  // `started` cleared makes the other entries refuse too, and blinking, font and pages are still
  // untouched.
  if (!st_.text_buffer && st_.direct_output) {
    status.set(Status::kNotStarted);
    st_.started = false;
    return;
  }

  render_.hide_hw_cursor();
  d.set_blink(false);

  st_.adapter = pc::VideoAdapter::None;
  if (st_.direct_output) {
    st_.adapter = d.adapter();
    if (st_.adapter != pc::VideoAdapter::None) d.select_block0();
  } else {
    st_.graphic_option = false;
  }
  // Needs the adapter found just above. It decides whether widget shapes are loaded at all, so it
  // must be set before save_and_load_shapes.
  st_.graphics_in_use = st_.graphic_option && st_.direct_output && st_.adapter != pc::VideoAdapter::None;

  save_and_load_shapes();
  if (st_.mouse_option) {
    st_.mouse.on = start_mouse();
    if (!st_.mouse.on) {
      st_.mouse_option = false;
      options[2] = '0';
    }
  }

  if (st_.text_buffer) {
    auto from = d.page(d.displayed_page());
    // Page 2 keeps the screen as it was at the start; restore_display copies it back from there,
    // so nothing else may be written to that page meanwhile.
    std::memcpy(d.page(2).data(), from.data(), pc::kPageBytes);
  }
  render_.fill_attrs();
}

// Page 0 is overwritten while page 2, with the same content, is on display, so the copying is not
// seen. Page 2 gets the cursor position first to keep the cursor in place during the switch.
void FormLibrary::restore_display() {
  pc::Display& d = m_.display();
  if (st_.text_buffer) {
    // Page 2 is shown while page 0 gets the saved screen back.
    d.set_cursor(2, d.cursor(st_.active_page));
    d.select_page(2);
    std::memcpy(d.page(0).data(), d.page(2).data(), pc::kPageBytes);
    d.select_page(0);
  }
  restore_shapes();
  d.set_blink(true);
  d.set_cursor(st_.active_page, st_.start_cursor);
  d.set_cursor_shape(st_.start_shape);
}

void FormLibrary::fdend(Status& status) {
  if (!check_started(status)) return;
  status.set(Status::kDone);
  restore_display();
  st_.started = false;
}

// Ends like fdend but leaves the screen content alone. The start cursor is replaced by the present
// one, so the cursor stays where it is now.
void FormLibrary::fd2ndend(Status& status) {
  if (!check_started(status)) return;
  status.set(Status::kDone);
  pc::Display& d = m_.display();
  st_.start_cursor = d.cursor(st_.active_page);
  restore_shapes();
  d.set_blink(true);
  d.set_cursor(st_.active_page, st_.start_cursor);
  d.set_cursor_shape(st_.start_shape);
  st_.started = false;
}

void FormLibrary::fdstartenv(Status& status) {
  if (!check_started(status)) return;
  st_.env_index = 0;
  st_.env_active = true;
}

// With two strings, two calls deliver them, the third answers "05" and closes the reading, and a
// fourth answers "06" until fdstartenv rewinds.
void FormLibrary::fdreadenv(Status& status, EnvString& string) {
  if (!check_started(status)) return;
  if (!st_.env_active) {
    status.set(Status::kNotStartedReading);
    return;
  }
  const auto& env = m_.environment();
  if (st_.env_index >= env.size()) {
    status.set(Status::kEnd);
    st_.env_active = false;
    return;
  }
  // A longer string is cut at the item's 128 characters.
  string.set(env[st_.env_index++]);
}

// Record positions count from the mask's origin, the stored ones from the screen's. With origin
// row 5 and record row 3 the object is at row 8; fdputvalue subtracts again to get the origin
// back.
void FormLibrary::set_current(const Record& rec, int row0, int col0) {
  st_.current.valid = true;
  st_.current.record = rec;
  st_.current.row = row0 + rec.row;
  st_.current.col = col0 + rec.col;
}

// The current object's record as it stands in this mask: a mask other than
// the one searched last may hold anything at that position, so the record
// is decoded again and must be an object.
std::optional<Record> FormLibrary::current_record(std::span<const uint8_t> mask) const {
  if (!st_.current.valid) return std::nullopt;
  Record rec;
  if (decode_record(mask, st_.current.record.offset, rec) != DecodeResult::Ok || !rec.is_object())
    return std::nullopt;
  return rec;
}

namespace {

// Character 0 is the sign, 1 to 18 are the digits, which always fit an int64_t. Blanks count as 0
// in place, so "+12" followed by blanks is 12 times 10^16, not 12; callers must right-align.
int64_t value_item_number(const ValueItem& v) {
  int64_t n = Digits<18>(v.view().substr(1, 18)).value();
  return v[0] == '-' ? -n : n;
}

void put_value_number(ValueItem& v, int64_t n) {
  v[0] = n < 0 ? '-' : '+';
  Digits<18> d(n);
  std::copy(d.chars.begin(), d.chars.end(), v.chars.begin() + 1);
}

}  // namespace

void FormLibrary::fdputvalue(Status& status, MaskBuffer mask, const ValueItem& value) {
  if (!check_started(status)) return;
  status.set(Status::kDone);
  std::optional<Record> found = current_record(mask);
  if (!found) {
    status.set(Status::kNoCurrentObject);
    return;
  }
  const Record& rec = *found;
  uint8_t* content = mask.data() + rec.content_at;
  switch (rec.kind) {
    case RecordKind::TextField:
    case RecordKind::Button:
      // Content longer than the 80 characters of the item is filled with blanks to its end.
      for (std::size_t i = 0; i < rec.content_len; ++i) content[i] = i < ValueItem::size() ? value.byte(i) : ' ';
      break;
    case RecordKind::IntField:
    case RecordKind::DecField: {
      std::size_t L = static_cast<std::size_t>(rec.int_positions);
      write_number(value_item_number(value), std::span<uint8_t>(content, L), rec.numeric_flags & num_flag::kSigned);
      if (rec.kind == RecordKind::DecField) {
        // One position separates the two parts: with 5 integer positions the decimals start at
        // content[6]. They come from characters 19 to 33 of the item; a blank, or a place past the
        // fifteenth, becomes '0'.
        uint8_t* decimals = content + L + 1;
        for (int i = 0; i < rec.decimals; ++i) {
          uint8_t c = i < 15 ? value.byte(19 + static_cast<std::size_t>(i)) : '0';
          decimals[i] = c == ' ' ? '0' : c;
        }
      }
      break;
    }
    case RecordKind::Check: {
      uint8_t& state = mask[rec.state_at];
      if (rec.check_kind == kRadioButton) {
        // A radio button cannot be switched off by itself, only by selecting another one.
        if (value[0] != 'J') break;
        // One group per mask: every selected radio button is cleared and
        // redrawn at once in its mask colour.
        uint8_t saved = st_.colour;
        int row0 = st_.current.row - st_.current.record.row;
        int col0 = st_.current.col - st_.current.record.col;
        render_.set_colour(0x07);
        MaskWalker w(mask);
        Record r;
        // The walk follows the colour records so that each cleared button is drawn in the colour
        // valid at its place in the mask.
        while (w.next(r) && r.kind != RecordKind::End) {
          if (r.kind == RecordKind::Colour) {
            render_.set_colour(r.attr);
          } else if (r.kind == RecordKind::Check && r.check_kind == kRadioButton && mask[r.state_at] == kSelected) {
            mask[r.state_at] = kNotSelected;
            render_.draw_object(r, mask, row0 + r.row, col0 + r.col);
          }
        }
        render_.set_colour(saved);
        // Set only after the walk, which would otherwise clear this button again. The newly
        // selected button is not drawn here.
        state = kSelected;
        break;
      }
      bool select = value[0] == 'J';
      // Only "J$" with nothing but blanks behind it asks for the animation; "J" alone selects
      // without drawing.
      if (select && value.view().substr(0, 2) == "J$" && value.view().substr(2).find_first_not_of(' ') ==
                                                             std::string_view::npos) {
        if (st_.graphics_in_use && state != kSelected) {
          // A short animation: the half-drawn tick, a pause, the full tick.
          load_work_codes(WidgetShape::CheckHalf);
          render_.write_text(st_.current.row, st_.current.col, kWorkCodes, st_.colour);
          show_pointer(*this);
          // Ticks are hundredths of a second, so the half tick stands for a quarter of a second.
          // The pointer is shown only during this pause, so that it is off the cells while they
          // are drawn.
          m_.sleep_until(m_.ticks() + 25);
          hide_pointer(*this);
          render_.draw_check(st_.current.row, st_.current.col, kCheckBox, true);
        }
      }
      state = select ? kSelected : kNotSelected;
      break;
    }
    default:
      break;
  }
}

void FormLibrary::fdgetvalue(Status& status, MaskBuffer mask, ValueItem& value) {
  if (!check_started(status)) return;
  status.set(Status::kDone);
  std::optional<Record> found = current_record(mask);
  if (!found) {
    status.set(Status::kNoCurrentObject);
    return;
  }
  const Record& rec = *found;
  const uint8_t* content = mask.data() + rec.content_at;
  switch (rec.kind) {
    case RecordKind::TextField:
    case RecordKind::Button:
      for (std::size_t i = 0; i < ValueItem::size(); ++i)
        value[i] = i < rec.content_len ? static_cast<char>(content[i]) : ' ';
      break;
    case RecordKind::IntField:
    case RecordKind::DecField: {
      std::size_t L = static_cast<std::size_t>(rec.int_positions);
      // Fills characters 0 to 18 only; for an integer field the rest of the item keeps what the
      // caller had in it.
      put_value_number(value, read_number(std::span<const uint8_t>(content, L)).value);
      if (rec.kind == RecordKind::DecField) {
        for (std::size_t i = 19; i < 34; ++i) value[i] = '0';
        // With two decimals "50", characters 19 and 20 become '5' and '0' and 21 to 33 stay '0'.
        // Decimals past the fifteenth are dropped.
        std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(rec.decimals), 15);
        for (std::size_t i = 0; i < n; ++i) value[19 + i] = static_cast<char>(content[L + 1 + i]);
      }
      break;
    }
    case RecordKind::Check:
      value.fill(' ');
      // The state byte is handed out as it stands in the mask, followed by blanks.
      value[0] = static_cast<char>(mask[rec.state_at]);
      break;
    default:
      break;
  }
}

}  // namespace fd
