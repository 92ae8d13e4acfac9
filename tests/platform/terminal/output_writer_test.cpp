// The output writer against a small terminal of our own: whatever pictures
// and changes it is given, what the terminal shows afterwards is the picture,
// cell and attribute, in every colour mode, with the cursor where it belongs.
#include "platform/terminal/output_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/display.h"

namespace term {
namespace {

// Understands the sequences a terminal of the xterm family (and the Linux
// console) would take from the writer; anything else is an error.
class TinyTerminal {
 public:
  struct Cell {
    char32_t ch = U' ';
    int fg = -1, bg = -1;
    bool bold = false, rev = false, blink = false;
  };

  TinyTerminal(int rows, int cols) { resize(rows, cols); }
  void resize(int rows, int cols) {
    rows_ = rows;
    cols_ = cols;
    top_ = 0;
    bottom_ = rows - 1;
    region_ = false;
    cells_.assign(static_cast<std::size_t>(rows) * cols, Cell{});
    row_ = std::min(row_, rows - 1);
    col_ = std::min(col_, cols - 1);
  }

  void feed(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
      unsigned char b = static_cast<unsigned char>(s[i]);
      if (b == 0x1b) {
        i = escape(s, i);
      } else if (b < 0x20) {
        control(b);
        ++i;
      } else {
        std::size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t ch = b < 0x80 ? b : b < 0xE0 ? b & 0x1F : b < 0xF0 ? b & 0x0F : b & 0x07;
        for (std::size_t k = 1; k < len && i + k < s.size(); ++k) ch = (ch << 6) | (s[i + k] & 0x3F);
        print(ch);
        i += len;
      }
    }
  }

  const Cell& at(int r, int c) const { return cells_[static_cast<std::size_t>(r) * cols_ + c]; }
  int row() const { return row_; }
  int col() const { return col_; }
  bool cursor_visible() const { return cursor_visible_; }
  int cursor_style() const { return cursor_style_; }
  int bells() const { return bells_; }
  bool coloured() const { return coloured_; }
  const std::vector<std::string>& errors() const { return errors_; }

 private:
  Cell& cell(int r, int c) { return cells_[static_cast<std::size_t>(r) * cols_ + c]; }
  Cell blank() const { return Cell{U' ', pen_.fg, pen_.bg}; }  // erased with the current background

  void control(unsigned char b) {
    wrap_ = false;
    switch (b) {
      case '\b': col_ = std::max(col_ - 1, 0); break;
      case '\r': col_ = 0; break;
      case '\n':
        if (row_ == bottom_ && region_) scroll_region(1);
        else if (row_ == rows_ - 1) errors_.push_back("scrolled by a line feed");
        else ++row_;
        break;
      case '\a': ++bells_; break;
      case 0x0f: break;  // the Linux console's shift-in after its reset
      default: errors_.push_back("control " + std::to_string(b));
    }
  }

  void print(char32_t ch) {
    if (wrap_) {
      wrap_ = false;
      col_ = 0;
      if (row_ == rows_ - 1) errors_.push_back("scrolled by writing past the last cell");
      else ++row_;
    }
    Cell& c = cell(row_, col_);
    c = pen_;
    c.ch = ch;
    last_ = ch;
    if (col_ < cols_ - 1) ++col_;
    else if (autowrap_) wrap_ = true;
  }

