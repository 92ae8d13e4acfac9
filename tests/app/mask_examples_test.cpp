// The transfer screen and the calculator as worked examples of the mask
// format: their bytes as the builder writes them.
#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/masks.h"
#include "calc/masks.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytes(std::initializer_list<int> list) {
  Bytes b;
  for (int v : list) b.push_back(static_cast<uint8_t>(v));
  return b;
}
// Takes the left side by value, so a chain of + builds up one vector. A zero byte must come
// through bytes(), since a literal turned into a string_view ends at its first NUL.
Bytes operator+(Bytes a, std::string_view s) {
  a.insert(a.end(), s.begin(), s.end());
  return a;
}
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Where `needle` occurs in `hay`, or npos.
std::size_t find(std::span<const uint8_t> hay, const Bytes& needle) {
  auto it = std::search(hay.begin(), hay.end(), needle.begin(), needle.end());
  return it == hay.end() ? std::string::npos : static_cast<std::size_t>(it - hay.begin());
}

TEST(MaskBuilder, TransferScreenIsTheWorkedExample) {
  auto m = *app::mask_catalogue().find("ueber");
  const Bytes start = bytes({0x19, 0x50, 0x46, 0x70}) + "        " + bytes({0x46, 0x70}) +
                      bytes({0x42, 0x01, 0x02, 0x03, 0x4E, 0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xCD,
                             0xBA, 0xBA, 0x41});
  // Guards the next line, which would step past the end of a shorter mask.
  ASSERT_GE(m.size(), start.size());
  EXPECT_EQ(Bytes(m.begin(), m.begin() + static_cast<long>(start.size())), start);

  const std::vector<Bytes> listed = {
      bytes({0x30, 0x07, 0x08, 0x04}) + "Name:",
      bytes({0x46, 0x30, 0x31, 0x07, 0x16, 0x03}) + "F010" + bytes({0x34}) + std::string(52, ' '),
      bytes({0x32, 0x08, 0x42, 0x03}) + "F030" + bytes({0x02}) + " 0" + bytes({0x10}),
      bytes({0x33, 0x14, 0x16, 0x03}) + "F120" + bytes({0x2C, 0x06, 0x02}) + "     0,00" +
          bytes({0x40}),
      bytes({0x54, 0x17, 0x32, 0x06}) + "#ALT-F4" + bytes({0x0C}) + "ALT-X : Ende" + bytes({0x00}),
  };
  // Each record must start behind the start of the one before it. The search begins at 0 each
  // time, so a record that also occurs earlier in the mask shows up as out of order.
  std::size_t last = 0;
  for (const Bytes& record : listed) {
    std::size_t at = find(m, record);
    ASSERT_NE(at, std::string::npos) << std::string(record.begin(), record.end());
    EXPECT_GT(at, last) << "records out of order";
    last = at;
  }
  // The last listed record ends in 0x00, so this byte shows that the mask goes on after it.
  EXPECT_EQ(m.back(), 0x20);
}

TEST(MaskBuilder, CalculatorHeaderAndOriginatorCheckBoxAsGiven) {
  auto calc = *calc::mask_catalogue().find("fdrech");
  // Only the first 12 bytes are compared; a change further on does not fail here.
  EXPECT_EQ(Bytes(calc.begin(), calc.begin() + 12),
            bytes({0x12, 0x26, 0x4E, 0x80, 0xDB, 0xDB, 0xDB, 0xDB, 0xDF, 0xDC, 0xDB, 0xDB}));
  auto ueber3 = *app::mask_catalogue().find("ueber3");
  // Any place in the mask will do: this checks that the record is there, not where.
  EXPECT_NE(find(ueber3, bytes({0x39, 0x08, 0x03, 0x03}) + "F030" + bytes({0x00, 0x4A})),
            std::string::npos);
}

}  // namespace
