/*
 * Draws cells, boxes, shadows, buttons, check marks and fields as character and attribute pairs,
 * either straight into page 0 or through the video services, as `direct_output` in the shared
 * state decides. Larger shapes break down into runs and single cells, and these are clipped before
 * anything is written. A direct write to page 0 first notes its cells in the display's damage
 * record, so new drawing code has to keep that order. Objects take their colour from the shared
 * state, so the caller sets it before drawing.
 */
#include "formlib/render.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "formlib/cell_runs.h"
#include "formlib/numeric.h"

namespace fd {

namespace {

bool on_screen(int row, int col) { return row >= 1 && row <= pc::kRows && col >= 1 && col <= pc::kCols; }

// The two edge colours of a 3D box from its colour's background.
uint8_t light_of(uint8_t colour) {
  // The high nibble is the background and stays; only the foreground is chosen. Backgrounds 0 to 6
  // get their bright counterpart, 8 gets 7, and 7 or 9 to 15 get white. Colour 0x17 has b = 1, so
  // fg = 9 and the result is 0x19.
  int b = colour >> 4;
  int fg = b == 8 ? 7 : (b <= 6 ? 8 + b : 15);
  return static_cast<uint8_t>(b << 4 | fg);
}
uint8_t dark_of(uint8_t colour) {
  // The counterpart for the shaded edge: bright backgrounds 9 to 15 drop to their dim colour, 7
  // gets 8, the rest get black. 0x17 gives 0x10, 0x70 gives 0x78, 0x90 gives 0x91.
  int b = colour >> 4;
  int fg = b == 7 ? 8 : (b >= 9 ? b - 8 : 0);
  return static_cast<uint8_t>(b << 4 | fg);
}

}  // namespace

void Renderer::fill_attrs() { attrs.fill(st_.colour); }

// Leaves `attrs` alone: a write_run() from the line buffers keeps the earlier attributes until
// fill_attrs() runs.
void Renderer::set_colour(uint8_t colour) { st_.colour = colour; }

void Renderer::put_cell_through_bios(int cell, uint8_t ch, uint8_t attr) {
  pc::Display& d = m_.display();
  // The character goes where the cursor stands, so the cursor is placed first. Cells count from 1
  // but the cursor from 0: cell 81 becomes row 1, column 0.
  d.set_cursor(st_.active_page, {static_cast<uint8_t>((cell - 1) / pc::kCols), static_cast<uint8_t>((cell - 1) % pc::kCols)});
  d.write_char_attr(st_.active_page, ch, attr);
}

void Renderer::fill_run(int cell, int count, uint8_t ch, uint8_t attr) {
  // Clips at both ends of the page: cell -1 with count 5 covers -1..3 and writes only 1..3. A zero
  // or negative count leaves last below first and writes nothing.
  int first = std::max(cell, 1);
  int last = std::min(cell + count - 1, pc::kCells);
  if (first > last) return;
  if (!st_.direct_output) {
    for (int c = first; c <= last; ++c) put_cell(c, ch, attr);
    return;
  }
  // Rows of windows and boxes are the bulk of a drawing.
  display_.write_cells(0, first - 1, last - first + 1);
  cell_runs::fill(page0_ + (first - 1) * 2, last - first + 1, static_cast<uint16_t>(ch | attr << 8));
}

void Renderer::put_run(int cell, const uint8_t* ch, const uint8_t* at, uint8_t attr, int count) {
  count = std::clamp(count, 0, kLineCells);
  // Clip to cells 1..2000: nothing is written outside the page.
  int first = std::max(cell, 1);
  int last = std::min(cell + count - 1, pc::kCells);
  if (first > last) return;
  // Cells cut off at the front must also be skipped in the sources, or the text would shift. With
  // cell -1 and count 5, first is 1 and reading starts at ch[2]. A null `at` stays null, which
  // selects the single attribute.
  const uint8_t* c = ch + (first - cell);
  const uint8_t* a = at ? at + (first - cell) : nullptr;
  if (!st_.direct_output) return put_run_through_bios(first, last, c, a, attr);
  display_.write_cells(0, first - 1, last - first + 1);
  cell_runs::interleave(page0_ + (first - 1) * 2, c, a, attr, last - first + 1);
}

void Renderer::put_run_through_bios(int first, int last, const uint8_t* c, const uint8_t* a, uint8_t attr) {
  // `a` advances together with `c`, but only when there are attributes to read. Afterwards `last`,
  // counted from 1, serves as the zero-based index of the following cell: last = 80 puts the
  // cursor at row 1, column 0. After cell 2000 there is no following cell, so the cursor stays on
  // it.
  for (int i = first; i <= last; ++i, ++c) put_cell_through_bios(i, *c, a ? *a++ : attr);
  // The video services leave the cursor one column on.
  if (last < pc::kCells)
    m_.display().set_cursor(st_.active_page, {static_cast<uint8_t>(last / pc::kCols), static_cast<uint8_t>(last % pc::kCols)});
}

void Renderer::write_run(int cell, std::span<const uint8_t> ch, std::span<const uint8_t> at) {
  // The shorter of the two spans limits the run, so neither is read past its end.
  int count = static_cast<int>(std::min({ch.size(), at.size(), static_cast<std::size_t>(kLineCells)}));
  put_run(cell, ch.data(), at.data(), 0, count);
}

void Renderer::write_run(int cell, int count) {
  count = std::clamp(count, 0, kLineCells);
  write_run(cell, std::span<const uint8_t>(chars.data(), count), std::span<const uint8_t>(attrs.data(), count));
}

void Renderer::shadow_cell(int row, int col, uint8_t attr) {
  if (!on_screen(row, col)) return;
  int cell = cell_number(row, col);
  put_cell(cell, char_at(cell), attr);
}

void Renderer::shadow_run(int row, int col, int count, uint8_t attr) {
  if (row < 1 || row > pc::kRows) return;
  // Clipped by column, unlike fill_run(), so a shadow stops at the right edge and does not
  // continue on the next row.
  const int first = std::max(col, 1), last = std::min(col + count - 1, pc::kCols);
  if (first > last) return;
  if (!st_.direct_output) {
    for (int c = first; c <= last; ++c) shadow_cell(row, c, attr);
    return;
  }
  // A shadow changes only attributes, noted once for the run.
  const int cell = cell_number(row, first);
  display_.write_cells(0, cell - 1, last - first + 1);
  // Attributes are the odd bytes of the page, so the pointer starts at byte 1 and steps by two;
  // the characters under the shadow stay readable.
  for (uint8_t* a = page0_ + (cell - 1) * 2 + 1, *end = a + (last - first + 1) * 2; a != end; a += 2) *a = attr;
}

void Renderer::half_block_run(int row, int col, int count, uint8_t ch) {
  if (row < 1 || row > pc::kRows) return;
  const int first = std::max(col, 1), last = std::min(col + count - 1, pc::kCols);
  if (first > last) return;
  if (!st_.direct_output) {
    for (int c = first; c <= last; ++c) half_block_cell(row, c, ch);
    return;
  }
  const int cell = cell_number(row, first);
  display_.write_cells(0, cell - 1, last - first + 1);
  for (uint8_t *p = page0_ + (cell - 1) * 2, *end = p + (last - first + 1) * 2; p != end; p += 2) {
    p[0] = ch;
    // Keeps the background and turns the foreground black, so the part of the cell the block
    // character leaves open still shows the colour that was there.
    p[1] &= 0xF0;
  }
}

void Renderer::half_block_cell(int row, int col, uint8_t ch) {
  if (!on_screen(row, col)) return;
  int cell = cell_number(row, col);
  put_cell(cell, ch, static_cast<uint8_t>(attr_at(cell) & 0xF0));
}

namespace {

// Character in the low byte, attribute in the high byte: stored on a little-endian machine, this
// is the byte order of the page.
uint16_t cell_value(uint8_t ch, uint8_t attr) { return static_cast<uint16_t>(ch | attr << 8); }

// One row of a box at p: first cell, width - 2 middle cells, last cell (a
// box one cell wide shows its last).
void frame_row(uint8_t* p, int width, uint16_t first, uint16_t mid, uint16_t last) {
  // The order matters: the ends overwrite the fill, and the last cell goes after the first so that
  // it wins when width is 1.
  cell_runs::fill(p, width, mid);
  std::memcpy(p, &first, 2);
  std::memcpy(p + (width - 1) * 2, &last, 2);
}

}  // namespace

// Does no clipping itself. The caller must ensure that height and width are at least 1 and that
// the whole box lies on the page, as draw_box() does.
void Renderer::frame_on_page(int row, int col, int height, int width, const FrameChars& f, uint8_t flags, uint8_t tl,
                             uint8_t br) {
  // The damage record takes the box as one area: each row is noted from its
  // first to its last column, as the cells written one by one would be.
  display_.write_area(0, row - 1, col - 1, height, width);
  constexpr int kRowBytes = pc::kCols * 2;
  const std::size_t bytes = static_cast<std::size_t>(width) * 2;
  uint8_t* p = page0_ + (cell_number(row, col) - 1) * 2;
  frame_row(p, width, cell_value(f[0], tl), cell_value(f[4], tl), cell_value(f[1], br));
  if (height > 2) {
    uint8_t* first = p + kRowBytes;
    const uint16_t left = cell_value(f[6], tl), right = cell_value(f[7], br);
    if (flags & box_flag::kFilled) {
      // The interior rows are all alike: the first is laid out, the rest copied from it.
      frame_row(first, width, left, cell_value(' ', st_.colour), right);
      // With 23 interior rows the full-width loop copies 1, 2, 4 and 8 rows, then min(16, 7) = 7.
      // Source and target never overlap, because a copy takes at most the `done` rows lying before
      // its target.
      const int rows = height - 2;
      if (width == pc::kCols) {
        // Whole rows lie end to end: each copy doubles what is laid out.
        for (int done = 1; done < rows; done *= 2)
          std::memcpy(first + done * kRowBytes, first, static_cast<std::size_t>(std::min(done, rows - done)) * kRowBytes);
      } else {
        // A narrower box copies only its own bytes at each row's stride, so the cells beside it
        // are untouched.
        for (int r = 1; r < rows; ++r) std::memcpy(first + r * kRowBytes, first, bytes);
      }
    } else {
      // Without a fill only the two edge cells of each row are written, and what lies inside the
      // box stays visible.
      for (int r = 1; r < height - 1; ++r) {
        std::memcpy(p + r * kRowBytes, &left, 2);
        std::memcpy(p + r * kRowBytes + (width - 1) * 2, &right, 2);
      }
    }
  }
  if (height > 1) frame_row(p + (height - 1) * kRowBytes, width, cell_value(f[2], tl), cell_value(f[5], br), cell_value(f[3], br));
}

void Renderer::draw_box(int row, int col, int height, int width, const FrameChars& f, uint8_t flags) {
  const uint8_t colour = st_.colour;
  if (height >= 1 && width >= 1) {
    uint8_t tl = colour, br = colour;
    if (flags & box_flag::k3D) {
      tl = light_of(colour);
      br = dark_of(colour);
      if (flags & box_flag::kSunken) std::swap(tl, br);
    }
    // The fast path needs the whole box on the page. A box that sticks out, or output through the
    // video services, goes cell by cell through put_cell() and fill_run(), which drop cells
    // outside 1..2000.
    if (st_.direct_output && row >= 1 && row + height - 1 <= pc::kRows && col >= 1 && col + width - 1 <= pc::kCols) {
      frame_on_page(row, col, height, width, f, flags, tl, br);
    } else {
      // One row of the box: first cell, width - 2 middle cells, last cell.
      auto row_run = [&](int r, uint8_t first, uint8_t first_attr, uint8_t mid, uint8_t mid_attr, uint8_t last,
                         uint8_t last_attr) {
        int start = cell_number(r, col);
        put_cell(start, first, first_attr);
        if (width > 2) fill_run(start + 1, width - 2, mid, mid_attr);
        put_cell(start + width - 1, last, last_attr);
      };
      row_run(row, f[0], tl, f[4], tl, f[1], br);
      for (int r = row + 1; r < row + height - 1; ++r) {
        if (flags & box_flag::kFilled) {
          row_run(r, f[6], tl, ' ', colour, f[7], br);
        } else {
          put_cell(cell_number(r, col), f[6], tl);
          put_cell(cell_number(r, col + width - 1), f[7], br);
        }
      }
      if (height > 1) row_run(row + height - 1, f[2], tl, f[5], br, f[3], br);
    }

    // Shadows need the cells they cover; without a text buffer there are none to read.
    if (st_.text_buffer) {
      int right = col + width;  // first column right of the box
      if (flags & box_flag::kTransparentShadow) {
        uint8_t shadow = (flags & box_flag::kShadowVariant) ? 0x80 : 0x08;
        // The shadow is two columns wide, or as many as fit before the boundary. With
        // boundary_cols 80, col 70 and width 10, right is 80 and w = 80 - 79 = 1; one column wider
        // and w is 0.
        int w = std::clamp(st_.boundary_cols - (right - 1), 0, 2);
        for (int r = row + 1; r < row + height; ++r) shadow_run(r, right, w, shadow);
        int below = row + height;
        // Starts two columns in and ends at col + width - 1 + w, the same column as the shadow on
        // the right, so the corner is closed.
        if (below <= st_.boundary_rows) shadow_run(below, col + 2, width - 2 + w, shadow);
      } else if (flags & box_flag::kShadowVariant) {
        // In this branch kShadowVariant selects the half-block shadow; above it only picks the
        // attribute. With neither flag set there is no shadow.
        int w = right <= st_.boundary_cols ? 1 : 0;
        if (w) {
          // A lower half block beside the top row, full blocks beside the others and upper half
          // blocks below: the shadow is offset by half a row and one column.
          half_block_cell(row, right, 0xDC);
          for (int r = row + 1; r < row + height; ++r) half_block_cell(r, right, 0xDB);
        }
        int below = row + height;
        if (below <= st_.boundary_rows) half_block_run(below, col + 1, width - 1 + w, 0xDF);
      }
    }
  }
  set_colour(colour);
}

void Renderer::draw_button(const Record& button, std::span<const uint8_t> mask, int row, int col, bool sunken) {
  uint8_t flags = button_flags(button);
  if (sunken) flags |= box_flag::kSunken;
  // One frame column on each side of the caption, which sits in the middle of the three rows.
  int width = static_cast<int>(button.content_len) + 2;
  draw_box(row, col, 3, width, button_frame(button), flags);
  write_text(row + 1, col + 1, mask.subspan(button.content_at, button.content_len), st_.colour);
}

void Renderer::draw_check(int row, int col, uint8_t check_kind, bool selected) {
  static constexpr uint8_t kText[2][2][3] = {
      {{'[', ' ', ']'}, {'[', 'X', ']'}},
      {{0x28, 0x20, 0x29}, {0x28, 0x0F, 0x29}},
  };
  static constexpr uint8_t kGraphic[2][2][3] = {
      {{0xCA, 0xCB, 0xE5}, {0xCC, 0xCE, 0xE6}},
      {{0xC6, 0xC7, 0xE8}, {0xCF, 0xD0, 0xE9}},
  };
  int k = check_kind == kRadioButton ? 1 : 0;
  const uint8_t* cells = st_.graphics_in_use ? kGraphic[k][selected] : kText[k][selected];
  write_text(row, col, std::span<const uint8_t>(cells, 3), st_.colour);
}

void Renderer::draw_numeric(const Record& field, std::span<const uint8_t> mask, int row, int col) {
  std::size_t L = static_cast<std::size_t>(field.int_positions);
  auto content = mask.subspan(field.content_at, field.content_len);
  ContentNumber num = read_number(content.first(L));
  // At most 80 cells are shown; the separator and decimals follow the
  // integer part's screen width directly.
  std::array<char, kLineCells> shown;
  // The answer is the full cell count, which can exceed what fits in `shown`, hence the cut to 80
  // before it is used as an index. Group separators widen the integer part: with L = 5 and one
  // separator, content[5] lands in shown[6].
  int width = display_integer(num.value, field.int_positions, field.numeric_flags, field.separator, shown);
  int n = std::min(width, kLineCells);
  for (std::size_t i = L; i < content.size() && n < kLineCells; ++i) shown[n++] = static_cast<char>(content[i]);
  write_text(row, col, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(shown.data()), static_cast<std::size_t>(n)),
             st_.colour);
}