  std::size_t escape(std::string_view s, std::size_t i) {
    if (i + 2 < s.size() && s[i + 1] == '(') return i + 3;  // character set: always the normal one
    if (i + 1 < s.size() && s[i + 1] == 'M') {  // reverse index: up, scrolling at the top
      wrap_ = false;
      if (row_ == top_ && region_) scroll_region(-1);
      else if (row_ == 0) errors_.push_back("scrolled by a reverse index");
      else --row_;
      return i + 2;
    }
    if (i + 1 >= s.size() || s[i + 1] != '[') {
      errors_.push_back("escape");
      return i + 1;
    }
    std::size_t j = i + 2;
    bool priv = j < s.size() && s[j] == '?';
    if (priv) ++j;
    std::vector<int> p;
    std::string num;
    bool any = false;
    for (; j < s.size() && ((s[j] >= '0' && s[j] <= '9') || s[j] == ';'); ++j) {
      any = true;
      if (s[j] == ';') p.push_back(num.empty() ? 0 : std::stoi(num)), num.clear();
      else num += s[j];
    }
    if (any) p.push_back(num.empty() ? 0 : std::stoi(num));
    if (j >= s.size()) {
      errors_.push_back("cut sequence");
      return j;
    }
    if (s[j] == ' ' && j + 1 < s.size() && s[j + 1] == 'q') {  // the cursor's style
      cursor_style_ = p.empty() ? 0 : p[0];
      return j + 2;
    }
    char f = s[j];
    auto arg = [&](std::size_t k, int dflt) { return k < p.size() && p[k] > 0 ? p[k] : dflt; };
    if (priv) {
      for (int mode : p) {
        if (mode == 25) cursor_visible_ = f == 'h';
        else if (mode == 7) autowrap_ = f == 'h';
      }
      if (f == 'c') return j + 1;  // the Linux console's cursor shape
      if (f != 'h' && f != 'l') errors_.push_back(std::string("private ") + f);
      return j + 1;
    }
    if (f != 'm') wrap_ = false;
    switch (f) {
      case 'H': row_ = std::min(arg(0, 1), rows_) - 1, col_ = std::min(arg(1, 1), cols_) - 1; break;
      case 'G': col_ = std::min(arg(0, 1), cols_) - 1; break;
      case 'd': row_ = std::min(arg(0, 1), rows_) - 1; break;
      case 'C': col_ = std::min(col_ + arg(0, 1), cols_ - 1); break;
      case 'D': col_ = std::max(col_ - arg(0, 1), 0); break;
      case 'A': row_ = std::max(row_ - arg(0, 1), 0); break;
      case 'B': row_ = std::min(row_ + arg(0, 1), rows_ - 1); break;
      case 'K':
        for (int c = col_; c < cols_; ++c) cell(row_, c) = blank();
        break;
      case 'X':
        for (int c = col_; c < std::min(cols_, col_ + arg(0, 1)); ++c) cell(row_, c) = blank();
        break;
      case 'J':
        for (int k = row_ * cols_ + col_; k < rows_ * cols_; ++k) cells_[static_cast<std::size_t>(k)] = blank();
        break;
      case 'm': sgr(p); break;
      case 'r': {  // scroll region; the cursor goes home
        top_ = arg(0, 1) - 1;
        bottom_ = std::min(arg(1, rows_), rows_) - 1;
        // Scrolling is taken as meant between a region set and the whole
        // screen set back; anywhere else it is a fault of the writer.
        bool whole = top_ == 0 && bottom_ == rows_ - 1;
        region_ = whole ? !region_ : true;
        row_ = col_ = 0;
        break;
      }
      case 'b':  // repeat the last character, as far as every terminal that repeats does
        if (last_ >= 0x80) errors_.push_back("repeat of a multibyte character");
        for (int k = 0; k < arg(0, 1); ++k) print(last_);
        break;
      case 't': break;  // window size requests
      case 'h':
      case 'l': break;  // modes of screen and tmux (34: cursor visibility)
      default: errors_.push_back(std::string("final ") + f);
    }
    return j + 1;
  }

  // The region's rows move up (n = 1) or down (n = -1); the new row is erased.
  void scroll_region(int n) {
    for (int k = 0; k < cols_; ++k) {
      if (n > 0) {
        for (int r = top_; r < bottom_; ++r) cell(r, k) = cell(r + 1, k);
        cell(bottom_, k) = blank();
      } else {
        for (int r = bottom_; r > top_; --r) cell(r, k) = cell(r - 1, k);
        cell(top_, k) = blank();
      }
    }
  }

