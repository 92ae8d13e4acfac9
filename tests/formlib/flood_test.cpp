// Random keys into every kind of field: the entry never writes outside the
// field, neither in the mask nor on the screen, always ends, and leaves a
// numeric field holding a number in its written form.
#include <gtest/gtest.h>

#include <random>

#include "tests/formlib/entry_rig.h"

namespace fd::test {
namespace {

constexpr uint8_t kColour = 0x30;

struct FloodField {
  const char* name;
  int row, col, width;  // cells on the screen
};

Bytes flood_mask() {
  Bytes b;
  b.header(25, 80, 0x40, 0x17).colour(0x70).text(1, 1, "Random keys").colour(kColour);
  b.field(3, 5, "T", "Name of the payee   ");
  b.integer(5, 5, "S", "  -42", num_flag::kSigned);
  b.decimal(7, 5, "A", ',', 6, 2, "  1234,50", num_flag::kGrouped);
  b.decimal(9, 5, "L", ',', 5, 3, "   -7,125", num_flag::kSigned | num_flag::kLeftAligned | num_flag::kGrouped);
  b.integer(11, 5, "D", " 0", num_flag::kBlankWhenZero);
  b.check(13, 5, "C", kCheckBox, 'N');
  b.check(15, 5, "R1", kRadioButton, 'J').check(16, 5, "R2", kRadioButton, 'N');
  b.field(24, 70, "W", "wraps past the last column  ");
  return b;
}

const FloodField kFields[] = {
    {"T", 3, 5, 20}, {"S", 5, 5, 5}, {"A", 7, 5, 10}, {"L", 9, 5, 10}, {"D", 11, 5, 2}, {"C", 13, 5, 3},
    {"R1", 15, 5, 3}, {"W", 24, 70, 28},
};

// A key of every sort: printable, control, extended and grey keys, with and
// without Shift, Ctrl and Alt.
pc::Key random_key(std::mt19937& rng) {
  static constexpr uint8_t kScans[] = {0x47, 0x48, 0x49, 0x4B, 0x4D, 0x4F, 0x50, 0x51, 0x52, 0x53,
                                       0x73, 0x74, 0x75, 0x76, 0x77, 0x84, 0x92, 0x3B, 0x2D, 0x0F};
  static constexpr uint8_t kShifts[] = {0, 0, 0, pc::shift::kLeftShift, pc::shift::kRightShift, pc::shift::kCtrl,
                                        pc::shift::kAlt};
  pc::Key k;
  k.shift = kShifts[rng() % std::size(kShifts)];
  switch (rng() % 8) {
    case 0: case 1: case 2:  // digits, signs and separators are what numeric fields take
      k.ch = static_cast<uint8_t>("0123456789+-,.  "[rng() % 16]);
      break;
    case 3:
      k.ch = static_cast<uint8_t>(32 + rng() % 224);
      break;
    case 4:
      k.ch = static_cast<uint8_t>(rng() % 32);
      if (k.ch == 0) k.ch = 127;
      break;
    case 5: case 6:
      k.ch = rng() % 4 == 0 ? 0xE0 : 0;
      k.scan = kScans[rng() % std::size(kScans)];
      break;
    default:
      k.ch = 0;
      k.scan = static_cast<uint8_t>(rng() % 256);
      break;
  }
  if (k.scan == 0 && k.ch != 0) k.scan = pc::scan_code_for(k.ch);
  return k;
}

// The written form of a number in L positions: blanks, "-" only in a signed
// field, then digits without leading zeros (zero as "0").
bool written_number(std::string_view s, bool is_signed) {
  std::size_t i = s.find_first_not_of(' ');
  if (i == std::string_view::npos) return false;
  bool negative = s[i] == '-';
  if (negative) {
    if (!is_signed) return false;
    ++i;
  }
  std::string_view digits = s.substr(i);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return false;
  if (digits.size() > 1 && digits[0] == '0') return false;
  if (negative && digits == "0") return false;
  return !(is_signed && digits.size() > s.size() - 1);
}

bool valid_content(const FloodField& f, std::string_view c) {
  switch (f.name[0]) {
    case 'S': return written_number(c, true);
    case 'D': return written_number(c, false);
    case 'A': return c.size() == 9 && written_number(c.substr(0, 6), false) && c[6] == ',' &&
                     c.substr(7).find_first_not_of("0123456789") == std::string_view::npos;
    case 'L': return c.size() == 9 && written_number(c.substr(0, 5), true) && c[5] == ',' &&
                     c.substr(6).find_first_not_of("0123456789") == std::string_view::npos;
    case 'C': case 'R': return c == "J" || c == "N";
    default: return true;  // a text field takes any character
  }
}

class Flood : public ::testing::TestWithParam<FloodField> {};

TEST_P(Flood, StaysInsideTheField) {
  const FloodField& f = GetParam();
  Rig rig;
  rig.show(flood_mask());
  std::mt19937 rng(19941224);
  for (int i = 0; i < 10000; ++i) rig.host.key(random_key(rng));

  const std::vector<uint8_t> mask_before = rig.mask;
  auto screen_cell = [&](int cell) {
    return std::pair(rig.char_at((cell - 1) / 80 + 1, (cell - 1) % 80 + 1),
                     rig.attr_at((cell - 1) / 80 + 1, (cell - 1) % 80 + 1));
  };
  std::vector<std::pair<uint8_t, uint8_t>> screen_before;
  for (int cell = 1; cell <= 2000; ++cell) screen_before.push_back(screen_cell(cell));
  const bool radio = f.name[0] == 'R';
  // The cells the field owns; a radio button shares them with its group.
  std::vector<FloodField> areas{f};
  if (radio) areas = {{"R1", 15, 5, 3}, {"R2", 16, 5, 3}};
  auto own_cell = [&](int cell) {
    for (const FloodField& a : areas) {
      int first = (a.row - 1) * 80 + a.col;
      if (cell >= first && cell < first + a.width) return true;
    }
    return false;
  };
  // The bytes the field owns in the mask.
  std::vector<bool> own_byte(rig.mask.size(), false);
  {
    MaskWalker w(rig.mask);
    Record r;
    while (w.next(r)) {
      if (!r.is_object()) continue;
      std::string_view name(reinterpret_cast<const char*>(&rig.mask[r.name_at]), r.name_len);
      if (name != f.name && !(radio && name[0] == 'R')) continue;
      if (r.kind == RecordKind::Check) own_byte[r.state_at] = true;
      else
        for (std::size_t i = 0; i < r.content_len; ++i) own_byte[r.content_at + i] = true;
    }
  }

  int cursor = 0, entries = 0;
  while (!rig.host.script_empty() || rig.machine.input_pending() || rig.machine.keyboard().has_key()) {
    ASSERT_LT(++entries, 10002) << "an entry ended without reading a key";
    EntryResult r = rig.entry(f.name, cursor, "0005");
    ASSERT_TRUE(r.status == "00" || r.status == "09") << r.status;
    cursor = r.cursor;
    ASSERT_TRUE(valid_content(f, rig.content(f.name))) << "«" << rig.content(f.name) << "»";
    for (std::size_t i = 0; i < rig.mask.size(); ++i) {
      if (!own_byte[i]) {
        ASSERT_EQ(rig.mask[i], mask_before[i]) << "mask byte " << i;
      }
    }
    for (int cell = 1; cell <= 2000; ++cell) {
      if (own_cell(cell)) {
        ASSERT_EQ(screen_cell(cell).second, kColour) << "cell " << cell;
      } else {
        ASSERT_EQ(screen_cell(cell), screen_before[cell - 1]) << "cell " << cell;
      }
    }
  }
  EXPECT_GT(entries, 1);
}

INSTANTIATE_TEST_SUITE_P(Entry, Flood, ::testing::ValuesIn(kFields),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fd::test
