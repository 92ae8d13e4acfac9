#include "formlib/mask.h"

namespace fd {

// Takes the first 12 bytes: rows, columns, flags, attribute and eight frame characters. The values
// are passed on without a range check, so a caller has to test rows and columns itself, as
// fdtestposition does through window_fits.
std::optional<MaskHeader> read_header(std::span<const uint8_t> mask) {
  mask = mask_extent(mask);
  if (mask.size() < kHeaderBytes) return std::nullopt;
  MaskHeader h;
  h.rows = mask[0];
  h.cols = mask[1];
  h.flags = mask[2];
  h.attr = mask[3];
  for (int i = 0; i < 8; ++i) h.frame[i] = mask[4 + i];
  return h;
}

DecodeResult decode_record(std::span<const uint8_t> mask, std::size_t offset, Record& out) {
  mask = mask_extent(mask);
  // Also covers an empty buffer. Here, and for an unknown kind byte, out keeps what it held
  // before.
  if (offset >= mask.size()) return DecodeResult::Invalid;
  bool ok = false;
  // An unknown kind byte matches no case, so ok stays false and the record is Invalid.
  switch (static_cast<RecordKind>(mask[offset])) {
    case RecordKind::End: ok = decode_as<RecordKind::End>(mask, offset, out, true); break;
    case RecordKind::Colour: ok = decode_as<RecordKind::Colour>(mask, offset, out, true); break;
    case RecordKind::Box: ok = decode_as<RecordKind::Box>(mask, offset, out, true); break;
    case RecordKind::Text: ok = decode_as<RecordKind::Text>(mask, offset, out, true); break;
    case RecordKind::TextField: ok = decode_as<RecordKind::TextField>(mask, offset, out, true); break;
    case RecordKind::IntField: ok = decode_as<RecordKind::IntField>(mask, offset, out, true); break;
    case RecordKind::DecField: ok = decode_as<RecordKind::DecField>(mask, offset, out, true); break;
    case RecordKind::Check: ok = decode_as<RecordKind::Check>(mask, offset, out, true); break;
    case RecordKind::Button: ok = decode_as<RecordKind::Button>(mask, offset, out, true); break;
  }
  return ok ? DecodeResult::Ok : DecodeResult::Invalid;
}

bool MaskWalker::next(Record& rec) {
  if (ended_ || invalid_) return false;
  if (decode_record(mask_, pos_, rec) != DecodeResult::Ok) {
    invalid_ = true;
    return false;
  }
  // The position stays on the end marker. Every other record is at least 2 bytes long, so the walk
  // moves forward each time and must come to an end.
  if (rec.kind == RecordKind::End)
    ended_ = true;
  else
    pos_ += rec.length;
  return true;
}

const FrameChars& button_frame(const Record& button) {
  // Only the exact value 0x01 selects the double frame; any other style byte gives the single one.
  // The reference is to a constant, so it does not depend on the record.
  return button.frame_style == 0x01 ? kDoubleFrame : kSingleFrame;
}

uint8_t button_flags(const Record& button) {
  // The style byte also supplies flag bits: 0x00 becomes 0x41, and 0x90 becomes 0x51, as the
  // sunken bit 0x80 is cleared last.
  return static_cast<uint8_t>((button.frame_style | box_flag::k3D | box_flag::kFilled) & ~box_flag::kSunken);
}

}  // namespace fd