  void sgr(const std::vector<int>& p) {
    if (p.empty()) pen_ = Cell{};
    for (std::size_t k = 0; k < p.size(); ++k) {
      int n = p[k];
      if ((n >= 30 && n <= 49) || (n >= 90 && n <= 107)) coloured_ = true;
      if (n == 0 || n == 10) {
        if (n == 0) pen_ = Cell{};
      } else if (n == 1) pen_.bold = true;
      else if (n == 22) pen_.bold = false;
      else if (n == 7) pen_.rev = true;
      else if (n == 27) pen_.rev = false;
      else if (n == 5) pen_.blink = true;
      else if (n == 25) pen_.blink = false;
      else if (n >= 30 && n <= 37) pen_.fg = n - 30;
      else if (n >= 90 && n <= 97) pen_.fg = n - 90 + 8;
      else if (n == 39) pen_.fg = -1;
      else if (n >= 40 && n <= 47) pen_.bg = n - 40;
      else if (n >= 100 && n <= 107) pen_.bg = n - 100 + 8;
      else if (n == 49) pen_.bg = -1;
      else if ((n == 38 || n == 48) && k + 2 < p.size() && p[k + 1] == 5) {
        (n == 38 ? pen_.fg : pen_.bg) = p[k + 2];
        k += 2;
      } else errors_.push_back("SGR " + std::to_string(n));
    }
  }

  int rows_ = 0, cols_ = 0;
  std::vector<Cell> cells_;
  Cell pen_;
  int row_ = 0, col_ = 0;
  bool wrap_ = false, autowrap_ = true, cursor_visible_ = true;
  int cursor_style_ = 0;
  int bells_ = 0;
  bool coloured_ = false;
  char32_t last_ = U' ';
  int top_ = 0, bottom_ = 0;  // the scroll region
  bool region_ = false;       // one smaller than the screen is set
  std::vector<std::string> errors_;
};

// How a cell looks: colours after reverse video, a blank's foreground and
// boldness unseen. -2 / -3 are the terminal's own foreground and background.
std::string looks(char32_t ch, int fg, int bg, bool bold, bool rev, bool blink) {
  if (fg < 0) fg = -2;
  if (bg < 0) bg = -3;
  if (rev) std::swap(fg, bg);
  std::string s;
  pc::append_utf8(s, ch);
  if (ch == U' ') return s + " bg " + std::to_string(bg) + (blink ? " blink" : "");
  return s + " fg " + std::to_string(fg) + " bg " + std::to_string(bg) + (bold ? " bold" : "") +
         (blink ? " blink" : "");
}

std::string looks(const TermCell& c, ColorMode mode) {
  bool colours = mode != ColorMode::None;
  return looks(c.ch, colours ? c.style.fg : -1, colours ? c.style.bg : -1, c.style.flags & look::kBold,
               c.style.flags & look::kReverse, c.style.flags & look::kBlink);
}

std::string looks(const TinyTerminal::Cell& c) { return looks(c.ch, c.fg, c.bg, c.bold, c.rev, c.blink); }

struct Setup {
  const char* type;
  ColorMode mode;
};

std::string name_of(const Setup& s) {
  std::string n = s.type;
  for (char& c : n)
    if (c == '-') c = '_';
  return n + (s.mode == ColorMode::Sixteen ? "_16" : s.mode == ColorMode::Eight ? "_8" : "_none");
}

class WriterOnATerminal : public ::testing::TestWithParam<Setup> {
 protected:
  void start(int rows, int cols) {
    caps = read_caps(GetParam().type);
    terminal = std::make_unique<TinyTerminal>(rows, cols);
    writer = std::make_unique<OutputWriter>(caps, GetParam().mode, [this](std::string_view b) {
      terminal->feed(b);
      bytes += b.size();
      ++writes;
    });
    terminal->feed(caps.rmam);
    writer->resize(rows, cols);
    picture = Frame(rows, cols);
  }

