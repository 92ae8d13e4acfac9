/*
 * Turns the bytes of a mask into text, as short forms or as a full table, and checks them against
 * the rules for a valid mask. The listing and checking functions step through the bytes with
 * fd::MaskWalker, which fills a Record with offsets and lengths; helpers then cut names and
 * contents out of the same bytes. A Record is therefore of use only with the mask it was read
 * from. The check gathers problems instead of stopping at the first record at fault, and the full
 * table ends with its findings. Offsets count from 0 inside the code and from 1 in what is
 * reported.
 */
#include "tools/maskdump/mask_listing.h"

#include <algorithm>
#include <cstdio>
#include <iomanip>

#include "formlib/mask_builder.h"
#include "formlib/numeric.h"
#include "formlib/shapes.h"
#include "platform/cp437.h"

namespace maskdump {
namespace {

using fd::Record;
using fd::RecordKind;

// Two digits and the closing null fill the three bytes.
std::string hex(uint8_t b) {
  char buf[3];
  std::snprintf(buf, sizeof buf, "%02X", b);
  return buf;
}

// A view without a copy or a bounds check: at + len must lie inside the mask, and the mask must
// outlive the result.
std::string_view bytes_at(std::span<const uint8_t> mask, std::size_t at, std::size_t len) {
  return {reinterpret_cast<const char*>(mask.data()) + at, len};
}

// Code page 437 as UTF-8; code 0 (shown as a blank) written as \0 so it can be seen.
std::string shown(std::string_view cp437) {
  std::string out;
  for (unsigned char c : cp437) {
    if (c == 0)
      out += "\\0";
    else
      pc::append_utf8(out, pc::cp437_to_unicode(c));
  }
  return out;
}

std::string quoted(std::string_view cp437) {
  std::string s = "\"";
  s += shown(cp437);
  s += '"';
  return s;
}

// A frame that matches none of the four known ones is spelled out as its codes in hex, joined by
// colons, as in "C9:CD:BB" and so on.
std::string frame_name(const fd::FrameChars& f) {
  if (f == fd::kSingleFrame) return "single";
  if (f == fd::kDoubleFrame) return "double";
  if (f == fd::kBlockFrame) return "block";
  if (f == fd::kBlankFrame) return "blank";
  std::string s;
  for (uint8_t c : f) {
    if (!s.empty()) s += ':';
    s += hex(c);
  }
  return s;
}

std::string name_of(std::span<const uint8_t> mask, const Record& r) {
  return shown(bytes_at(mask, r.name_at, r.name_len));
}

std::string_view content_of(std::span<const uint8_t> mask, const Record& r) {
  return bytes_at(mask, r.content_at, r.content_len);
}

bool all_spaces(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' '; });
}

// Each check_kind other than kRadioButton reads "check", even one that check_mask reports as
// invalid. The "?" after the switch covers a value outside the enumeration.
const char* kind_name(const Record& r) {
  switch (r.kind) {
    case RecordKind::Colour: return "colour";
    case RecordKind::Box: return "box";
    case RecordKind::Text: return "text";
    case RecordKind::TextField: return "field";
    case RecordKind::IntField: return "int";
    case RecordKind::DecField: return "dec";
    case RecordKind::Check: return r.check_kind == fd::kRadioButton ? "radio" : "check";
    case RecordKind::Button: return "button";
    case RecordKind::End: return "end";
  }
  return "?";
}

// Screen cells a record covers, relative to the window: rows x columns.
struct Extent {
  int rows = 1, cols = 1;
};

// Numbers can take more cells than they have positions, as the group count is added: 5 integer
// positions, 1 group and 2 decimals give 5 + 1 + 1 + 2 = 9 columns, one being the separator. A
// button has a border around its text, so "F4 : Drucken" with 12 characters covers 3x14. Kinds
// without cells give 0x0.
Extent extent(const Record& r) {
  switch (r.kind) {
    case RecordKind::Box: return {r.height, r.width};
    case RecordKind::Text:
    case RecordKind::TextField: return {1, static_cast<int>(r.content_len)};
    case RecordKind::IntField:
      return {1, r.int_positions + fd::group_count(r.int_positions, r.numeric_flags)};
    case RecordKind::DecField:
      return {1, r.int_positions + fd::group_count(r.int_positions, r.numeric_flags) + 1 + r.decimals};
    case RecordKind::Check: return {1, 3};
    case RecordKind::Button: return {3, static_cast<int>(r.content_len) + 2};
    default: return {0, 0};
  }
}

