/*
 * Turns chained calls into one byte image: the constructor writes the header, each record call
 * appends a kind byte and its fields to bytes_, and end() adds the marker and gives the buffer
 * away. Text is converted to code page 437 first, so lengths count stored bytes. A value outside
 * its limits throws MaskError, and bytes appended before the throw stay in the buffer.
 * MaskCatalogue keeps finished images, or functions that make them at first look-up, under names
 * padded to a fixed length.
 */
#include "formlib/mask_builder.h"

#include <algorithm>

#include "platform/cp437.h"

namespace fd {
namespace {

constexpr uint8_t kind(RecordKind k) { return static_cast<uint8_t>(k); }
constexpr uint8_t kColourKind = kind(RecordKind::Colour);
constexpr uint8_t kBoxKind = kind(RecordKind::Box);
constexpr uint8_t kTextKind = kind(RecordKind::Text);
constexpr uint8_t kTextFieldKind = kind(RecordKind::TextField);
constexpr uint8_t kIntegerFieldKind = kind(RecordKind::IntField);
constexpr uint8_t kDecimalFieldKind = kind(RecordKind::DecField);
constexpr uint8_t kCheckBoxKind = kind(RecordKind::Check);
constexpr uint8_t kButtonKind = kind(RecordKind::Button);
constexpr uint8_t kEndMarker = kind(RecordKind::End);

constexpr int kMaxName = 256;     // stored as length minus one
constexpr int kMaxContent = 255;  // stored as the length itself

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

}  // namespace

// Counting bytes works on UTF-8 because a '?' byte never occurs inside a multi-byte character; one
// the caller wrote is counted on both sides and passes.
std::string mask_text(std::string_view utf8) {
  std::string out = pc::cp437_from_utf8(utf8);
  // The converter marks what it cannot map with '?': more of them than the
  // source had means a character was lost.
  if (std::count(out.begin(), out.end(), '?') != std::count(utf8.begin(), utf8.end(), '?'))
    throw MaskError("not in code page 437: " + quoted(utf8));
  return out;
}

MaskBuilder::MaskBuilder(int rows, int columns, uint8_t window_flags, uint8_t colour,
                         const FrameChars& frame) {
  bytes_.reserve(512);
  put_byte(rows, 1, kMaxRows, "window rows");
  put_byte(columns, 1, kMaxColumns, "window columns");
  bytes_.push_back(window_flags);
  bytes_.push_back(colour);
  bytes_.insert(bytes_.end(), frame.begin(), frame.end());
}

// end() moves the buffer out, so a record added later would start an image without a header.
void MaskBuilder::check_open() const {
  if (ended_) throw MaskError("mask already ended");
}

// Runs after the bytes are in; exactly kMaxMaskBytes still passes. Methods that push bytes after
// put_bytes() have to call it again.
void MaskBuilder::check_size() const {
  if (bytes_.size() > kMaxMaskBytes)
    throw MaskError("mask of " + std::to_string(bytes_.size()) + " bytes, more than " +
                    std::to_string(kMaxMaskBytes));
}

// Takes an int so that a value too big for a byte is refused, not wrapped: 300 would be stored as
// 44.
void MaskBuilder::put_byte(int value, int low, int high, const char* what) {
  if (value < low || value > high)
    throw MaskError(std::string(what) + " " + std::to_string(value) + " outside " +
                    std::to_string(low) + ".." + std::to_string(high));
  bytes_.push_back(static_cast<uint8_t>(value));
}

void MaskBuilder::put_bytes(std::string_view cp437) {
  bytes_.insert(bytes_.end(), cp437.begin(), cp437.end());
  check_size();
}

void MaskBuilder::begin_record(uint8_t kind, int row, int col) {
  check_open();
  bytes_.push_back(kind);
  put_byte(row, 1, 255, "row");
  put_byte(col, 1, 255, "column");
}

// The length is taken after conversion: "é" is two bytes in UTF-8 but counts as one. Storing size
// minus one lets a byte cover 1..256 (256 becomes 255), so an empty name has no encoding and
// throws.
void MaskBuilder::put_name(std::string_view name) {
  std::string n = mask_text(name);
  if (n.empty() || n.size() > kMaxName)
    throw MaskError("name length " + std::to_string(n.size()) + " outside 1..256: " +
                    quoted(name));
  bytes_.push_back(static_cast<uint8_t>(n.size() - 1));
  put_bytes(n);
}

// A colour record has no position, so it bypasses begin_record() and does the open check itself.
MaskBuilder& MaskBuilder::colour(uint8_t attribute) {
  check_open();
  bytes_.push_back(kColourKind);
  bytes_.push_back(attribute);
  check_size();
  return *this;
}

MaskBuilder& MaskBuilder::box(int row, int col, int height, int width, const FrameChars& frame,
                              uint8_t flags) {
  begin_record(kBoxKind, row, col);
  put_byte(height, 1, 255, "box height");
  put_byte(width, 1, 255, "box width");
  bytes_.insert(bytes_.end(), frame.begin(), frame.end());
  bytes_.push_back(flags);
  check_size();
  return *this;
}

MaskBuilder& MaskBuilder::text(int row, int col, std::string_view utf8) {
  // Converted and measured before begin_record(), so a text of bad length adds no bytes.
  std::string t = mask_text(utf8);
  if (t.empty() || t.size() > kMaxName)
    throw MaskError("text length " + std::to_string(t.size()) + " outside 1..256: " +
                    quoted(utf8));
  begin_record(kTextKind, row, col);
  bytes_.push_back(static_cast<uint8_t>(t.size() - 1));
  put_bytes(t);
  return *this;
}

MaskBuilder& MaskBuilder::text_field(int row, int col, std::string_view name,
                                     std::string_view content) {
  // Content, unlike a name, may be empty: its length byte holds the length itself.
  std::string c = mask_text(content);
  if (c.size() > kMaxContent)
    throw MaskError("content of " + quoted(name) + " longer than 255");
  begin_record(kTextFieldKind, row, col);
  put_name(name);
  bytes_.push_back(static_cast<uint8_t>(c.size()));
  put_bytes(c);
  return *this;
}

MaskBuilder& MaskBuilder::text_field(int row, int col, std::string_view name, int width) {
  // Checked before the cast, which would turn a negative width into a huge size.
  if (width < 0 || width > kMaxContent)
    throw MaskError("width of " + quoted(name) + " outside 0..255");
  return text_field(row, col, name, std::string(static_cast<std::size_t>(width), ' '));
}

// A signed field needs the sign's position even for a positive value: 42 in 2 positions gives
// nullopt, in 3 it gives " 42". With 5 positions -42 becomes "  -42".
std::optional<std::string> MaskBuilder::integer_content(long long value, int positions,
                                                        bool is_signed) {
  if (positions < 1) return std::nullopt;
  // Negating as unsigned stays defined for the smallest long long, where -value would overflow.
  std::string digits = std::to_string(value < 0 ? -static_cast<unsigned long long>(value)
                                                : static_cast<unsigned long long>(value));
  std::string number = (value < 0 ? "-" : "") + digits;
  // A signed field keeps a position for the sign; an unsigned one takes no
  // negative number.
  if (value < 0 && !is_signed) return std::nullopt;
  std::size_t size = static_cast<std::size_t>(positions);
  if (digits.size() > kMaxIntegerPositions || digits.size() + (is_signed ? 1 : 0) > size ||
      number.size() > size)
    return std::nullopt;
  return std::string(static_cast<std::size_t>(positions) - number.size(), ' ') + number;
}

MaskBuilder& MaskBuilder::integer_field(int row, int col, std::string_view name, int positions,
                                        uint8_t flags, long long value) {
  bool is_signed = (flags & num_flag::kSigned) != 0;
  // Signed fields may claim 19 positions, 18 digits and the sign. A signed field of 1 passes here
  // but fails below, as even zero needs 2.
  if (positions < 1 || positions > kMaxIntegerPositions + (is_signed ? 1 : 0))
    throw MaskError("positions of " + quoted(name) + " outside the number's range");
  auto content = integer_content(value, positions, is_signed);
  if (!content)
    throw MaskError(std::to_string(value) + " does not fit into " + quoted(name));
  begin_record(kIntegerFieldKind, row, col);
  put_name(name);
  bytes_.push_back(static_cast<uint8_t>(positions));
  put_bytes(*content);
  bytes_.push_back(flags);
  check_size();
  return *this;
}

MaskBuilder& MaskBuilder::decimal_field(int row, int col, std::string_view name,
                                        int integer_positions, int decimal_places,
                                        uint8_t flags, char separator) {
  bool is_signed = (flags & num_flag::kSigned) != 0;
  if (integer_positions < 1 || integer_positions > kMaxIntegerPositions)
    throw MaskError("integer positions of " + quoted(name) + " outside 1..18");
  if (decimal_places < 0 || decimal_places > kMaxDecimalPlaces)
    throw MaskError("decimal places of " + quoted(name) + " outside 0..15");
  auto integer_part = integer_content(0, integer_positions, is_signed);
  if (!integer_part) throw MaskError("no room for zero in " + quoted(name));
  begin_record(kDecimalFieldKind, row, col);
  put_name(name);
  bytes_.push_back(static_cast<uint8_t>(separator));
  bytes_.push_back(static_cast<uint8_t>(integer_positions));
  bytes_.push_back(static_cast<uint8_t>(decimal_places));
  // No content length is stored; it follows from the two counts before it: 6 and 2 give 6 + 1 + 2
  // = 9 characters.
  put_bytes(*integer_part + separator + std::string(static_cast<std::size_t>(decimal_places), '0'));
  bytes_.push_back(flags);
  check_size();
  return *this;
}

MaskBuilder& MaskBuilder::check_box(int row, int col, std::string_view name, bool selected) {
  begin_record(kCheckBoxKind, row, col);
  put_name(name);
  bytes_.push_back(kCheckBox);
  bytes_.push_back(selected ? kSelected : kNotSelected);
  check_size();
  return *this;
}

// Same record kind as a check box; the byte after the name tells them apart.
MaskBuilder& MaskBuilder::radio_button(int row, int col, std::string_view name, bool selected) {
  begin_record(kCheckBoxKind, row, col);
  put_name(name);
  bytes_.push_back(kRadioButton);
  bytes_.push_back(selected ? kSelected : kNotSelected);
  check_size();
  return *this;
}

MaskBuilder& MaskBuilder::button(int row, int col, std::string_view name, std::string_view label,
                                 uint8_t frame_style) {
  std::string l = mask_text(label);
  if (l.size() > kMaxContent)
    throw MaskError("label of " + quoted(name) + " longer than 255");
  begin_record(kButtonKind, row, col);
  put_name(name);
  bytes_.push_back(static_cast<uint8_t>(l.size()));
  put_bytes(l);
  bytes_.push_back(frame_style);
  check_size();
  return *this;
}

// The marker counts towards the size limit. The explicit move is needed because returning a member
// would otherwise copy it.
std::vector<uint8_t> MaskBuilder::end() {
  check_open();
  bytes_.push_back(kEndMarker);
  check_size();
  ended_ = true;
  return std::move(bytes_);
}

// A cell is three bytes here but one after mask_text(), so 80 cells count as 80 in text(), not
// 240. Zero or fewer cells give an empty string, which text() refuses.
std::string horizontal_rule(int cells) {
  std::string line;
  for (int i = 0; i < cells; ++i) line += "─";
  return line;
}

// Comparing padded names makes "AB" and "AB " the same mask, so adding the second throws.
void MaskCatalogue::add(std::string_view name, std::vector<uint8_t> image) {
  if (name.empty() || name.size() > kNameLength)
    throw MaskError("mask name " + quoted(name) + " not 1..12 characters");
  std::string padded(name);
  padded.resize(kNameLength, ' ');
  for (const Entry& e : entries_)
    if (e.padded_name == padded) throw MaskError("mask " + quoted(name) + " added twice");
  entries_.push_back({std::move(padded), std::string(name), std::move(image)});
}

// Reuses the other overload's name checks with an empty image, which find() takes as not built
// yet, then sets the function on the entry just appended.
void MaskCatalogue::add(std::string_view name, std::vector<uint8_t> (*make)()) {
  add(name, std::vector<uint8_t>{});
  entries_.back().make = make;
}

std::optional<std::span<const uint8_t>> MaskCatalogue::find(std::string_view name) const {
  // resize() would cut a longer name to 12 characters, which could then match another mask.
  if (name.size() > kNameLength) return std::nullopt;
  std::string padded(name);
  padded.resize(kNameLength, ' ');
  for (const Entry& e : entries_)
    if (e.padded_name == padded) {
      // Builds once and keeps the result, hence the mutable image. If make throws, the image stays
      // empty and the next look-up tries again. The span points at the entry's own buffer, which
      // stays put when a later add() moves the entries.
      if (e.make && e.image.empty()) e.image = e.make();
      return std::span<const uint8_t>(e.image);
    }
  return std::nullopt;
}

std::vector<std::string_view> MaskCatalogue::names() const {
  std::vector<std::string_view> out;
  out.reserve(entries_.size());
  for (const Entry& e : entries_) out.push_back(e.name);
  return out;
}

}  // namespace fd