  TermCell random_cell() {
    static const char32_t glyphs[] = {U' ', U' ', U' ', U'a', U'Z', U'ü', U'│', U'═', U'░', U'█', U'☺'};
    TermCell c;
    c.ch = glyphs[rng() % std::size(glyphs)];
    ColorMode mode = GetParam().mode;
    if (mode == ColorMode::None) {
      c.style.flags = static_cast<uint8_t>(rng() % 8);
      return c;
    }
    int n = mode == ColorMode::Sixteen ? 16 : 8;
    c.style.fg = static_cast<uint8_t>(rng() % n);
    c.style.bg = static_cast<uint8_t>(rng() % n);
    c.style.flags = static_cast<uint8_t>((rng() % 4 == 0 ? look::kBlink : 0) |
                                         (mode == ColorMode::Eight && rng() % 2 ? look::kBold : 0));
    return c;
  }

  void send() {
    for (int r = 0; r < picture.rows; ++r)
      if (touched[static_cast<std::size_t>(r)])
        writer->put(r, 0, std::span(&picture.at(r, 0), static_cast<std::size_t>(picture.cols)));
    writer->cursor(picture.cursor_visible, picture.cursor_row, picture.cursor_col, CursorStyle::Default);
    writer->flush();
  }

  void expect_shown(const std::string& when) {
    ASSERT_TRUE(terminal->errors().empty()) << when << ": " << terminal->errors().front();
    for (int r = 0; r < picture.rows; ++r)
      for (int c = 0; c < picture.cols; ++c) {
        // Beyond what was drawn the terminal stays clear.
        std::string expected = r < drawn_rows && c < drawn_cols ? looks(picture.at(r, c), GetParam().mode)
                                                                : looks(U' ', -1, -1, false, false, false);
        ASSERT_EQ(looks(terminal->at(r, c)), expected) << when << ": cell " << r << "," << c;
      }
    // A terminal that cannot hide its cursor (no civis) shows it all the time.
    if (!caps.civis.empty()) {
      ASSERT_EQ(terminal->cursor_visible(), picture.cursor_visible) << when;
    }
    if (picture.cursor_visible) {
      ASSERT_EQ(terminal->row(), picture.cursor_row) << when;
      ASSERT_EQ(terminal->col(), picture.cursor_col) << when;
    }
  }

  void touch_all() { touched.assign(static_cast<std::size_t>(picture.rows), 1); }

