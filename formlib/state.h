// What the library keeps between calls: one instance for the whole program,
// owned by the FormLibrary object.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "formlib/mask.h"
#include "platform/display.h"

namespace fd {

constexpr int kKeyTableSize = 512;

// The object the value operations, fdshowfield and fdshowrest work on.
struct CurrentObject {
  bool valid = false;
  Record record;         // kind, content position, lengths, numeric flags (offsets into the mask)
  int row = 0, col = 0;  // absolute screen row and column, from 1
};

// A search through a mask: offset (from 0) of the next record to examine.
struct ScanState {
  std::size_t position = kFirstRecord;
  bool active = false;
};

// Mouse and pointer state. Fine position: x 0..639 (8 steps a column),
// y 0..799 (32 steps a row).
struct MouseState {
  bool on = false;           // option flag 3 after formdlg found a driver
  uint8_t buttons = 0;       // held at the last poll
  int x = 0, y = 0;
  int factor = 1;            // vertical speed factor 1, 2, 4 or 8
  int drawn_x = 0, drawn_y = 0;
  bool pointer_shown = false;
  bool driver_pointer = false;       // the driver shows its own pointer instead
  // The cells the pointer was drawn into: top-left cell (from 1), how many
  // rows and columns of the 2 x 2 block lie on the screen, and the
  // characters they held (top left, top right, bottom left, bottom right).
  int drawn_row = 1, drawn_col = 1, drawn_rows = 0, drawn_cols = 0;
  std::array<uint8_t, 4> covered{};
  uint64_t redrawn_at = 0;           // ticks of the last redraw
  // The driver's position_changes() after a track that changed nothing.
  std::optional<uint32_t> settled_at;
};

// Shapes found before the library redefined them.
struct SavedShapes {
  bool widgets_saved = false;  // the 15 widget codes and the cursor code 0xEA
  bool pointer_saved = false;  // the six pointer codes
  std::array<pc::Glyph, 16> widgets{};
  std::array<pc::Glyph, 6> pointer{};
};

// Field entry state that lives across one entry's helpers.
struct EntryState {
  int cursor_offset = 0;
  bool selection_active = false;
  int selection_anchor = 0, selection_end = 0;  // 1-based
  uint32_t timer_start = 0;                     // time of day, hundredths
  bool blink_on = true;                         // phase of the graphic text cursor
  // The graphic text cursor: the cell it stands in and the character it covers.
  bool cursor_drawn = false;
  int cursor_cell = 0;
  uint8_t cursor_char = ' ';
  bool left_shift = false, right_shift = false;
};

struct LibraryState {
  bool started = false;

  // Option flags as given to formdlg (after its corrections).
  bool direct_output = false;
  bool mouse_option = false;
  bool graphic_option = false;

  // Display found at start.
  bool text_buffer = false;       // video mode 2, 3 or 7
  bool monochrome = false;        // mode 7
  int active_page = 0;
  pc::VideoAdapter adapter = pc::VideoAdapter::None;  // detected only with direct output
  bool graphics_in_use = false;   // graphic option, direct output and EGA/VGA
  pc::CursorPos start_cursor{};
  pc::CursorShape start_shape{};

  uint8_t colour = 0x07;          // current colour
  int boundary_rows = 25, boundary_cols = 80;
  int drawn_rows = 0, drawn_cols = 0;  // size of the mask drawn last by fdshowform
  bool hidden = false;            // fdhidescreen in effect

  CurrentObject current;
  ScanState field_scan;           // fdfindstart / fdfindnext / fdtestposition / fdbutdown
  ScanState object_scan;          // fdfindsobj / fdfindobject

  // Indexed by key code 1..512; index 0 unused.
  std::array<uint16_t, kKeyTableSize + 1> key_table{};

  std::array<uint8_t, 80> copy_buffer{};
  int copy_length = 0;

  MouseState mouse;
  SavedShapes shapes;
  EntryState entry;

  // Environment reading.
  bool env_active = false;
  std::size_t env_index = 0;

  // Set while fdexp is registered for program end; the hook holds it weakly.
  std::shared_ptr<bool> exit_entry;
};

}  // namespace fd