// Spaces, then an optional "-" and digits, the last position a digit; a
// signed field may carry "+" or "-" in its first position instead.
bool valid_integer_content(std::string_view s, bool is_signed) {
  // The last position must be a digit, which also refuses a content of nothing but spaces.
  if (s.empty() || s.back() < '0' || s.back() > '9') return false;
  std::size_t i = 0;
  // The leading sign is taken here only if a digit follows at once. "+12" passes in a signed field
  // alone; "  -5" passes in either, through the branch below, which skips the spaces and then the
  // minus.
  if (is_signed && (s[0] == '+' || s[0] == '-') && s.size() > 1 &&
      s[1] >= '0' && s[1] <= '9')
    i = 1;
  else {
    while (i < s.size() && s[i] == ' ') ++i;
    if (i < s.size() && s[i] == '-') ++i;
  }
  for (; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// Turns an offset from 0 into the position from 1 that is shown to people.
std::size_t pos(std::size_t offset) { return offset + 1; }

// The byte may hold any value, so it is compared with the listed kinds. A new RecordKind must be
// added here too, or check_mask would call a cut-off record of that kind unknown.
bool known_kind(uint8_t b) {
  switch (static_cast<RecordKind>(b)) {
    case RecordKind::Colour: case RecordKind::Box: case RecordKind::Text:
    case RecordKind::TextField: case RecordKind::IntField: case RecordKind::DecField:
    case RecordKind::Check: case RecordKind::Button: case RecordKind::End:
      return true;
  }
  return false;
}

}  // namespace

bool is_reserved_code(uint8_t c) {
  auto in = [c](const auto& codes) { return std::find(codes.begin(), codes.end(), c) != codes.end(); };
  return in(fd::kWidgetSaveCodes) || in(fd::kPointerCodes);
}

std::string brief_header(const fd::MaskHeader& h) {
  return std::to_string(h.rows) + "x" + std::to_string(h.cols) + " " + hex(h.flags) + " " +
         hex(h.attr) + " " + frame_name(h.frame);
}

std::string brief(std::span<const uint8_t> mask, const Record& r) {
  std::string s = kind_name(r);
  // Colour and end records return early because they have no row, column or name to show.
  if (r.kind == RecordKind::Colour) return s + " " + hex(r.attr);
  if (r.kind == RecordKind::End) return s;
  s += ' ';
  s += std::to_string(r.row);
  s += ',';
  s += std::to_string(r.col);
  if (r.is_object()) {
    s += ' ';
    s += name_of(mask, r);
  }
  std::string_view content = content_of(mask, r);
  switch (r.kind) {
    case RecordKind::Box:
      return s + " " + std::to_string(r.height) + "x" + std::to_string(r.width) + " " +
             frame_name(r.frame) + " " + hex(r.box_flags);
    case RecordKind::Text: return s + " " + quoted(content);
    case RecordKind::TextField:
      // A blank field is shown by its length without quotes, so 52 spaces read 52. The test for
      // empty is needed because all_spaces is true for an empty content, which is to read ""
      // instead.
      if (!content.empty() && all_spaces(content)) return s + " " + std::to_string(content.size());
      return s + " " + quoted(content);
    case RecordKind::IntField: return s + " " + quoted(content) + " " + hex(r.numeric_flags);
    case RecordKind::DecField:
      return s + " " + std::to_string(r.int_positions) + "+" + std::to_string(r.decimals) + " " +
             quoted(content) + " " + hex(r.numeric_flags);
    case RecordKind::Check: return s + " " + static_cast<char>(mask[r.state_at]);
    case RecordKind::Button: return s + " " + quoted(content) + " " + hex(r.frame_style);
    default: return s;
  }
}

std::vector<std::string> brief_records(std::span<const uint8_t> mask) {
  std::vector<std::string> out;
  fd::MaskWalker walker(mask);
  Record r;
  while (walker.next(r))
    if (r.kind != RecordKind::End) out.push_back(brief(mask, r));
  // next returns false both at the normal end and at a record it cannot decode; invalid tells the
  // two apart.
  if (walker.invalid()) out.push_back("invalid at " + std::to_string(pos(walker.position())));
  return out;
}

std::vector<Problem> check_mask(std::span<const uint8_t> mask) {
  std::vector<Problem> problems;
  // Takes an offset from 0; the shift to the reported position happens here and nowhere else in
  // check_mask.
  auto problem = [&](std::size_t offset, std::string text) {
    problems.push_back({pos(offset), std::move(text)});
  };
  // The problem points at the first byte beyond the limit, and the check goes on.
  if (mask.size() > fd::kMaxMaskBytes)
    problem(fd::kMaxMaskBytes, "mask of " + std::to_string(mask.size()) + " bytes, more than 4096");
  auto header = fd::read_header(mask);
  if (!header) {
    // Without a header there is no window size to measure the records against, so this is the one
    // early return.
    problem(0, "shorter than a header");
    return problems;
  }
  // A size out of range is reported but still used below, so records may be measured against a
  // window that is itself at fault.
  if (header->rows < 1 || header->rows > 25) problem(0, "window rows outside 1..25");
  if (header->cols < 1 || header->cols > 80) problem(1, "window columns outside 1..80");

  // Adds one problem for each reserved byte, all at the offset passed in: a text with two such
  // codes appears twice at its record's position.
  auto reserved = [&](std::size_t offset, std::string_view bytes, const char* what) {
    for (std::size_t i = 0; i < bytes.size(); ++i)
      if (is_reserved_code(static_cast<uint8_t>(bytes[i])))
        problem(offset, std::string(what) + " holds the reserved code " +
                            hex(static_cast<uint8_t>(bytes[i])));
  };
  // The eight frame bytes start at offset 4; they are read only after read_header has accepted the
  // mask.
  reserved(4, bytes_at(mask, 4, 8), "window frame");

  fd::MaskWalker walker(mask);
  Record r;
  while (walker.next(r)) {
    // Stopping here leaves the end marker in r, and the test for bytes after it relies on
    // r.offset.
    if (r.kind == RecordKind::End) break;
    if (r.kind == RecordKind::Colour) continue;
    Extent e = extent(r);
    // The start is tested first, so a record at row 0 gets this problem alone. The last cell is
    // start + size - 1: a box of 3 rows at row 23 ends at 25 and still fits a window of 25.
    if (r.row < 1 || r.col < 1)
      problem(r.offset, "row and column count from 1");
    else if (r.row + e.rows - 1 > header->rows || r.col + e.cols - 1 > header->cols)
      problem(r.offset, std::string(kind_name(r)) + " at " + std::to_string(r.row) + "," +
                            std::to_string(r.col) + " (" + std::to_string(e.rows) + "x" +
                            std::to_string(e.cols) + ") runs outside the window");
    std::string_view content = content_of(mask, r);
    switch (r.kind) {
      case RecordKind::Box:
        // The frame is taken from the raw bytes, eight of them from the sixth byte of the record
        // on.
        reserved(r.offset, bytes_at(mask, r.offset + 5, 8), "frame");
        break;
      case RecordKind::Text:
      case RecordKind::TextField:
      case RecordKind::Button:
        reserved(r.offset, content, "text");
        break;
      case RecordKind::IntField:
        if (r.int_positions > 19) problem(r.offset, "more than 19 positions");
        if (!valid_integer_content(content, r.numeric_flags & fd::num_flag::kSigned))
          problem(r.offset, "content " + quoted(content) + " is not a number");
        break;
      case RecordKind::DecField:
        if (r.int_positions < 1 || r.int_positions > 18)
          problem(r.offset, "integer positions outside 1..18");
        if (r.decimals > 15) problem(r.offset, "more than 15 decimal places");
        // The content holds the integer part, one separator byte and the decimals. With 3 integer
        // positions, "  0,00" has its separator at index 3, the integer part before it and the
        // decimals from index 4 on.
        if (static_cast<uint8_t>(content[static_cast<std::size_t>(r.int_positions)]) != r.separator ||
            !valid_integer_content(content.substr(0, static_cast<std::size_t>(r.int_positions)),
                                   r.numeric_flags & fd::num_flag::kSigned) ||
            !std::all_of(content.begin() + r.int_positions + 1, content.end(),
                         [](char c) { return c >= '0' && c <= '9'; }))
          problem(r.offset, "content " + quoted(content) + " is not integer part, separator, decimals");
        break;
      case RecordKind::Check:
        if (r.check_kind != fd::kCheckBox && r.check_kind != fd::kRadioButton)
          problem(r.offset, "check box kind " + hex(r.check_kind) + " is neither 00 nor 01");
        // The state is a single byte in the mask itself, found through state_at and not through
        // the content.
        if (mask[r.state_at] != fd::kSelected && mask[r.state_at] != fd::kNotSelected)
          problem(r.offset, "check box state " + hex(mask[r.state_at]) + " is neither J nor N");
        break;
      default:
        break;
    }
  }
  // The order of these tests matters: the byte at the position may be read only once it is known
  // to lie inside the extent. A known kind there means the record began properly but its lengths
  // lead too far.
  if (walker.invalid()) {
    std::size_t at = walker.position();
    if (at >= fd::mask_extent(mask).size())
      problem(at, "no end marker");
    else if (known_kind(mask[at]))
      problem(at, "record runs past the end of the mask");
    else
      problem(at, "unknown record kind " + hex(mask[at]));
  } else if (walker.ended()) {
    // Spaces may follow the end marker, so a mask padded with them to a full buffer passes; any
    // other byte is reported.
    std::size_t after = r.offset + 1;
    if (!all_spaces(bytes_at(mask, after, fd::mask_extent(mask).size() - after)))
      problem(after, "bytes after the end marker");
  }
  return problems;
}

// With no readable header the first line ends after the size and the table stays empty; the
// problem list then gives the reason.
void dump(std::ostream& out, std::string_view name, std::span<const uint8_t> mask) {
  auto header = fd::read_header(mask);
  out << name << ": " << mask.size() << " bytes";
  if (header)
    out << ", " << header->rows << " rows x " << header->cols << " columns, window flags "
        << hex(header->flags) << ", colour " << hex(header->attr) << ", frame "
        << frame_name(header->frame);
  out << "\n";
  out << " pos  kind    row col  name               len  content\n";
  fd::MaskWalker walker(mask);
  Record r;
  while (header && walker.next(r)) {
    // The width holds for one output only, but left alignment stays on, so each path below
    // switches back to right before the next number.
    out << std::setw(4) << pos(r.offset) << "  " << std::left << std::setw(7) << kind_name(r);
    if (r.kind == RecordKind::Colour) {
      out << std::right << "                                 " << hex(r.attr) << "\n";
      continue;
    }
    if (r.kind == RecordKind::End) {
      out << std::right << "\n";
      break;
    }
    out << std::right << std::setw(4) << r.row << std::setw(4) << r.col << "  ";
    std::string n = r.is_object() ? name_of(mask, r) : "";
    // Pads a short name to 18, so F010 gets 14 spaces; a longer one still gets one space to keep
    // the columns apart.
    out << n << std::string(n.size() < 18 ? 18 - n.size() : 1, ' ');
    std::string_view content = content_of(mask, r);
    switch (r.kind) {
      case RecordKind::Box:
        // The size is joined into one string first, because the width would otherwise apply to the
        // height alone.
        out << std::setw(5) << (std::to_string(r.height) + "x" + std::to_string(r.width)) << "  "
            << frame_name(r.frame) << " frame, flags " << hex(r.box_flags);
        break;
      case RecordKind::Text:
      case RecordKind::TextField:
        out << std::setw(5) << content.size() << "  " << quoted(content);
        break;
      case RecordKind::IntField:
        out << std::setw(5) << content.size() << "  " << quoted(content) << ", flags "
            << hex(r.numeric_flags);
        break;
      case RecordKind::DecField:
        out << std::setw(5) << (std::to_string(r.int_positions) + "+" + std::to_string(r.decimals))
            << "  " << quoted(content) << ", separator " << quoted(std::string(1, static_cast<char>(r.separator)))
            << ", flags " << hex(r.numeric_flags);
        break;
      case RecordKind::Check:
        out << "       " << (r.check_kind == fd::kRadioButton ? "radio button" : "check box")
            << ", state " << static_cast<char>(mask[r.state_at]);
        break;
      case RecordKind::Button:
        out << std::setw(5) << content.size() << "  " << quoted(content) << ", frame style "
            << hex(r.frame_style);
        break;
      default:
        break;
    }
    out << "\n";
  }
  // The loop above stops without a word at a record it cannot decode; the check names the position
  // and the cause here.
  auto problems = check_mask(mask);
  for (const Problem& p : problems) out << "problem at " << p.position << ": " << p.text << "\n";
  out << (problems.empty() ? "ok\n" : "");
}

}  // namespace maskdump