  std::mt19937 rng{12345};
  Caps caps;
  std::unique_ptr<TinyTerminal> terminal;
  std::unique_ptr<OutputWriter> writer;
  Frame picture;
  std::vector<uint8_t> touched;
  std::size_t bytes = 0, writes = 0;
  int drawn_rows = 1000, drawn_cols = 1000;
};

TEST_P(WriterOnATerminal, RandomPicturesAndChangesShowExactly) {
  for (auto [rows, cols] : {std::pair{25, 80}, std::pair{10, 40}}) {
    start(rows, cols);
    for (TermCell& c : picture.cells) c = random_cell();
    touch_all();
    send();
    ASSERT_NO_FATAL_FAILURE(expect_shown("first picture"));
    for (int step = 0; step < 300; ++step) {
      touched.assign(static_cast<std::size_t>(rows), 0);
      std::string what;
      switch (rng() % 7) {
        case 0:
        case 1: {  // a few cells, as typing does
          what = "cells";
          for (int k = 0, n = 1 + static_cast<int>(rng() % 3); k < n; ++k) {
            int r = static_cast<int>(rng() % rows), c = static_cast<int>(rng() % cols);
            picture.at(r, c) = random_cell();
            touched[static_cast<std::size_t>(r)] = 1;
          }
          break;
        }
        case 2: {  // a run of blanks or of a frame's line, to the end of a row or inside it
          what = "run";
          int r = static_cast<int>(rng() % rows), c = static_cast<int>(rng() % cols);
          int end = rng() % 2 ? cols : std::min(cols, c + 1 + static_cast<int>(rng() % 30));
          TermCell b = random_cell();
          b.ch = std::array{U' ', U'─', U'-'}[rng() % 3];
          for (int x = c; x < end; ++x) picture.at(r, x) = b;
          touched[static_cast<std::size_t>(r)] = 1;
          break;
        }
        case 3: {  // a whole row
          what = "row";
          int r = static_cast<int>(rng() % rows);
          for (int x = 0; x < cols; ++x) picture.at(r, x) = random_cell();
          touched[static_cast<std::size_t>(r)] = 1;
          break;
        }
        case 6: {  // a window moving up or down: a region of rows scrolls, new rows come in
          what = "scroll";
          int top = static_cast<int>(rng() % (rows / 2)), bottom = top + 3 + static_cast<int>(rng() % (rows - top - 2));
          bottom = std::min(bottom, rows);
          int n = 1 + static_cast<int>(rng() % 2);
          if (rng() % 2) n = -n;
          Frame before = picture;
          for (int r = top; r < bottom; ++r) {
            int from = r + n;
            for (int c = 0; c < cols; ++c)
              picture.at(r, c) = from >= top && from < bottom ? before.at(from, c) : random_cell();
            touched[static_cast<std::size_t>(r)] = 1;
          }
          writer->scroll(top, bottom, n);
          break;
        }
        case 4:  // the cursor only
          what = "cursor";
          picture.cursor_visible = rng() % 2;
          picture.cursor_row = static_cast<int>(rng() % rows);
          picture.cursor_col = static_cast<int>(rng() % cols);
          break;
        case 5:  // everything, or a row sent again unchanged
          what = "all";
          if (rng() % 4 == 0)
            for (TermCell& c : picture.cells) c = random_cell();
          touch_all();
          break;
      }
      send();
      ASSERT_NO_FATAL_FAILURE(expect_shown("step " + std::to_string(step) + " (" + what + ")"));
    }
    if (GetParam().mode == ColorMode::None) {
      EXPECT_FALSE(terminal->coloured()) << "no colour sequence without colours";
    }
  }
}

TEST_P(WriterOnATerminal, OneWritePerUpdateAndNothingWhenNothingChanged) {
  start(25, 80);
  for (TermCell& c : picture.cells) c = random_cell();
  touch_all();
  send();
  EXPECT_EQ(writes, 1u);
  std::size_t before = bytes;
  send();  // every row handed over again, all the same
  EXPECT_EQ(bytes, before) << "no reset or repeat at the end of an update";
  EXPECT_EQ(writes, 1u);
}

TEST_P(WriterOnATerminal, AfterOthersWroteOrAResizeThePictureComesBackWhole) {
  start(25, 80);
  for (TermCell& c : picture.cells) c = random_cell();
  picture.cursor_visible = true;
  picture.cursor_row = 3;
  picture.cursor_col = 7;
  touch_all();
  send();
  // A shell ran meanwhile (suspended), with its own colours and text.
  terminal->feed("\x1b[0m\x1b[31;42m\x1b[5;5Hhallo\r\nwelt\x1b[?25l");
  writer->forget();
  touch_all();
  send();
  ASSERT_NO_FATAL_FAILURE(expect_shown("after a suspend"));

  terminal->resize(30, 100);
  writer->resize(30, 100);
  Frame larger(30, 100);
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) larger.at(r, c) = picture.at(r, c);
  larger.cursor_visible = true;
  larger.cursor_row = 3;
  larger.cursor_col = 7;
  picture = larger;
  drawn_rows = 25;
  drawn_cols = 80;
  for (int r = 0; r < 25; ++r) writer->put(r, 0, std::span(&picture.at(r, 0), 80));
  writer->cursor(true, 3, 7, CursorStyle::Default);
  writer->flush();
  ASSERT_NO_FATAL_FAILURE(expect_shown("after a resize"));
}

TEST_P(WriterOnATerminal, ABurstOfBellsRingsOnce) {
  start(25, 80);
  for (int i = 0; i < 1000; ++i) writer->ring();
  writer->flush();
  writer->flush();
  EXPECT_EQ(terminal->bells(), 1);
}

