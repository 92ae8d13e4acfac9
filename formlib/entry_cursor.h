// The text cursor of field entry: the hardware cursor when cells go through
// the video services, an inverted cell when they are written straight into
// the display buffer, and with graphic characters a thin bar (or a frame in
// overwrite mode) laid into a redefined copy of the character under it.
#pragma once

namespace fd {

class FormLibrary;

// Where the cursor stands: the field's first cell (row, column from 1), the
// number of cursor positions and the offset among them. An offset at or
// behind `width` puts the cursor on the field's last cell.
struct CursorPlace {
  int row = 1, col = 1;
  int width = 1;
  int offset = 0;
  bool text_field = false;  // overwrite mode shows a frame in text fields only
  int cell() const;  // screen cell number 1..2000 (may lie outside for odd masks)
  bool behind() const { return offset >= width; }
};

void show_text_cursor(FormLibrary& lib, const CursorPlace& place);
void remove_text_cursor(FormLibrary& lib, const CursorPlace& place);

}  // namespace fd
