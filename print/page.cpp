/*
 * Measures and cuts texts, places them on the line grid, and reads, checks and applies the
 * printer's offset. Lengths are counted in code points throughout, so a field's width and its text
 * agree. shifted and alignment_page return a new page and leave the caller's as it was.
 */
#include "print/page.h"

#include <cmath>
#include <cstdio>

#include "platform/rounding.h"

namespace printout {

// At 10 characters per inch the font is 12 points and em 4.233 mm, so the box begins 3.175 mm
// above the baseline.
Rect field_box(const TextItem& item) {
  const double em = item.font_size() * kMmPerPoint;
  return {item.at.x, item.at.y - 0.75 * em, item.width * item.pitch, em};
}

int character_count(std::string_view utf8) {
  int n = 0;
  // UTF-8 continuation bytes (10xxxxxx) are not counted: "für" has 4 bytes and gives 3.
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

std::string fitted_text(const TextItem& item) {
  int n = 0;
  // Cuts at the first byte of the character after the last cell, so none is split: "für" at width
  // 2 gives "fü".
  for (std::size_t i = 0; i < item.text.size(); ++i)
    if ((static_cast<unsigned char>(item.text[i]) & 0xC0) != 0x80 && n++ == item.width) return item.text.substr(0, i);
  return item.text;
}

Point LineGrid::at(int line_number, int column) const {
  return {origin.x + (column - 1) * pitch, origin.y + (line_number - 1) * line + baseline};
}

TextItem LineGrid::text(std::string name, int line_number, int column, int width, std::string text) const {
  // Size 0 lets font_size() derive the font from the pitch.
  return TextItem{std::move(name), at(line_number, column), width, pitch, 0, std::move(text)};
}

std::optional<std::string> check_offset(Offset offset) {
  // The negated comparison also rejects NaN, which a plain "greater than" would let through.
  for (auto [value, axis] : {std::pair{offset.x, "waagerecht"}, std::pair{offset.y, "senkrecht"}})
    if (!(std::fabs(value) <= kMaxOffset))
      return "Der Versatz " + std::string(axis) + " (" + format_mm(value) + " mm) liegt außerhalb von -" +
             format_mm(kMaxOffset) + " bis +" + format_mm(kMaxOffset) + " mm.";
  return std::nullopt;
}

Result<double> parse_offset(std::string_view text) {
  // Kept for the messages, since the view is trimmed below.
  const std::string given(text);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  long tenths = 0;
  // decimals is -1 until a comma or point, then counts the digits after it. A second separator, a
  // second decimal or a seventh digit fails; the digit limit also keeps tenths from overflowing.
  int digits = 0, decimals = -1;
  for (char c : text) {
    if ((c == ',' || c == '.') && decimals < 0) {
      decimals = 0;
    } else if (c >= '0' && c <= '9' && decimals < 1 && digits < 6) {
      tenths = tenths * 10 + (c - '0');
      ++digits;
      if (decimals >= 0) ++decimals;
    } else {
      return Failure{"Der Versatz „" + given + "“ ist keine Zahl in mm mit höchstens einer Stelle nach dem Komma."};
    }
  }
  // Catches an empty text, a lone sign and a lone comma.
  if (digits == 0)
    return Failure{"Der Versatz „" + given + "“ ist keine Zahl in mm mit höchstens einer Stelle nach dem Komma."};
  // "2" and "2," become 20 tenths; "1,5" already is 15.
  if (decimals < 1) tenths *= 10;
  const double mm = (negative ? -tenths : tenths) / 10.0;
  if (auto problem = check_offset({mm, 0})) return Failure{*problem};
  return mm;
}

std::string format_mm(double mm) {
  // NaN and infinity end here as well, before the conversion to an integer.
  if (!(std::fabs(mm) < 1e12)) return "?";
  char buf[32];
  const long tenths = pc::round_half_away(mm * 10);
  // The sign is written apart, because -3 / 10 is 0 and "-0,3" would lose it. It comes from the
  // rounded value, so -0.04 gives "0,0".
  std::snprintf(buf, sizeof buf, "%s%ld,%ld", tenths < 0 ? "-" : "", std::labs(tenths) / 10, std::labs(tenths) % 10);
  return buf;
}

// page.form stays where it is: only what is printed moves, not the pre-printed sheet.
Page shifted(Page page, Offset offset) {
  auto move = [&](Point& p) {
    p.x += offset.x;
    p.y += offset.y;
  };
  for (TextItem& t : page.texts) move(t.at);
  for (CodeItem& c : page.codes) move(c.at);
  for (Cross& c : page.crosses) move(c.at);
  for (Rect& r : page.frames) {
    r.x += offset.x;
    r.y += offset.y;
  }
  return page;
}

Page alignment_page(const Page& page) {
  Page test;
  test.size = page.size;
  test.form = page.form;
  for (const TextItem& t : page.texts) {
    TextItem x = t;
    // Fills empty fields too; position, pitch and font size stay those of the real field.
    x.text.assign(static_cast<std::size_t>(t.width), 'X');
    test.texts.push_back(std::move(x));
    test.crosses.push_back({t.at});
  }
  for (const CodeItem& c : page.codes) {
    test.frames.push_back({c.at.x, c.at.y, c.size, c.size});
    test.crosses.push_back({c.at});
  }
  test.crosses.insert(test.crosses.end(), page.crosses.begin(), page.crosses.end());
  test.frames.insert(test.frames.end(), page.frames.begin(), page.frames.end());
  return test;
}

}  // namespace printout
