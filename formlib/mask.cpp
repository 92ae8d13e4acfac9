#include "formlib/mask.h"

namespace fd {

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

namespace {

// Bounds-checked reads: every access asks first whether the bytes exist.
struct Reader {
  std::span<const uint8_t> m;
  bool has(std::size_t at, std::size_t n) const { return at <= m.size() && n <= m.size() - at; }
};

}  // namespace

DecodeResult decode_record(std::span<const uint8_t> mask, std::size_t offset, Record& out) {
  Reader r{mask_extent(mask)};
  if (!r.has(offset, 1)) return DecodeResult::Invalid;
  const auto& m = r.m;
  static const Record kBlank;
  Record& rec = out;
  rec = kBlank;
  rec.offset = offset;
  rec.kind_byte = m[offset];
  rec.kind = static_cast<RecordKind>(rec.kind_byte);
  std::size_t p = offset + 1;

  switch (rec.kind) {
    case RecordKind::End:
      rec.length = 1;
      break;
    case RecordKind::Colour:
      if (!r.has(p, 1)) return DecodeResult::Invalid;
      rec.attr = m[p];
      rec.length = 2;
      break;
    case RecordKind::Box:
      if (!r.has(p, 13)) return DecodeResult::Invalid;
      rec.row = m[p];
      rec.col = m[p + 1];
      rec.height = m[p + 2];
      rec.width = m[p + 3];
      for (int i = 0; i < 8; ++i) rec.frame[i] = m[p + 4 + i];
      rec.box_flags = m[p + 12];
      rec.length = 14;
      break;
    case RecordKind::Text: {
      if (!r.has(p, 3)) return DecodeResult::Invalid;
      rec.row = m[p];
      rec.col = m[p + 1];
      rec.content_len = std::size_t{m[p + 2]} + 1;
      rec.content_at = p + 3;
      if (!r.has(rec.content_at, rec.content_len)) return DecodeResult::Invalid;
      rec.length = 4 + rec.content_len;
      break;
    }
    case RecordKind::TextField:
    case RecordKind::IntField:
    case RecordKind::DecField:
    case RecordKind::Check:
    case RecordKind::Button: {
      if (!r.has(p, 3)) return DecodeResult::Invalid;
      rec.row = m[p];
      rec.col = m[p + 1];
      rec.name_len = std::size_t{m[p + 2]} + 1;
      rec.name_at = p + 3;
      std::size_t q = rec.name_at + rec.name_len;  // first byte after the name
      if (!r.has(rec.name_at, rec.name_len)) return DecodeResult::Invalid;
      switch (rec.kind) {
        case RecordKind::TextField:
        case RecordKind::IntField:
        case RecordKind::Button: {
          if (!r.has(q, 1)) return DecodeResult::Invalid;
          rec.content_len = m[q];
          rec.content_at = q + 1;
          std::size_t trailer = rec.kind == RecordKind::TextField ? 0 : 1;
          if (!r.has(rec.content_at, rec.content_len + trailer)) return DecodeResult::Invalid;
          if (rec.kind == RecordKind::IntField) {
            rec.numeric_flags = m[rec.content_at + rec.content_len];
            rec.int_positions = static_cast<int>(rec.content_len);
            rec.display_len = rec.content_len;
          } else if (rec.kind == RecordKind::Button) {
            rec.frame_style = m[rec.content_at + rec.content_len];
          }
          rec.length = rec.content_at + rec.content_len + trailer - offset;
          break;
        }
        case RecordKind::DecField: {
          if (!r.has(q, 3)) return DecodeResult::Invalid;
          rec.separator = m[q];
          rec.int_positions = m[q + 1];
          rec.decimals = m[q + 2];
          rec.content_at = q + 3;
          rec.content_len = static_cast<std::size_t>(rec.int_positions) + 1 + static_cast<std::size_t>(rec.decimals);
          rec.display_len = rec.content_len;
          if (!r.has(rec.content_at, rec.content_len + 1)) return DecodeResult::Invalid;
          rec.numeric_flags = m[rec.content_at + rec.content_len];
          rec.length = rec.content_at + rec.content_len + 1 - offset;
          break;
        }
        default: {  // check box
          if (!r.has(q, 2)) return DecodeResult::Invalid;
          rec.content_at = q;
          rec.content_len = 3;
          rec.check_kind = m[q];
          rec.state_at = q + 1;
          rec.length = q + 2 - offset;
          break;
        }
      }
      break;
    }
    default:
      return DecodeResult::Invalid;
  }
  return DecodeResult::Ok;
}

bool MaskWalker::next(Record& rec) {
  if (ended_ || invalid_) return false;
  if (decode_record(mask_, pos_, rec) != DecodeResult::Ok) {
    invalid_ = true;
    return false;
  }
  if (rec.kind == RecordKind::End)
    ended_ = true;
  else
    pos_ += rec.length;
  return true;
}

const FrameChars& button_frame(const Record& button) {
  return button.frame_style == 0x01 ? kDoubleFrame : kSingleFrame;
}

uint8_t button_flags(const Record& button) {
  return static_cast<uint8_t>((button.frame_style | box_flag::k3D | box_flag::kFilled) & ~box_flag::kSunken);
}

}  // namespace fd
