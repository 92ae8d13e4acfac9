// Decoding masks: the header and every record kind, in one walker that all
// entries share. A mask is the caller's data, so the walker never reads
// outside the buffer: a record running past its end, a buffer without an end
// marker and an unknown kind byte are all reported as an invalid record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace fd {

constexpr std::size_t kMaxMaskBytes = 4096;  // a mask buffer never holds more
constexpr std::size_t kHeaderBytes = 12;
// Offset (from 0) of the first record; the library's own numbering of mask
// positions counts from 1, so this is position 13.
constexpr std::size_t kFirstRecord = kHeaderBytes;

enum class RecordKind : uint8_t {
  Colour = 0x46,     // "F"
  Box = 0x42,        // "B"
  Text = 0x30,       // "0"
  TextField = 0x31,  // "1"
  IntField = 0x32,   // "2"
  DecField = 0x33,   // "3"
  Check = 0x39,      // "9"
  Button = 0x54,     // "T"
  End = 0x20,        // " "
};

// Box flags (window flags in the header).
namespace box_flag {
constexpr uint8_t kSunken = 0x80;
constexpr uint8_t kFilled = 0x40;
constexpr uint8_t kShadowVariant = 0x10;
constexpr uint8_t kTransparentShadow = 0x08;
constexpr uint8_t k3D = 0x01;
}  // namespace box_flag

// Numeric flags of integer and decimal fields.
namespace num_flag {
constexpr uint8_t kLeftAligned = 0x80;
constexpr uint8_t kGrouped = 0x40;
constexpr uint8_t kBlankWhenZero = 0x10;
constexpr uint8_t kShowSign = 0x04;
constexpr uint8_t kSigned = 0x01;
}  // namespace num_flag

// Check box record kinds and states.
constexpr uint8_t kCheckBox = 0x00;
constexpr uint8_t kRadioButton = 0x01;
constexpr uint8_t kSelected = 'J';
constexpr uint8_t kNotSelected = 'N';

// Top-left, top-right, bottom-left, bottom-right, top, bottom, left, right.
using FrameChars = std::array<uint8_t, 8>;
constexpr FrameChars kSingleFrame = {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xC4, 0xB3, 0xB3};
constexpr FrameChars kDoubleFrame = {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xCD, 0xBA, 0xBA};

struct MaskHeader {
  int rows = 0;  // of the window, 1..25
  int cols = 0;  // 1..80
  uint8_t flags = 0;
  uint8_t attr = 0;
  FrameChars frame{};
};

// One decoded record. All offsets count from 0 into the mask buffer; rows
// and columns are the record's own, counted from 1 relative to the window.
struct Record {
  RecordKind kind = RecordKind::End;
  uint8_t kind_byte = 0x20;
  uint8_t attr = 0;                 // colour record
  uint8_t box_flags = 0;            // box
  uint8_t separator = ',';          // decimal field
  uint8_t numeric_flags = 0;        // integer and decimal fields: the byte directly after the content
  uint8_t check_kind = kCheckBox;   // check box / radio button
  uint8_t frame_style = 0;          // button
  FrameChars frame{};               // box (a button's frame: see button_frame())

  int row = 0, col = 0;       // not for colour records and the end marker
  int height = 0, width = 0;  // box
  // Integer and decimal fields. int_positions is the content length of an
  // integer field; display_len is the content length of either kind.
  int int_positions = 0, decimals = 0;

  std::size_t offset = 0;  // of the kind byte
  std::size_t length = 1;  // total bytes of the record
  // Name of a field, check box or button.
  std::size_t name_at = 0, name_len = 0;
  // Content: the text of a text record, the value of a text or numeric field
  // (decimal fields: integer part, separator and decimals), the label of a
  // button. For a check box content_at is its kind byte and content_len 3
  // (the cells it occupies).
  std::size_t content_at = 0, content_len = 0;
  std::size_t display_len = 0;
  std::size_t state_at = 0;  // check box / radio button

  bool is_object() const {
    return kind == RecordKind::TextField || kind == RecordKind::IntField || kind == RecordKind::DecField ||
           kind == RecordKind::Check || kind == RecordKind::Button;
  }
  bool is_numeric() const { return kind == RecordKind::IntField || kind == RecordKind::DecField; }
  // Position of the record's last byte.
  std::size_t last_byte() const { return offset + length - 1; }
};

// The usable part of a caller's buffer: at most kMaxMaskBytes.
inline std::span<const uint8_t> mask_extent(std::span<const uint8_t> mask) {
  return mask.first(mask.size() < kMaxMaskBytes ? mask.size() : kMaxMaskBytes);
}

// nullopt when the buffer is shorter than a header.
std::optional<MaskHeader> read_header(std::span<const uint8_t> mask);

enum class DecodeResult {
  Ok,
  Invalid,  // unknown kind byte, a record running past the buffer, or no record at all there
};

// Decodes the record whose kind byte is at `offset`. On Invalid `out` holds
// nothing meaningful.
DecodeResult decode_record(std::span<const uint8_t> mask, std::size_t offset, Record& out);
// The same for a record known to be of kind K (the byte at `offset` is not
// looked at); `mask` must already be cut to mask_extent(). For loops that
// dispatch on the kind byte themselves. Without `fresh`, fields that kind K
// does not use keep what an earlier record left in them (a walk that only
// draws saves clearing them).
template <RecordKind K>
bool decode_as(std::span<const uint8_t> mask, std::size_t offset, Record& out, bool fresh = true);

// Walks records from `start` on. next() gives each record in turn, the end
// marker included (as RecordKind::End), and then stops; an invalid record
// stops the walk with invalid() set and position() on that record.
class MaskWalker {
 public:
  explicit MaskWalker(std::span<const uint8_t> mask, std::size_t start = kFirstRecord)
      : mask_(mask_extent(mask)), pos_(start) {}

  // false at the end (after the end marker was given) or on an invalid record.
  bool next(Record& rec);
  bool invalid() const { return invalid_; }
  bool ended() const { return ended_; }
  // Offset of the record next() reads next (of the invalid record after a failure).
  std::size_t position() const { return pos_; }

 private:
  std::span<const uint8_t> mask_;
  std::size_t pos_;
  bool invalid_ = false;
  bool ended_ = false;
};

// The frame a button is drawn with and its box flags (3D edges and filled
// always on; the sunken bit is decided by the caller).
const FrameChars& button_frame(const Record& button);
uint8_t button_flags(const Record& button);

}  // namespace fd

#include "formlib/mask_decode.h"
