// The decoding of each kind of record, inline: the drawing walk decodes
// every record of a mask, and a call per record cost as much as drawing it.
// Included by mask.h only.
#pragma once

namespace fd {

namespace decode_detail {

// Every field back to its default, field by field: assigning a whole blank
// record compiles to a block fill or a call, which costs more than the
// decoding itself on a mask of many small records.
inline void clear(Record& r) {
  r.kind = RecordKind::End;
  r.kind_byte = 0x20;
  r.attr = r.box_flags = r.numeric_flags = r.frame_style = 0;
  r.separator = ',';
  r.check_kind = kCheckBox;
  r.frame = {};
  r.row = r.col = r.height = r.width = r.int_positions = r.decimals = 0;
  r.offset = r.name_at = r.name_len = r.content_at = r.content_len = r.display_len = r.state_at = 0;
  r.length = 1;
}

// Bounds-checked reads: every access asks first whether the bytes exist.
struct Reader {
  std::span<const uint8_t> m;
  bool has(std::size_t at, std::size_t n) const { return at <= m.size() && n <= m.size() - at; }
};

// The part every record shares: the kind byte. `fixed` is the length of the
// record's fixed part, asked for in one check.
inline bool begin(const Reader& r, std::size_t offset, RecordKind kind, Record& rec, bool fresh, std::size_t fixed) {
  if (fresh) clear(rec);
  rec.offset = offset;
  rec.kind = kind;
  rec.kind_byte = static_cast<uint8_t>(kind);
  return r.has(offset, fixed);
}

// Row, column and name of a field, check box or button; answers the offset
// after the name, where `extra` more bytes must follow.
inline bool named(const Reader& r, std::size_t offset, RecordKind kind, Record& rec, bool fresh, std::size_t& after,
                  std::size_t extra) {
  if (!begin(r, offset, kind, rec, fresh, 4)) return false;
  rec.row = r.m[offset + 1];
  rec.col = r.m[offset + 2];
  rec.name_len = std::size_t{r.m[offset + 3]} + 1;
  rec.name_at = offset + 4;
  after = rec.name_at + rec.name_len;
  return r.has(rec.name_at, rec.name_len + extra);
}

// Text fields, integer fields and buttons: a content length, the content and
// for the latter two one more byte.
inline bool counted(const Reader& r, std::size_t offset, RecordKind kind, Record& rec, bool fresh, std::size_t trailer) {
  std::size_t q;
  if (!named(r, offset, kind, rec, fresh, q, 1)) return false;
  rec.content_len = r.m[q];
  rec.content_at = q + 1;
  if (!r.has(rec.content_at, rec.content_len + trailer)) return false;
  rec.length = rec.content_at + rec.content_len + trailer - offset;
  return true;
}

}  // namespace decode_detail

template <>
inline bool decode_as<RecordKind::End>(std::span<const uint8_t> mask, std::size_t offset, Record& rec, bool fresh) {
  return decode_detail::begin(decode_detail::Reader{mask}, offset, RecordKind::End, rec, fresh, 1);
}

template <>
inline bool decode_as<RecordKind::Colour>(std::span<const uint8_t> mask, std::size_t offset, Record& rec, bool fresh) {
  decode_detail::Reader r{mask};
  if (!decode_detail::begin(r, offset, RecordKind::Colour, rec, fresh, 2)) return false;
  rec.attr = mask[offset + 1];
  rec.length = 2;
  return true;
}

template <>
inline bool decode_as<RecordKind::Box>(std::span<const uint8_t> mask, std::size_t offset, Record& rec, bool fresh) {
  decode_detail::Reader r{mask};
  if (!decode_detail::begin(r, offset, RecordKind::Box, rec, fresh, 14)) return false;
  const uint8_t* b = mask.data() + offset + 1;
  rec.row = b[0];
  rec.col = b[1];
  rec.height = b[2];
  rec.width = b[3];
  for (int i = 0; i < 8; ++i) rec.frame[i] = b[4 + i];
  rec.box_flags = b[12];
  rec.length = 14;
  return true;
}

template <>
inline bool decode_as<RecordKind::Text>(std::span<const uint8_t> mask, std::size_t offset, Record& rec, bool fresh) {
  decode_detail::Reader r{mask};
  if (!decode_detail::begin(r, offset, RecordKind::Text, rec, fresh, 4)) return false;
  rec.row = mask[offset + 1];
  rec.col = mask[offset + 2];
  rec.content_len = std::size_t{mask[offset + 3]} + 1;
  rec.content_at = offset + 4;
  rec.length = 4 + rec.content_len;
  return r.has(rec.content_at, rec.content_len);
}

template <>
inline bool decode_as<RecordKind::TextField>(std::span<const uint8_t> mask, std::size_t offset, Record& rec, bool fresh) {
  return decode_detail::counted(decode_detail::Reader{mask}, offset, RecordKind::TextField, rec, fresh, 0);
}

template <>
inline bool decode_as<RecordKind::IntField>(std::span<const uint8_t> mask, std::size_t offset, Record& rec, bool fresh) {
  if (!decode_detail::counted(decode_detail::Reader{mask}, offset, RecordKind::IntField, rec, fresh, 1)) return false;
  rec.numeric_flags = mask[rec.content_at + rec.content_len];
  rec.separator = ',';  // an integer field groups as if its separator were ","
  rec.decimals = 0;
  rec.int_positions = static_cast<int>(rec.content_len);
  rec.display_len = rec.content_len;
  return true;
}

template <>
inline bool decode_as<RecordKind::Button>(std::span<const uint8_t> mask, std::size_t offset, Record& rec, bool fresh) {
  if (!decode_detail::counted(decode_detail::Reader{mask}, offset, RecordKind::Button, rec, fresh, 1)) return false;
  rec.frame_style = mask[rec.content_at + rec.content_len];
  return true;
}

template <>
inline bool decode_as<RecordKind::DecField>(std::span<const uint8_t> mask, std::size_t offset, Record& rec, bool fresh) {
  decode_detail::Reader r{mask};
  std::size_t q;
  if (!decode_detail::named(r, offset, RecordKind::DecField, rec, fresh, q, 3)) return false;
  rec.separator = mask[q];
  rec.int_positions = mask[q + 1];
  rec.decimals = mask[q + 2];
  rec.content_at = q + 3;
  rec.content_len = static_cast<std::size_t>(rec.int_positions) + 1 + static_cast<std::size_t>(rec.decimals);
  rec.display_len = rec.content_len;
  if (!r.has(rec.content_at, rec.content_len + 1)) return false;
  rec.numeric_flags = mask[rec.content_at + rec.content_len];
  rec.length = rec.content_at + rec.content_len + 1 - offset;
  return true;
}

template <>
inline bool decode_as<RecordKind::Check>(std::span<const uint8_t> mask, std::size_t offset, Record& rec, bool fresh) {
  decode_detail::Reader r{mask};
  std::size_t q;
  if (!decode_detail::named(r, offset, RecordKind::Check, rec, fresh, q, 2)) return false;
  rec.content_at = q;
  rec.content_len = 3;
  rec.check_kind = mask[q];
  rec.state_at = q + 1;
  rec.length = q + 2 - offset;
  return true;
}


}  // namespace fd
