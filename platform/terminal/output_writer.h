// The terminal's output: knows what the terminal shows (cells, attributes,
// cursor, attribute state) and sends the shortest bytes it finds that turn
// it into the new picture, only for the cells that were put, in one write
// per update. Capabilities come from terminfo, each parameterised one
// expanded once per value and kept; no reset at the end of an update.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/screen_view.h"
#include "platform/terminal/terminfo.h"

namespace term {

class OutputWriter : public Surface {
 public:
  // `sink` gets the bytes of one update at a time.
  OutputWriter(const Caps& caps, ColorMode mode, std::function<void(std::string_view)> sink);

  // Terminal size; what it shows is unknown until the next clear.
  void resize(int rows, int cols);
  // Others wrote to the terminal (suspend, resume): cells, cursor and attributes are unknown.
  void forget();

  void clear() override;
  void put(int row, int col, std::span<const TermCell> cells) override;
  void cursor(bool visible, int row, int col, CursorStyle style) override;
  void flush() override;
  void scroll(int top, int bottom, int n) override;

  // One bell with the next update, however often it is asked for meanwhile.
  void ring() { bell_ = true; }
  bool ringing() const { return bell_; }

 private:
  // A cell as it looks: colours after reverse video; a blank's foreground
  // and boldness cannot be seen and are kAny.
  struct Look {
    char32_t ch = 0;
    uint8_t fg = 0, bg = 0;
    uint8_t attrs = 0;  // kBold | kBlink
    bool operator==(const Look&) const = default;
  };
  // The terminal's attribute state; colour -1 is the terminal's default.
  struct Pen {
    int fg = -1, bg = -1;
    bool bold = false, rev = false, blink = false;
    bool operator==(const Pen&) const = default;
  };
  // Up to three strings, each sent some times, or cells written again: one
  // way of moving the cursor, and its length.
  struct Motion {
    struct Piece {
      const std::string* s = nullptr;  // null: the cells [from, to) of the row written again
      int times = 1, from = 0, to = 0;
    };
    Piece piece[3];
    int count = 0;
    std::size_t length = 0;
    void add(const std::string& s, int times = 1) {
      piece[count++] = {&s, times, 0, 0};
      length += s.size() * static_cast<std::size_t>(times);
    }
  };
  // A parameterised capability expanded once for each parameter value.
  struct Expanded {
    const std::string* cap = nullptr;
    std::vector<std::string> text;
    std::vector<uint8_t> made;
    void reset(const std::string& c, std::size_t values) {
      cap = &c;
      text.assign(values, {});
      made.assign(values, 0);
    }
  };

  Look look_of(const TermCell& cell) const;
  Look look_with(char32_t ch, const Pen& pen) const;
  // The length of the shortest attribute change to `to`, and the change itself.
  std::size_t sgr_length(const Pen& to);
  void append_sgr(const Pen& to);
  std::size_t ecma_step(const Pen& to, std::string* out);
  const std::string& ecma_reset(const Pen& to);
  std::string other_sgr(const Pen& to) const;
  // Expanded capabilities: cursor address, column, row, n right, n left, n up, erase n.
  const std::string& one(Expanded& e, int a);
  const std::string& cup(int row, int col);
  // The shortest motion from the cursor to (row, col).
  Motion plan(int row, int col);
  // Adds to `m` the shortest way along `row` from column `from` to `col`; false: none but the address.
  bool along(Motion& m, int row, int from, int col);
  void append(const Motion& m, int row);
  // Moves the cursor to (row, col).
  void go(int row, int col);
  const std::string& colour_param(bool background, int colour);
  void draw_row(int row);
  // Draws the changed cell at `col` (and a run after it where that is shorter); moves `col` on.
  void erase_or_write(int row, int& col);
  void put_char(int row, int col, const Look& look);
  void set_pen(const Pen& pen);
  void mark(int row, int lo, int hi);
  Look& shown(int r, int c) { return shown_[static_cast<std::size_t>(r) * cols_ + c]; }
  Look& target(int r, int c) { return target_[static_cast<std::size_t>(r) * cols_ + c]; }

  Caps caps_;
  ColorMode mode_;
  std::function<void(std::string_view)> sink_;
  bool ecma_sgr_ = false;  // attributes and colours are ECMA-48 SGR parameters: they combine into one
  bool skip_last_cell_ = false;  // writing the bottom right cell would scroll
  bool repeat_ = false;          // the ECMA-48 repeat of the last character (REP) works
  int rows_ = 0, cols_ = 0;
  std::vector<Look> shown_, target_;
  // Per row the columns [lo, hi) put since the last update (lo == hi: none).
  std::vector<uint16_t> dirty_lo_, dirty_hi_;
  bool clear_pending_ = true;
  Pen pen_;
  bool pen_known_ = false;
  int cur_row_ = 0, cur_col_ = 0;
  bool cur_known_ = false;
  int cursor_shown_ = -1;  // unknown
  int style_shown_ = -1;   // CursorStyle sent last; unknown
  bool want_visible_ = false;
  int want_row_ = 0, want_col_ = 0;
  CursorStyle want_style_ = CursorStyle::Default;
  bool bell_ = false;
  std::string out_;
  std::string colour_params_[2][16];  // SGR parameters of each colour, made when first used
  std::vector<std::string> reset_sgr_;  // per pen: the change to it from a reset, made when first used
  Expanded cup_, hpa_, vpa_, cuf_, cub_, cuu_, ech_;
  std::string scratch_;
  std::size_t cup_floor_ = 0;
  std::string style_[3];  // the cursor styles' sequences
};

}  // namespace term
