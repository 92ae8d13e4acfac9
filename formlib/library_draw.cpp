// Drawing entries: whole masks, the rest of a mask, one object, colours,
// the hidden drawing page and screen copies.
#include <algorithm>
#include <cstring>
#include <utility>

#include "formlib/library.h"

namespace fd {

// Draws masks by walking their records from a given offset, and passes colours, page hiding and
// screen copies to the renderer and display. Window positions count from 1, are checked against
// the boundary, and lose 1 to become offsets for the records. fdshowform remembers the window's
// size and rewinds the field scan; fdshowrest relies on that size and on where the scan stands.
// Each entry stops at once if the library is not started.
bool FormLibrary::window_fits(int row, int col, int rows, int cols) const {
  return row >= 1 && row + rows - 1 <= st_.boundary_rows && col >= 1 && col + cols - 1 <= st_.boundary_cols;
}

// Answers false even though pos is now corrected, so the caller can call again with the new
// position. With 25 boundary rows, 10 rows at row 20 would end on 29, and the row becomes 16.
bool FormLibrary::fit_window(Position& pos, int rows, int cols) const {
  int r = pos.row(), c = pos.col();
  if (window_fits(r, c, rows, cols)) return true;
  if (r + rows - 1 > st_.boundary_rows) r = st_.boundary_rows - rows + 1;
  // Comes after the far edge, so a window larger than the boundary starts at 1; it will still not
  // fit on the next call.
  if (r < 1) r = 1;
  if (c + cols - 1 > st_.boundary_cols) c = st_.boundary_cols - cols + 1;
  if (c < 1) c = 1;
  pos.set(r, c);
  return false;
}

namespace {

// `area` grown to take in the cells from (row, col), both from 1, cut to the screen.
void take_in(std::optional<pc::CellArea>& area, int row, int col, int rows, int cols) {
  // Edges count from 0, and bottom and right are exclusive: row 5 with 3 rows gives 4 to 7. An
  // area wholly off the screen leaves `area` unchanged.
  const int top = std::max(row - 1, 0), left = std::max(col - 1, 0);
  const int bottom = std::min(row - 1 + rows, pc::kRows), right = std::min(col - 1 + cols, pc::kCols);
  if (top >= bottom || left >= right) return;
  int t = top, l = left, b = bottom, r = right;
  if (area) {
    t = std::min<int>(t, area->row);
    l = std::min<int>(l, area->col);
    b = std::max<int>(b, area->row + area->rows);
    r = std::max<int>(r, area->col + area->cols);
  }
  area = pc::CellArea{static_cast<uint8_t>(t), static_cast<uint8_t>(l), static_cast<uint8_t>(b - t),
                      static_cast<uint8_t>(r - l)};
}

}  // namespace

// Without a valid current object, or with highlighted false, the area stays empty and the call
// takes the mark away.
void FormLibrary::mark_current(bool highlighted) {
  std::optional<pc::CellArea> area;
  if (highlighted && st_.current.valid) {
    const Record& rec = st_.current.record;
    const bool button = rec.kind == RecordKind::Button;
    // A button covers three rows and two cells more than its text; an empty field still gets one
    // cell.
    const int width = button ? static_cast<int>(rec.content_len) + 2
                      : rec.kind == RecordKind::Check ? 3
                                                      : static_cast<int>(std::max<std::size_t>(rec.content_len, 1));
    take_in(area, st_.current.row, st_.current.col, button ? 3 : 1, width);
  }
  m_.display().set_highlight(area);
}

void FormLibrary::draw_records(Status& status, std::span<const uint8_t> mask, std::size_t from, int row0, int col0,
                               std::optional<pc::CellArea>* buttons) {
  // One dispatch on the kind byte both decodes and draws: a mask is mostly
  // short records, so the dispatch is a good part of the cost.
  mask = mask_extent(mask);
  // Kept across rounds because the loop's step adds rec.length; a failed decode must leave the
  // loop before that step.
  Record rec;
  for (std::size_t pos = from; pos < mask.size(); pos += rec.length) {
    bool ok = false;
    switch (static_cast<RecordKind>(mask[pos])) {
      case RecordKind::End:
        // The one exit that leaves the caller's status as it was.
        return;
      case RecordKind::Colour:
        if ((ok = decode_as<RecordKind::Colour>(mask, pos, rec, false))) render_.set_colour(rec.attr);
        break;
      case RecordKind::Box:
        if ((ok = decode_as<RecordKind::Box>(mask, pos, rec, false)))
          render_.draw_box(row0 + rec.row, col0 + rec.col, rec.height, rec.width, rec.frame, rec.box_flags);
        break;
      case RecordKind::Text:
      case RecordKind::TextField:
        ok = mask[pos] == 0x30 ? decode_as<RecordKind::Text>(mask, pos, rec, false)
                               : decode_as<RecordKind::TextField>(mask, pos, rec, false);
        if (ok) render_.write_text(row0 + rec.row, col0 + rec.col, mask.subspan(rec.content_at, rec.content_len), st_.colour);
        break;
      case RecordKind::IntField:
      case RecordKind::DecField:
        ok = mask[pos] == 0x32 ? decode_as<RecordKind::IntField>(mask, pos, rec, false)
                               : decode_as<RecordKind::DecField>(mask, pos, rec, false);
        if (ok) render_.draw_numeric(rec, mask, row0 + rec.row, col0 + rec.col);
        break;
      case RecordKind::Check:
        if ((ok = decode_as<RecordKind::Check>(mask, pos, rec, false)))
          render_.draw_check(row0 + rec.row, col0 + rec.col, rec.check_kind, mask[rec.state_at] == kSelected);
        break;
      case RecordKind::Button:
        if ((ok = decode_as<RecordKind::Button>(mask, pos, rec, false))) {
          render_.draw_button(rec, mask, row0 + rec.row, col0 + rec.col, false);
          if (buttons) take_in(*buttons, row0 + rec.row, col0 + rec.col, 3, static_cast<int>(rec.content_len) + 2);
        }
        break;
    }
    if (!ok) break;
  }
  // An unknown kind, a record running past the buffer or no end marker:
  // what was drawn before stays.
  status.set(Status::kUnknownRecord);
}

void FormLibrary::fdshowform(Status& status, Position& window_position, MaskBuffer mask) {
  if (!check_started(status)) return;
  status.set(Status::kDone);
  std::optional<MaskHeader> h = read_header(mask);
  if (!h) {
    status.set(Status::kUnknownRecord);
    return;
  }
  if (!fit_window(window_position, h->rows, h->cols)) {
    status.set(Status::kWindowMisfit);
    return;
  }
  // fdshowrest reads no header of its own and checks its window against this size.
  st_.drawn_rows = h->rows;
  st_.drawn_cols = h->cols;
  int row = window_position.row(), col = window_position.col();

  // The page is hidden only while drawing; after fdhidescreen it is hidden already and stays so,
  // here and at show_page below.
  if (!st_.hidden) render_.hide_page();
  if (h->flags & box_flag::kFilled) {
    render_.set_colour(h->attr);
    render_.draw_box(row, col, h->rows, h->cols, h->frame, h->flags);
  }
  // The header's colour is for the background only: records before the first colour record are
  // drawn in 0x07.
  render_.set_colour(0x07);
  // A front end that shows part of the screen shows the form's buttons where nothing else leads.
  std::optional<pc::CellArea> buttons;
  draw_records(status, mask, kFirstRecord, row - 1, col - 1, &buttons);
  m_.display().set_buttons(buttons);
  if (!st_.hidden) render_.show_page();

  // Done even when a bad record stopped the drawing, so the next scan starts at the first record.
  st_.field_scan.position = kFirstRecord;
  st_.field_scan.active = true;
}

void FormLibrary::fdshowrest(Status& status, Position& window_position, MaskBuffer mask) {
  if (!check_started(status)) return;
  status.set(Status::kDone);
  if (!st_.current.valid) {
    status.set(Status::kNoCurrentObject);
    return;
  }
  if (!fit_window(window_position, st_.drawn_rows, st_.drawn_cols)) {
    status.set(Status::kWindowMisfit);
    return;
  }
  // Draws on from where the field scan stands, in the colour now set; the scan is then rewound.
  // The button area given to the display is left alone.
  draw_records(status, mask, st_.field_scan.position, window_position.row() - 1, window_position.col() - 1);
  st_.field_scan.position = kFirstRecord;
  st_.field_scan.active = true;
}

// Contents come from the mask passed in and the place from st_.current, so no window position is
// needed. Without a current record nothing is drawn.
void FormLibrary::redraw_current(std::span<const uint8_t> mask) {
  std::optional<Record> rec = current_record(mask);
  if (rec) render_.draw_object(*rec, mask, st_.current.row, st_.current.col);
}

void FormLibrary::fdshowfield(Status& status, MaskBuffer mask) {
  if (!check_started(status)) return;
  status.set(Status::kDone);
  if (!current_record(mask)) {
    status.set(Status::kNoCurrentObject);
    return;
  }
  redraw_current(mask);
}

void FormLibrary::fdsetcolor(Status& status, const Colour& colour) {
  if (!check_started(status)) return;
  status.set(Status::kDone);
  render_.set_colour(colour);
  render_.fill_attrs();
}

void FormLibrary::fdgetcolor(Status& status, Colour& colour) {
  if (!check_started(status)) return;
  status.set(Status::kDone);
  // After fdshowform this is the last colour the mask set, or 0x07 if it set none.
  colour = st_.colour;
}

void FormLibrary::fdhidescreen(Status& status) {
  if (!check_started(status)) return;
  status.set(Status::kDone);
  if (st_.hidden) {
    status.set(Status::kAlreadyHidden);
    return;
  }
  render_.hide_page();
  st_.hidden = true;
}

void FormLibrary::fdshowscreen(Status& status) {
  if (!check_started(status)) return;
  status.set(Status::kDone);
  render_.show_page();
  st_.hidden = false;
}

void FormLibrary::fdgetscreen(Status& status, ScreenCopy& screen) {
  if (!check_started(status)) return;
  status.set(Status::kDone);
  // Without a text buffer the caller's copy is left as it was, and the status still says done.
  if (st_.text_buffer) std::memcpy(screen.data(), std::as_const(m_.display()).page(0).data(), screen.size());
}

void FormLibrary::fdputscreen(Status& status, const ScreenCopy& screen) {
  if (!check_started(status)) return;
  status.set(Status::kDone);
  // Only the page is overwritten; the current colour and object in st_ stay as they are.
  if (st_.text_buffer) std::memcpy(m_.display().page(0).data(), screen.data(), screen.size());
}

}  // namespace fd