// A field with the library's inverted cursor cell, as typing changes it: a
// letter, Backspace and a cursor move each change two cells next to each
// other, and that is all that may go out.
TEST(WriterBytes, EditingAFieldSendsOnlyTheTwoCellsItChanges) {
  std::setlocale(LC_ALL, "C.UTF-8");
  pc::Display d;
  d.set_blink(false);
  d.set_cursor_shape({pc::CursorShape::kOffBit, 0});
  constexpr int kRow = 4, kCol = 19, kWidth = 20;
  constexpr uint8_t kField = 0x30, kCursor = 0x03;
  std::string text;
  int cursor = 0;
  auto draw = [&] {
    auto page = d.page(0);
    for (int i = 0; i < kWidth; ++i) {
      int at = (kRow * pc::kCols + kCol + i) * 2;
      page[at] = i < static_cast<int>(text.size()) ? static_cast<uint8_t>(text[i]) : ' ';
      page[at + 1] = i == cursor ? kCursor : kField;
    }
  };
  std::size_t sent = 0;
  OutputWriter writer(read_caps("xterm-256color"), ColorMode::Sixteen, [&](std::string_view b) { sent = b.size(); });
  ScreenView view(writer, ColorMode::Sixteen);
  writer.resize(25, 80);
  draw();
  view.present(d);
  struct Step {
    const char* key;
    std::size_t at_most;
  } steps[] = {{"a", 16}, {"b", 16}, {"c", 16}, {"d", 16}, {"BS", 20}, {"BS", 20}, {"Left", 16},
               {"Left", 16}, {"Right", 16}, {"e", 16}, {"BS", 20}};
  for (const Step& st : steps) {
    std::string key = st.key;
    if (key == "BS") {
      text.erase(static_cast<std::size_t>(cursor - 1), 1);
      --cursor;
    } else if (key == "Left") {
      --cursor;
    } else if (key == "Right") {
      ++cursor;
    } else {
      text.insert(static_cast<std::size_t>(cursor), key);
      ++cursor;
    }
    draw();
    view.present(d);
    EXPECT_LE(sent, st.at_most) << key << " with \"" << text << "\", cursor at " << cursor;
  }
}

