// The terminal's output: knows what the terminal shows (cells, attributes,
// cursor, attribute state) and sends the shortest bytes it finds that turn
// it into the new picture, only for rows that were touched, in one write per
// update. Capabilities come from terminfo; no reset at the end of an update.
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
  void cursor(bool visible, int row, int col) override;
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

  Look look_of(const TermCell& cell) const;
  Look look_with(char32_t ch, const Pen& pen) const;
  std::string sgr(const Pen& to) const;
  std::string move(int row, int col) const;
  const std::string& colour_param(bool background, int colour) const;
  void draw_row(int row);
  // Draws the changed cell at `col` (and a run after it where that is shorter); moves `col` on.
  void erase_or_write(int row, int& col);
  void put_char(int row, int col, const Look& look);
  void go(int row, int col);
  void set_pen(const Pen& pen);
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
  std::vector<uint8_t> dirty_;
  bool clear_pending_ = true;
  Pen pen_;
  bool pen_known_ = false;
  int cur_row_ = 0, cur_col_ = 0;
  bool cur_known_ = false;
  int cursor_shown_ = -1;  // unknown
  bool want_visible_ = false;
  int want_row_ = 0, want_col_ = 0;
  bool bell_ = false;
  std::string out_;
  mutable std::string colour_params_[2][16];  // SGR parameters of each colour, made when first used
};

}  // namespace term
