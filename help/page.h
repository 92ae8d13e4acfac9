// The look of one help page: a framed window of fixed size with the title in
// the top edge, up to kTextLines lines of text, the buttons that page and
// close, the F1 hint and the page counter in the bottom edge. Every page of
// the help library is built here, so all pages look alike.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace help {

inline constexpr int kPageRows = 21;
inline constexpr int kPageColumns = 72;
inline constexpr int kTextLines = 14;
inline constexpr int kTextWidth = 66;
inline constexpr int kTitleWidth = kTextWidth - 4;

// The counter field ("Seite 2 von 5"), filled in when the page is shown.
inline constexpr std::string_view kCounterField = "seite";
inline constexpr int kCounterWidth = 20;

// One page as its writer wrote it: UTF-8, already broken into lines that fit.
struct PageText {
  std::string title;
  std::vector<std::string> lines;
  bool f1_hint = true;  // the page on using the help has none
};

// The mask image of a page; throws fd::MaskError when a text does not fit
// or holds a character outside code page 437.
std::vector<uint8_t> build_page(const PageText& page);

// The counter for page `number` of `count`, kCounterWidth characters of code
// page 437 that continue the bottom edge up to the text.
std::string counter_text(int number, int count);

}  // namespace help