// The display, the view and the writer together on the small terminal:
// after any sequence of writes (noted in the display's damage record as
// the library notes them) and moves of the library's inverted text
// cursor, the terminal shows the page, its cursor stands on the text
// cursor's cell with the shape of insert or overwrite, and that cell shows
// without the inversion. Where nothing is edited the cursor is hidden.
TEST_P(WriterOnATerminal, TheViewShowsThePageWithTheTerminalsCursorOnTheTextCursor) {
  std::setlocale(LC_ALL, "C.UTF-8");
  const ColorMode mode = GetParam().mode;
  for (auto [rows, cols] : {std::pair{25, 80}, std::pair{12, 40}}) {
    start(rows, cols);
    pc::Display d;
    d.set_blink(false);
    d.set_cursor_shape({pc::CursorShape::kOffBit, 0});
    ScreenView view(*writer, mode);
    view.resize(rows, cols);
    auto cell_bytes = [&](int cell) { return d.write_cells(0, cell, 1) + cell * 2; };
    auto random_attr = [&] { return static_cast<uint8_t>(rng() % 256) & 0x7F; };
    for (int cell = 0; cell < pc::kCells; ++cell) {
      uint8_t* p = cell_bytes(cell);
      p[0] = static_cast<uint8_t>(" aZ\x81\xB3\xCD\xB0\xDB"[rng() % 8]);
      p[1] = random_attr();
    }
    int cursor = -1;  // the text cursor's cell, -1: none
    uint8_t plain = 0;
    auto remove_cursor = [&] {
      if (cursor >= 0) cell_bytes(cursor)[1] = plain;
      cursor = -1;
      d.set_text_cursor(std::nullopt);
    };
    auto show_cursor = [&](int cell) {
      uint8_t* p = cell_bytes(cell);
      plain = p[1];
      const uint8_t inverted = static_cast<uint8_t>((plain & 0x88) | (plain & 0x07) << 4 | (plain & 0x70) >> 4);
      p[1] = inverted;
      cursor = cell;
      d.set_text_cursor(pc::TextCursor{{static_cast<uint8_t>(cell / pc::kCols), static_cast<uint8_t>(cell % pc::kCols)},
                                       rng() % 2 == 0, true, p[0], inverted, p[0], plain});
    };
    for (int step = 0; step < 400; ++step) {
      switch (rng() % 5) {
        case 0:
        case 1: {  // a few cells, or a run as a field redraw writes it
          int cell = static_cast<int>(rng() % pc::kCells), n = 1 + static_cast<int>(rng() % 12);
          n = std::min(n, pc::kCells - cell);
          uint8_t* p = d.write_cells(0, cell, n) + cell * 2;
          for (int i = 0; i < n; ++i) p[2 * i] = static_cast<uint8_t>('a' + rng() % 26), p[2 * i + 1] = random_attr();
          // A field redrawn under the cursor gets it drawn again.
          if (cursor >= cell && cursor < cell + n) show_cursor(cursor);
          break;
        }
        case 2:
        case 3:  // the cursor moves, as field entry moves it: removed, then shown elsewhere
          remove_cursor();
          show_cursor(static_cast<int>(rng() % pc::kCells));
          break;
        case 4:  // the entry ends
          remove_cursor();
          break;
      }
      view.present(d);
      const std::string when = "step " + std::to_string(step);
      ASSERT_TRUE(terminal->errors().empty()) << when << ": " << terminal->errors().front();
      const Frame expected = frame_of(d, mode);
      const Layout& l = view.layout();
      for (int r = 0; r < l.rows; ++r)
        for (int c = 0; c < l.cols; ++c) {
          if (l.kind == Layout::Kind::Window && (c == 0 || c == l.cols - 1)) continue;  // the markers' columns
          ASSERT_EQ(looks(terminal->at(r, c)), looks(expected.at(r + l.top, c + l.left), mode))
              << when << ": cell " << r << "," << c;
        }
      if (!caps.civis.empty()) {
        ASSERT_EQ(terminal->cursor_visible(), cursor >= 0) << when;
      }
      if (cursor >= 0) {
        ASSERT_EQ(terminal->row(), cursor / pc::kCols - l.top) << when;
        ASSERT_EQ(terminal->col(), cursor % pc::kCols - l.left) << when;
        const int plain_attr = plain;
        ASSERT_EQ(looks(terminal->at(terminal->row(), terminal->col())),
                  looks(map_cell(d.char_at(0, cursor / pc::kCols, cursor % pc::kCols), static_cast<uint8_t>(plain_attr),
                                 false, mode),
                        mode))
            << when << ": the cursor's cell without the inversion";
        if (!caps.Ss.empty()) {
          ASSERT_EQ(terminal->cursor_style(), d.text_cursor()->overwrite ? 1 : 5) << when;
        }
      }
    }
  }
}

TEST(ReadCaps, ATerminalTypeWithoutEntryOrCursorIsRefusedByName) {
  // The name as the message shows it: a long one cut, control bytes not sent.
  const struct {
    std::string type, shown;
  } cases[] = {
      {"kein-solches-terminal", "\"kein-solches-terminal\""},
      {std::string(60000, 'x'), "\"" + std::string(40, 'x') + "...\""},
      {"xterm\x1b]0;hallo\x07", "\"xterm?]0;hallo?\""},
  };
  for (const auto& c : cases) {
    try {
      read_caps(c.type);
      ADD_FAILURE() << "an unknown type was taken";
    } catch (const std::runtime_error& e) {
      const std::string said = e.what();
      EXPECT_NE(said.find(c.shown), std::string::npos) << said;
      EXPECT_LT(said.size(), 100u);
    }
  }
  EXPECT_THROW(read_caps("dumb"), std::runtime_error) << "no cursor movement";
}

INSTANTIATE_TEST_SUITE_P(Terminals, WriterOnATerminal,
                         ::testing::Values(Setup{"xterm-256color", ColorMode::Sixteen},
                                           Setup{"xterm-256color", ColorMode::None},
                                           Setup{"xterm", ColorMode::Eight}, Setup{"linux", ColorMode::Eight},
                                           Setup{"tmux-256color", ColorMode::Sixteen},
                                           Setup{"screen", ColorMode::Eight},
                                           // Its strings carry delays ("$<5>"), which must not be sent.
                                           Setup{"vt100", ColorMode::None}),
                         [](const auto& info) { return name_of(info.param); });

}  // namespace
}  // namespace term
