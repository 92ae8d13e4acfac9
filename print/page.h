// A printed page as a description in millimetres: texts in fixed-pitch
// fields, marks for the alignment test print, QR codes. Every output (PDF,
// CUPS, the preview on the screen, the picture) renders this description, and
// the alignment offsets are applied to it in one place (`shifted`), so no
// output knows a particular form or corrects a printer on its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "print/qr.h"
#include "print/result.h"

namespace printout {

inline constexpr double kMmPerInch = 25.4;
inline constexpr double kMmPerPoint = kMmPerInch / 72;
inline constexpr double kTenCpi = kMmPerInch / 10;  // 2.54 mm from one character to the next
inline constexpr double kSixLpi = kMmPerInch / 6;   // 4.233 mm from one line to the next
// A fixed-pitch font's characters are 0.6 em wide: 10 characters per inch is 12 points.
inline constexpr double kCharacterWidthEm = 0.6;

// Millimetres from the sheet's top left corner, y downwards.
struct Point {
  double x = 0, y = 0;
};
struct Size {
  double width = 0, height = 0;
};
struct Rect {
  double x = 0, y = 0, width = 0, height = 0;
};

inline constexpr Size kA4{210, 297};

// Text in a field of `width` character cells, `pitch` mm each, from `at`:
// the left end of the field's baseline. Each character is centred in its
// cell. The text is UTF-8 (a record's code page 437 bytes through
// pc::utf8_from_cp437), one cell per character; what does not fit into the
// field is not printed (the preview marks it).
struct TextItem {
  std::string name;  // the field's name, for the preview and for messages
  Point at;
  int width = 1;
  double pitch = kTenCpi;
  double size = 0;  // font size in points; 0: the size whose characters are `pitch` wide
  std::string text;

  double font_size() const { return size > 0 ? size : pitch / kMmPerPoint / kCharacterWidthEm; }
};

// The field a text item prints into: its cells, from three quarters of an
// em above the baseline to a quarter below (capitals and descenders).
Rect field_box(const TextItem& item);
// How many characters (code points) the text has, and the text cut to the
// field's width.
int character_count(std::string_view utf8);
std::string fitted_text(const TextItem& item);

// A QR code with its top left corner at `at` and `size` mm a side, quiet
// zone not included: the four modules around it must stay blank.
struct CodeItem {
  Point at;
  double size = 0;
  QrCode code;
};

// A cross of two lines through `at`, `arm` mm each way.
struct Cross {
  Point at;
  double arm = 3;
};

inline constexpr double kMarkLine = 0.2;  // mm, the width of a mark's lines

struct Page {
  Size size = kA4;
  // Where the pre-printed form lies on the sheet; none: it is the whole
  // sheet. Nothing of it is printed: the preview draws its outline.
  std::optional<Rect> form;
  std::vector<TextItem> texts;
  std::vector<CodeItem> codes;
  std::vector<Cross> crosses;
  std::vector<Rect> frames;  // rectangles drawn as lines, for the test print

  Rect form_area() const { return form ? *form : Rect{0, 0, size.width, size.height}; }
};

// Lines and columns of a page printed as on a line printer: 10 characters
// per inch and 6 lines per inch unless told otherwise, line 1 and column 1
// at the top left corner `origin`.
struct LineGrid {
  Point origin;
  double pitch = kTenCpi;
  double line = kSixLpi;
  // From the top of a line to its baseline: three quarters of the line, so
  // that capitals and descenders of a 12-point font stay inside it.
  double baseline = kSixLpi * 0.75;

  // The left end of the baseline of line `line`, column `column` (from 1).
  Point at(int line_number, int column) const;
  // A field of `width` characters there, in the grid's pitch.
  TextItem text(std::string name, int line_number, int column, int width, std::string text) const;
};

// How far the printer puts everything off: mm to the right and down.
struct Offset {
  double x = 0, y = 0;
};
inline constexpr double kMaxOffset = 20.0;  // mm each way; beyond it a form is misfed, not misaligned

// A German message when an offset lies outside -kMaxOffset .. +kMaxOffset.
std::optional<std::string> check_offset(Offset offset);
// "1,5", "-2", "+0.3" in mm, to a tenth of a millimetre, within the range.
Result<double> parse_offset(std::string_view text);
// "-1,5", "0,0": millimetres to a tenth as the settings, the dialog and the preview write them.
std::string format_mm(double mm);

// The page as the printer is to put it: everything moved by the offset. The
// one place the alignment is corrected; the PDF and CUPS outputs use it, the
// preview shows the page without it (where the text lands on the form).
Page shifted(Page page, Offset offset);

// The alignment test print of a page: every field filled with "X" over its
// whole width, a cross at each field's start (the left end of its
// baseline), and a frame with a cross at the corner where each QR code goes.
// The user lays it over a real form and reads off the offsets.
Page alignment_page(const Page& page);

}  // namespace printout
