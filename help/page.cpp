/*
 * Builds the mask image of a help page from its text and formats the page counter. Rows and
 * columns count from 1, the top edge being row 1 and the bottom edge row kPageRows. The counter is
 * left as a named field in the image, because one page can stand in several topics under a
 * different number.
 */
#include "help/page.h"

#include "formlib/mask_builder.h"

namespace help {
namespace {

constexpr uint8_t kWindowFlags = 0x4F;  // filled, 3D edges, transparent shadow
constexpr uint8_t kWindowColour = 0x30;
constexpr uint8_t kHighlight = 0x3F;

constexpr int kFirstTextRow = 3;
constexpr int kTextColumn = 4;
constexpr int kButtonRow = kPageRows - 3;

struct Button {
  int col;
  std::string_view name, key, rest;
};
// Paging on the left, closing on the right, as the program's dialogs have it.
constexpr Button kButtons[] = {
    {6, "#PAGE-UP", "Bild↑", " : Vorige"},
    {28, "#PAGE-DOWN", "Bild↓", " : Nächste"},
    {51, "#ESC", "ESC", " : Zurück"},
};

}  // namespace

std::vector<uint8_t> build_page(const PageText& page) {
  if (static_cast<int>(page.lines.size()) > kTextLines)
    throw fd::MaskError("page \"" + page.title + "\" has more than " + std::to_string(kTextLines) + " lines");
  fd::MaskBuilder m(kPageRows, kPageColumns, kWindowFlags, kWindowColour, fd::kSingleFrame);
  const std::string title = " Hilfe: " + page.title + " ";
  // Measured after mask_text, since an umlaut takes two bytes in UTF-8. The fixed parts use 9 of
  // the 68 columns, which leaves 59 for the title.
  if (static_cast<int>(fd::mask_text(title).size()) > kPageColumns - 4)
    throw fd::MaskError("title \"" + page.title + "\" is too long");
  m.colour(kHighlight).text(1, 3, title);

  m.colour(kWindowColour);
  int row = kFirstTextRow;
  for (const std::string& line : page.lines) {
    if (static_cast<int>(fd::mask_text(line).size()) > kTextWidth)
      throw fd::MaskError("line \"" + line + "\" is wider than " + std::to_string(kTextWidth));
    // An empty line draws nothing but still takes its row.
    if (!line.empty()) m.text(row, kTextColumn, line);
    ++row;
  }

  for (const Button& b : kButtons) {
    std::string label(1, ' ');
    label.append(b.key).append(b.rest).push_back(' ');
    m.button(kButtonRow, b.col, b.name, label);
  }
  // The key part of each label stands out and is clickable like the button.
  m.colour(kHighlight);
  for (const Button& b : kButtons) m.text_field(kButtonRow + 1, b.col + 2, b.name, b.key);

  m.colour(kWindowColour);
  if (page.f1_hint) m.text_field(kPageRows, 3, "#F1", " F1 : Hilfe zur Hilfe ");
  // Covers columns 52 to 71, just short of the right corner in column 72.
  m.text_field(kPageRows, kPageColumns - kCounterWidth, kCounterField, kCounterWidth);
  return m.end();
}

// " Seite 2 von 5 " has 15 characters, so 5 edge characters go before it. A label longer than 20
// loses characters on the left.
std::string counter_text(int number, int count) {
  const std::string label = " Seite " + std::to_string(number) + " von " + std::to_string(count) + " ";
  std::string out;
  const uint8_t edge = fd::kSingleFrame[5];
  for (std::size_t i = label.size(); i < static_cast<std::size_t>(kCounterWidth); ++i)
    out += static_cast<char>(edge);
  out += label;
  return out.substr(out.size() - kCounterWidth);
}

}  // namespace help