void Renderer::draw_object(const Record& rec, std::span<const uint8_t> mask, int row, int col) {
  switch (rec.kind) {
    case RecordKind::TextField:
      write_text(row, col, mask.subspan(rec.content_at, rec.content_len), st_.colour);
      break;
    case RecordKind::IntField:
    case RecordKind::DecField:
      draw_numeric(rec, mask, row, col);
      break;
    case RecordKind::Check:
      // Only the exact value kSelected counts as selected; any other state byte draws the empty
      // form.
      draw_check(row, col, rec.check_kind, mask[rec.state_at] == kSelected);
      break;
    case RecordKind::Button:
      draw_button(rec, mask, row, col, false);
      break;
    default:
      break;
  }
}

void Renderer::hide_page() {
  if (!st_.text_buffer) return;
  pc::Display& d = m_.display();
  // Page 0 is only read: what the screen shows of it has not changed.
  std::memcpy(d.page(1).data(), std::as_const(d).page(0).data(), pc::kPageBytes);
  // The copy and the cursor are in place before page 1 is selected, so the switch itself changes
  // nothing visible.
  d.set_cursor(1, d.cursor(0));
  d.select_page(1);
}

void Renderer::show_page() {
  if (!st_.text_buffer) return;
  // Page 0 appears with everything drawn meanwhile; page 1 is not copied back.
  m_.display().select_page(0);
}

void Renderer::hide_hw_cursor() {
  pc::CursorShape s = m_.display().cursor_shape();
  // Only the off bit changes, so the cursor's shape survives hiding and showing, and repeating
  // either call has no further effect.
  s.start |= pc::CursorShape::kOffBit;
  m_.display().set_cursor_shape(s);
}

void Renderer::show_hw_cursor() {
  pc::CursorShape s = m_.display().cursor_shape();
  s.start &= static_cast<uint8_t>(~pc::CursorShape::kOffBit);
  m_.display().set_cursor_shape(s);
}

}  // namespace fd
