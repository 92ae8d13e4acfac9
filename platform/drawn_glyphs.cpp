#include "platform/drawn_glyphs.h"

#include <array>

namespace pc {

namespace {

// The arms of a line piece towards the cell's edges: 0 none, 1 single, 2 double.
struct Arms {
  int up, down, left, right;
};

// 0xB3 to 0xDA in code page order.
constexpr std::array<Arms, 0xDA - 0xB3 + 1> kPieces = {{
    {1, 1, 0, 0},  // │ B3
    {1, 1, 1, 0},  // ┤
    {1, 1, 2, 0},  // ╡
    {2, 2, 1, 0},  // ╢
    {0, 2, 1, 0},  // ╖
    {0, 1, 2, 0},  // ╕
    {2, 2, 2, 0},  // ╣
    {2, 2, 0, 0},  // ║
    {0, 2, 2, 0},  // ╗
    {2, 0, 2, 0},  // ╝
    {2, 0, 1, 0},  // ╜
    {1, 0, 2, 0},  // ╛
    {0, 1, 1, 0},  // ┐
    {1, 0, 0, 1},  // └ C0
    {1, 0, 1, 1},  // ┴
    {0, 1, 1, 1},  // ┬
    {1, 1, 0, 1},  // ├
    {0, 0, 1, 1},  // ─
    {1, 1, 1, 1},  // ┼
    {1, 1, 0, 2},  // ╞
    {2, 2, 0, 1},  // ╟
    {2, 0, 0, 2},  // ╚
    {0, 2, 0, 2},  // ╔
    {2, 0, 2, 2},  // ╩
    {0, 2, 2, 2},  // ╦
    {2, 2, 0, 2},  // ╠
    {0, 0, 2, 2},  // ═
    {2, 2, 2, 2},  // ╬
    {1, 0, 2, 2},  // ╧
    {2, 0, 1, 1},  // ╨ D0
    {0, 1, 2, 2},  // ╤
    {0, 2, 1, 1},  // ╥
    {2, 0, 0, 1},  // ╙
    {1, 0, 0, 2},  // ╘
    {0, 1, 0, 2},  // ╒
    {0, 2, 0, 1},  // ╓
    {2, 2, 1, 1},  // ╫
    {1, 1, 2, 2},  // ╪
    {1, 0, 1, 0},  // ┘
    {0, 1, 0, 1},  // ┌ DA
}};

// Where the VGA puts the lines: a single vertical line in pixel columns 3
// and 4, a double one in 2-3 and 5-6; a single horizontal line in pixel row
// 7, a double one in rows 6 and 8.
class Canvas {
 public:
  void set(int row0, int row1, int col0, int col1, bool on) {
    for (int r = row0; r <= row1; ++r)
      for (int c = col0; c <= col1; ++c) {
        const uint8_t bit = static_cast<uint8_t>(0x80 >> c);
        g_[r] = on ? (g_[r] | bit) : (g_[r] & ~bit);
      }
  }
  const Glyph& glyph() const { return g_; }

 private:
  Glyph g_{};
};

// A double line is drawn as a band three pixels wide whose middle is then
// cut out, so that two double lines meeting in a corner or a tee nest inside
// each other; a single line is drawn last, over both.
Glyph line_piece(const Arms& a) {
  const int vertical = a.up > a.down ? a.up : a.down;    // the strongest vertical arm
  const int horizontal = a.left > a.right ? a.left : a.right;
  const bool v_through = a.up && a.down, h_through = a.left && a.right;
  const bool v_double = vertical == 2, h_double = horizontal == 2;
  Canvas c;
  // How far an arm reaches into the middle: a double line up to the far side
  // of what crosses it.
  const int left_end = v_double ? 6 : 4, right_start = v_double ? 2 : 3;
  const int up_end = h_double ? 8 : 7, down_start = h_double ? 6 : 7;
  if (a.left == 2) c.set(6, 8, 0, left_end, true);
  if (a.right == 2) c.set(6, 8, right_start, 7, true);
  if (a.up == 2) c.set(0, up_end, 2, 6, true);
  if (a.down == 2) c.set(down_start, 15, 2, 6, true);
  if (a.left == 2) c.set(7, 7, 0, v_double ? 4 : left_end, false);
  if (a.right == 2) c.set(7, 7, v_double ? 4 : right_start, 7, false);
  if (a.up == 2) c.set(0, h_double ? 7 : up_end, 4, 4, false);
  if (a.down == 2) c.set(h_double ? 7 : down_start, 15, 4, 4, false);
  // A single line crossing a double one: straight through when it goes on
  // at the other side; else up to the near line of a double line that goes
  // on both ways, or round the corner to the far line of one that ends here.
  const auto reach = [](bool crossed_double, bool crossed_through, int centre, int near, int far) {
    return !crossed_double ? centre : crossed_through ? near : far;
  };
  const bool h_both_double = a.left == 2 && a.right == 2, v_both_double = a.up == 2 && a.down == 2;
  if (a.up == 1) c.set(0, v_through ? 15 : reach(h_double, h_both_double, 7, 6, 8), 3, 4, true);
  if (a.down == 1) c.set(v_through ? 0 : reach(h_double, h_both_double, 7, 8, 6), 15, 3, 4, true);
  if (a.left == 1) c.set(7, 7, 0, h_through ? 7 : reach(v_double, v_both_double, 4, 3, 6), true);
  if (a.right == 1) c.set(7, 7, h_through ? 0 : reach(v_double, v_both_double, 3, 5, 2), 7, true);
  return c.glyph();
}

Glyph rows(uint8_t even, uint8_t odd) {
  Glyph g;
  for (int r = 0; r < 16; ++r) g[r] = r % 2 ? odd : even;
  return g;
}

}  // namespace

std::optional<Glyph> drawn_glyph(uint8_t code) {
  switch (code) {
    case 0xB0: return rows(0x11, 0x44);  // ░ a quarter of the dots
    case 0xB1: return rows(0x55, 0xAA);  // ▒ half
    case 0xB2: return rows(0xDD, 0x77);  // ▓ three quarters
    case 0xDB: return rows(0xFF, 0xFF);  // █
    case 0xDD: return rows(0xF0, 0xF0);  // ▌
    case 0xDE: return rows(0x0F, 0x0F);  // ▐
    case 0xDC:                           // ▄
    case 0xDF: {                         // ▀
      Glyph g{};
      for (int r = 0; r < 8; ++r) g[code == 0xDC ? r + 8 : r] = 0xFF;
      return g;
    }
    default:
      if (code >= 0xB3 && code <= 0xDA) return line_piece(kPieces[code - 0xB3]);
      return std::nullopt;
  }
}

}  // namespace pc
