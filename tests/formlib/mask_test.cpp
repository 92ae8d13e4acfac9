/*
 * Runs MaskWalker over hand-built masks and compares the records it yields with the bytes that
 * went in. walk() gathers records until the end marker or the first bad record, then reports
 * whether the walk failed. The decoding tests check offsets, lengths and button frames. The others
 * use unknown kinds, cut masks, lengths that point past the buffer and buffers longer than the
 * mask, and check that the walker stops in the right place.
 */
#include <gtest/gtest.h>

#include <vector>

#include "formlib/mask.h"
#include "mask_bytes.h"

namespace fd {
namespace {

using test::Bytes;

// The end marker is returned as a record too, so a valid mask gives one more than the records
// before it. The loop stops in the same way at the end and on a bad record; invalid() tells the
// two apart.
std::vector<Record> walk(std::span<const uint8_t> mask, bool* invalid = nullptr) {
  std::vector<Record> out;
  MaskWalker w(mask);
  Record r;
  while (w.next(r)) out.push_back(r);
  if (invalid) *invalid = w.invalid();
  return out;
}

TEST(MaskWalker, DecodesEveryRecordKind) {
  Bytes m;
  m.header(25, 80, 0x46, 0x70, FrameChars{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '})
      .colour(0x70)
      .box(1, 2, 3, 78, 0x41, kDoubleFrame)
      .text(7, 8, "Name:")
      .field(7, 22, "F010", "abc")
      .integer(8, 66, "F030", " 0", 0x10)
      .decimal(20, 22, "F120", ',', 6, 2, "     0,00", 0x40)
      .check(8, 3, "F031", kRadioButton, 'J')
      .button(23, 50, "#ALT-F4", "ALT-X : Ende", 0x00)
      .end();
  auto h = read_header(m.b);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->rows, 25);
  EXPECT_EQ(h->cols, 80);
  EXPECT_EQ(h->flags, 0x46);
  EXPECT_EQ(h->attr, 0x70);

  // Starts as the opposite of the expected value, so the check also fails if walk() leaves it
  // unset.
  bool invalid = true;
  auto recs = walk(m.b, &invalid);
  EXPECT_FALSE(invalid);
  ASSERT_EQ(recs.size(), 9u);

  EXPECT_EQ(recs[0].kind, RecordKind::Colour);
  EXPECT_EQ(recs[0].offset, 12u);
  EXPECT_EQ(recs[0].attr, 0x70);

  const Record& box = recs[1];
  EXPECT_EQ(box.kind, RecordKind::Box);
  // 12 header bytes plus 2 for the colour record. The box itself takes 1 + 4 + 8 + 1 bytes for
  // kind, position and size, frame, and flags.
  EXPECT_EQ(box.offset, 14u);
  EXPECT_EQ(box.length, 14u);
  EXPECT_EQ(box.row, 1);
  EXPECT_EQ(box.col, 2);
  EXPECT_EQ(box.height, 3);
  EXPECT_EQ(box.width, 78);
  EXPECT_EQ(box.frame, kDoubleFrame);
  EXPECT_EQ(box.box_flags, 0x41);

  const Record& text = recs[2];
  EXPECT_EQ(text.length, 9u);
  EXPECT_EQ(text.content_at, text.offset + 4);
  EXPECT_EQ(text.content_len, 5u);

  const Record& tf = recs[3];
  EXPECT_EQ(tf.name_at, tf.offset + 4);
  EXPECT_EQ(tf.name_len, 4u);
  // Four bytes up to the name, four for "F010" and one content length make 9.
  EXPECT_EQ(tf.content_at, tf.offset + 9);
  EXPECT_EQ(tf.content_len, 3u);
  EXPECT_EQ(tf.length, 5u + 4 + 3);

  const Record& in = recs[4];
  EXPECT_EQ(in.content_len, 2u);
  // The mask has no position count for integers; it follows from the content length.
  EXPECT_EQ(in.int_positions, 2);
  EXPECT_EQ(in.numeric_flags, 0x10);
  EXPECT_EQ(in.length, 6u + 4 + 2);

  const Record& dec = recs[5];
  EXPECT_EQ(dec.separator, ',');
  EXPECT_EQ(dec.int_positions, 6);
  EXPECT_EQ(dec.decimals, 2);
  // The name ends at 8, then come the separator and the two counts. The display length is derived
  // from them: 6 + 1 + 2 = 9.
  EXPECT_EQ(dec.content_at, dec.offset + 11);
  EXPECT_EQ(dec.display_len, 9u);
  EXPECT_EQ(dec.numeric_flags, 0x40);
  EXPECT_EQ(dec.length, 9u + 4 + 6 + 2);

  const Record& cb = recs[6];
  EXPECT_EQ(cb.check_kind, kRadioButton);
  // Content starts at the kind byte here, and the state letter is the byte behind it.
  EXPECT_EQ(cb.content_at, cb.offset + 8);
  EXPECT_EQ(cb.state_at, cb.offset + 9);
  EXPECT_EQ(cb.length, 6u + 4);

  const Record& bt = recs[7];
  EXPECT_EQ(bt.name_len, 7u);
  EXPECT_EQ(bt.content_len, 12u);
  EXPECT_EQ(bt.frame_style, 0x00);
  EXPECT_EQ(bt.length, 6u + 7 + 12);
  EXPECT_EQ(button_frame(bt), kSingleFrame);
  EXPECT_EQ(button_flags(bt), 0x41);

  EXPECT_EQ(recs[8].kind, RecordKind::End);
  EXPECT_EQ(recs[8].offset, m.b.size() - 1);
}

TEST(MaskWalker, ButtonStyleOneIsDoubleAndNeverSunken) {
  Bytes m;
  // 0x81 shares its lowest bit with 0x01, so testing that bit alone would wrongly give a double
  // frame.
  m.header(3, 10, 0, 7).button(1, 1, "B", "x", 0x81).end();
  auto recs = walk(m.b);
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_EQ(button_frame(recs[0]), kSingleFrame);  // only exactly 0x01 is double
  EXPECT_EQ(button_flags(recs[0]), 0x41);
  Bytes d;
  d.header(3, 10, 0, 7).button(1, 1, "B", "x", 0x01).end();
  EXPECT_EQ(button_frame(walk(d.b)[0]), kDoubleFrame);
}

TEST(MaskWalker, StopsOnAnUnknownKindAfterTheRecordsBefore) {
  Bytes m;
  m.header(5, 5, 0, 7).colour(0x1F).text(1, 1, "ab").raw("X").end();
  bool invalid = false;
  auto recs = walk(m.b, &invalid);
  EXPECT_TRUE(invalid);
  ASSERT_EQ(recs.size(), 2u);
  // Walks a second time by hand, because walk() does not hand out the walker's position.
  MaskWalker w(m.b);
  Record r;
  while (w.next(r)) {
  }
  EXPECT_EQ(w.position(), m.b.size() - 2);  // stays on the bad record
}

// Every prefix of a valid mask is invalid somewhere (the end marker is the
// last byte), and the walker never reads past the prefix; the sanitizer
// build turns an overread into a failure.
TEST(MaskWalker, EveryTruncationIsInvalidAndStaysInTheBuffer) {
  Bytes m;
  m.header(25, 80, 0x46, 0x70)
      .colour(0x30)
      .box(2, 2, 3, 10, 0x41)
      .text(1, 1, "Text")
      .field(2, 2, "F1", "abcdef")
      .integer(3, 3, "F2", "  12", 0x01)
      .decimal(4, 4, "F3", ',', 3, 2, "  1,50", 0)
      .check(5, 5, "F4", kCheckBox, 'N')
      .button(6, 6, "F5", "OK", 1)
      .end();
  for (std::size_t n = 0; n < m.b.size(); ++n) {
    // The copy is exactly n bytes long, so an overread leaves the allocation. A span over m.b
    // would have readable bytes behind the prefix and hide it.
    std::vector<uint8_t> cut(m.b.begin(), m.b.begin() + n);
    bool invalid = false;
    walk(cut, &invalid);
    // Prefixes shorter than the header are walked as well, but the invalid flag is not required
    // for them.
    EXPECT_TRUE(invalid || n < kHeaderBytes) << "prefix of " << n << " bytes";
  }
  EXPECT_FALSE(read_header(std::vector<uint8_t>(11, 1)));
}

TEST(MaskWalker, LengthsRunningPastTheBufferAreInvalid) {
  struct Case {
    const char* what;
    std::vector<uint8_t> tail;
  };
  // A 0x20 within a record's claimed length is data, not an end marker. The decimal entry claims
  // 18 + 1 + 15 = 34 characters where two bytes are left.
  const Case cases[] = {
      {"text longer than the buffer", {0x30, 1, 1, 200, 'a', 'b', 0x20}},
      {"name longer than the buffer", {0x31, 1, 1, 250, 'F'}},
      {"content longer than the buffer", {0x31, 1, 1, 0, 'F', 255, 'x', 0x20}},
      {"decimal sizes past the buffer", {0x33, 1, 1, 0, 'F', ',', 18, 15, '1', 0x20}},
      {"no end marker", {0x46, 0x07, 0x46, 0x07}},
      {"colour record cut", {0x46}},
      {"box cut", {0x42, 1, 1, 3, 3, 0xDA}},
  };
  for (const Case& c : cases) {
    Bytes m;
    m.header(5, 5, 0, 7);
    m.b.insert(m.b.end(), c.tail.begin(), c.tail.end());
    bool invalid = false;
    walk(m.b, &invalid);
    EXPECT_TRUE(invalid) << c.what;
  }
}

TEST(MaskWalker, NeverLooksBeyondTheLargestMask) {
  // A buffer larger than any mask: the records reaching past 4096 bytes are cut there.
  std::vector<uint8_t> big(kMaxMaskBytes + 100, 0x46);
  for (std::size_t i = 0; i < kHeaderBytes; ++i) big[i] = 1;
  // Two-byte colour records fill offsets 12 to 4096 exactly, and 4106 is again the start of a
  // record. A walker that went on would find this marker and call the mask valid.
  big[kMaxMaskBytes + 10] = 0x20;
  bool invalid = false;
  walk(big, &invalid);
  EXPECT_TRUE(invalid);
}

TEST(MaskWalker, TheSpacePaddedBufferEndsAtTheFirstSpace) {
  Bytes m;
  // The content is 80 blanks, the same byte as the end marker. The walker has to step over them by
  // length and stop at the marker behind the field, before the padding.
  m.header(1, 80, 0, 0x78).field(1, 1, "tmline", std::string(80, ' ')).end();
  auto padded = m.padded();
  bool invalid = true;
  auto recs = walk(padded, &invalid);
  EXPECT_FALSE(invalid);
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_EQ(recs[1].offset, m.b.size() - 1);
}

}  // namespace
}  // namespace fd
