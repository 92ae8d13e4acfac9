// A started library on a headless PC.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formlib/library.h"
#include "mask_bytes.h"
#include "platform/headless.h"

namespace fd::test {

class LibraryTest : public ::testing::Test {
 protected:
  explicit LibraryTest(std::vector<std::string> env = {}) : h(std::move(env)), lib(h.m()) {}

  void start(std::string_view flags = "1111") {
    OptionFlags options(flags);
    Status s;
    lib.formdlg(s, options);
    ASSERT_EQ(s, "00");
  }
  // Draws at window position `pos`; answers the status.
  std::string show(std::vector<uint8_t>& mask, std::string_view pos = "0101") {
    Status s;
    Position p(pos);
    lib.fdshowform(s, p, mask);
    return s.str();
  }
  // Fills page 0 with one character and attribute, as a screen to draw over.
  void paint(uint8_t ch, uint8_t attr) {
    auto page = h.m().display().page(0);
    for (int i = 0; i < pc::kCells; ++i) {
      page[i * 2] = ch;
      page[i * 2 + 1] = attr;
    }
  }
  // Makes the n-th object record (from 0) of `mask` current, drawn at `pos`.
  void make_current(const std::vector<uint8_t>& mask, int n, std::string_view pos = "0101") {
    Position p(pos);
    MaskWalker w(mask);
    Record r;
    while (w.next(r))
      if (r.is_object() && n-- == 0) {
        lib.set_current(r, p.row() - 1, p.col() - 1);
        return;
      }
    FAIL() << "no such object";
  }
  uint8_t ch(int row, int col) const { return h.char_at(row - 1, col - 1); }  // from 1
  uint8_t at(int row, int col) const { return h.attr_at(row - 1, col - 1); }

  pc::Headless h;
  FormLibrary lib;
};

}  // namespace fd::test
