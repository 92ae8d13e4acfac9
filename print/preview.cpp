#include "print/preview.h"

#include <algorithm>
#include <cmath>

#include "platform/cp437.h"
#include "platform/rounding.h"

namespace printout {
namespace {

constexpr uint8_t kFree = 0xFA, kEmpty = 0xB0, kCut = 0xAF, kCross = 0xC5, kCode = 0xB1;
constexpr uint8_t kHorizontal = 0xC4, kVertical = 0xB3;

// Millimetres of the form onto the frame's inside: column 1 and row 1 are
// the form's top left corner.
struct Scale {
  Rect view;
  double column, row;  // mm a cell

  int col_of(double x) const { return 1 + static_cast<int>(std::floor((x - view.x) / column)); }
  int row_of(double y) const { return 1 + static_cast<int>(std::floor((y - view.y) / row)); }
};

void draw_box(CellGrid& grid, int left, int top, int right, int bottom, uint8_t attr) {
  auto put = [&](int c, int r, uint8_t ch) {
    if (grid.contains(c, r)) grid.at(c, r) = {ch, attr};
  };
  for (int c = left + 1; c < right; ++c) {
    put(c, top, kHorizontal);
    put(c, bottom, kHorizontal);
  }
  for (int r = top + 1; r < bottom; ++r) {
    put(left, r, kVertical);
    put(right, r, kVertical);
  }
  put(left, top, 0xDA);
  put(right, top, 0xBF);
  put(left, bottom, 0xC0);
  put(right, bottom, 0xD9);
}

// Where a text stands: the cell of its first character, on the row of the
// middle of its capitals.
std::pair<int, int> text_cell(const Scale& s, const TextItem& t) {
  const double em = t.font_size() * kMmPerPoint;
  return {s.col_of(t.at.x), s.row_of(t.at.y - 0.35 * em)};
}

int extent_cells(const Scale& s, const TextItem& t) {
  return std::max(1, static_cast<int>(pc::round_half_away(t.width * t.pitch / s.column)));
}

}  // namespace

CellGrid preview(const Page& page, int cols, int rows, const PreviewColours& colours) {
  if (cols < 20 || rows < 5) return CellGrid(std::max(cols, 0), std::max(rows, 0));
  CellGrid grid(cols, rows, {' ', colours.paper});
  // The frame takes rows 0 to rows - 2 (the outline of the form), the last row is the legend.
  const int right = cols - 1, bottom = rows - 2;
  const Rect view = page.form_area();
  const Scale s{view, view.width / (right - 1), view.height / (bottom - 1)};
  draw_box(grid, 0, 0, right, bottom, colours.frame);
  auto inside = [&](int c, int r) { return c >= 1 && c < right && r >= 1 && r < bottom; };
  auto put = [&](int c, int r, uint8_t ch, uint8_t attr) {
    if (inside(c, r)) grid.at(c, r) = {ch, attr};
  };

  // The fields' free cells first, so that a neighbour's text stands over them.
  for (const TextItem& t : page.texts) {
    auto [c, r] = text_cell(s, t);
    const bool empty = t.text.find_first_not_of(' ') == std::string::npos;
    const int extent = extent_cells(s, t);
    for (int i = empty ? 0 : character_count(fitted_text(t)); i < extent; ++i)
      put(c + i, r, empty ? kEmpty : kFree, colours.field);
  }
  for (const CodeItem& q : page.codes)
    for (int r = s.row_of(q.at.y); r <= s.row_of(q.at.y + q.size); ++r)
      for (int c = s.col_of(q.at.x); c <= s.col_of(q.at.x + q.size); ++c) put(c, r, kCode, colours.paper);
  for (const Rect& f : page.frames) {
    const int l = s.col_of(f.x), t = s.row_of(f.y), rr = s.col_of(f.x + f.width), b = s.row_of(f.y + f.height);
    for (int c = l; c <= rr; ++c) {
      put(c, t, kHorizontal, colours.paper);
      put(c, b, kHorizontal, colours.paper);
    }
    for (int r = t; r <= b; ++r) {
      put(l, r, kVertical, colours.paper);
      put(rr, r, kVertical, colours.paper);
    }
  }
  for (const TextItem& t : page.texts) {
    if (t.text.find_first_not_of(' ') == std::string::npos) continue;
    auto [c, r] = text_cell(s, t);
    const std::string shown = pc::cp437_from_utf8(fitted_text(t));
    for (std::size_t i = 0; i < shown.size(); ++i) put(c + static_cast<int>(i), r, static_cast<uint8_t>(shown[i]), colours.paper);
    if (character_count(t.text) > t.width)
      put(c + std::max(static_cast<int>(shown.size()), extent_cells(s, t)), r, kCut, colours.cut);
  }
  for (const Cross& x : page.crosses) put(s.col_of(x.at.x), s.row_of(x.at.y), kCross, colours.paper);

  // The same form on the same screen has the same legend: made once.
  thread_local double legend_column = 0, legend_row = 0;
  thread_local std::string legend;
  if (legend.empty() || legend_column != s.column || legend_row != s.row) {
    legend_column = s.column;
    legend_row = s.row;
    legend = pc::cp437_from_utf8("Maßstab: 1 Spalte = " + format_mm(s.column) + " mm, 1 Zeile = " + format_mm(s.row) +
                                 " mm   · frei   ░ leer   » abgeschnitten");
  }
  for (int c = 0; c < cols; ++c) grid.at(c, rows - 1) = {' ', colours.legend};
  grid.put(0, rows - 1, legend, colours.legend);
  return grid;
}

}  // namespace printout
