#include "platform/terminal/screen_view.h"

#include <array>

#include "platform/cp437.h"

namespace term {

namespace {

// Perceived brightness of the PC colours (CGA palette), for the mapping
// without colours: a background brighter than its text shows reversed.
constexpr std::array<int, 16> kLuma = {0, 19, 99, 119, 50, 70, 100, 170, 85, 104, 194, 214, 136, 155, 236, 255};

}  // namespace

uint8_t terminal_color(uint8_t pc_color) {
  static constexpr std::array<uint8_t, 8> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7};
  return static_cast<uint8_t>(kAnsi[pc_color & 7] | (pc_color & 8));
}

TermCell map_cell(uint8_t ch, uint8_t attr, bool blink, ColorMode mode) {
  TermCell cell;
  cell.ch = pc::cp437_shown(ch);
  uint8_t fg = attr & 0x0F;
  uint8_t bg = attr >> 4;
  if (blink) {
    if (bg & 8) cell.style.flags |= look::kBlink;
    bg &= 7;
  }
  switch (mode) {
    case ColorMode::Sixteen:
      cell.style.fg = terminal_color(fg);
      cell.style.bg = terminal_color(bg);
      break;
    case ColorMode::Eight:
      cell.style.fg = terminal_color(fg & 7);
      cell.style.bg = terminal_color(bg & 7);
      if (fg & 8) cell.style.flags |= look::kBold;
      break;
    case ColorMode::None:
      if (fg == bg) {
        cell.ch = U' ';  // text in its own background colour cannot be seen
        cell.style.flags &= look::kBlink;
        break;
      }
      if (kLuma[bg] > kLuma[fg]) cell.style.flags |= look::kReverse;
      if (fg > 8) cell.style.flags |= look::kBold;
      break;
  }
  return cell;
}

int pairs_needed(ColorMode mode, bool share_default) {
  int n = mode == ColorMode::Sixteen ? 16 : mode == ColorMode::Eight ? 8 : 0;
  if (n == 0) return 0;
  return share_default ? n * n : n * n + 1;
}

int color_pair(const Style& style, ColorMode mode, bool share_default) {
  if (mode == ColorMode::None) return 0;
  int n = mode == ColorMode::Sixteen ? 16 : 8;
  int p = style.fg * n + style.bg;
  if (!share_default) return p + 1;
  int light_grey_on_black = 7 * n;
  if (p == light_grey_on_black) return 0;
  return p < light_grey_on_black ? p + 1 : p;
}

Frame frame_of(const pc::Display& display, ColorMode mode) {
  Frame f(pc::kRows, pc::kCols);
  int page = display.displayed_page();
  auto buf = display.page(page);
  bool blink = display.blink();
  bool text = display.has_text_buffer();
  for (int i = 0; i < pc::kCells; ++i)
    f.cells[i] = text ? map_cell(buf[i * 2], buf[i * 2 + 1], blink, mode) : TermCell{};
  pc::CursorPos pos = display.cursor(page);
  f.cursor_visible = text && !display.cursor_shape().hidden() && pos.row < pc::kRows && pos.col < pc::kCols;
  f.cursor_row = pos.row;
  f.cursor_col = pos.col;
  return f;
}

std::string too_small_message(int rows, int cols) {
  return "Das Fenster ist zu klein: bitte mindestens 80 x 25 Zeichen (jetzt " + std::to_string(cols) + " x " +
         std::to_string(rows) + ").";
}

Frame too_small_frame(int rows, int cols) {
  Frame f(rows > 0 ? rows : 0, cols > 0 ? cols : 0);
  if (f.rows == 0 || f.cols == 0) return f;
  // Word-wrapped from the top left, so that it can be read in any width.
  std::u32string text;
  for (char c : too_small_message(rows, cols)) text += static_cast<char32_t>(static_cast<unsigned char>(c));
  int row = 0;
  std::size_t pos = 0;
  while (pos < text.size() && row < f.rows) {
    std::size_t len = std::min<std::size_t>(f.cols, text.size() - pos);
    if (pos + len < text.size()) {
      std::size_t space = text.rfind(U' ', pos + len);
      if (space != std::u32string::npos && space > pos) len = space - pos;
    }
    for (std::size_t i = 0; i < len; ++i) f.at(row, static_cast<int>(i)).ch = text[pos + i];
    pos += len;
    while (pos < text.size() && text[pos] == U' ') ++pos;
    ++row;
  }
  return f;
}

std::vector<Run> diff(const Frame& before, const Frame& now) {
  std::vector<Run> runs;
  bool whole = before.rows != now.rows || before.cols != now.cols;
  for (int r = 0; r < now.rows; ++r) {
    int c = 0;
    while (c < now.cols) {
      if (!whole && before.at(r, c) == now.at(r, c)) {
        ++c;
        continue;
      }
      int start = c;
      while (c < now.cols && (whole || !(before.at(r, c) == now.at(r, c)))) ++c;
      runs.push_back({r, start, c - start});
    }
  }
  return runs;
}

std::string frame_text(const Frame& frame) {
  std::string out;
  for (int r = 0; r < frame.rows; ++r) {
    if (r) out += '\n';
    for (int c = 0; c < frame.cols; ++c) pc::append_utf8(out, frame.at(r, c).ch);
  }
  return out;
}

void ScreenView::resize(int rows, int cols) {
  if (rows == rows_ && cols == cols_) return;
  rows_ = rows;
  cols_ = cols;
  valid_ = false;
}

void ScreenView::present(const pc::Display& display) {
  if (too_small()) show(too_small_frame(rows_, cols_));
  else show(frame_of(display, mode_));
}

void ScreenView::show(const Frame& frame) {
  if (!valid_) {
    surface_.clear();
    shown_ = Frame();  // sizes differ: every cell is sent
  }
  for (const Run& run : diff(shown_, frame))
    surface_.put(run.row, run.col,
                 std::span<const TermCell>(&frame.at(run.row, run.col), static_cast<std::size_t>(run.len)));
  surface_.cursor(frame.cursor_visible, frame.cursor_row, frame.cursor_col);
  surface_.flush();
  shown_ = frame;
  valid_ = true;
}

}  // namespace term
