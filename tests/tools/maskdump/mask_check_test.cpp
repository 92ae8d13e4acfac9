// The mask checker finds what the library would silently misdraw.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formlib/mask_builder.h"
#include "tools/maskdump/mask_listing.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A sound 10 x 40 window: every record below stays inside it.
fd::MaskBuilder window() {
  fd::MaskBuilder b(10, 40, 0x4F, 0x1F, fd::kSingleFrame);
  // Several records end exactly on an edge: the box covers columns 2 to 40, the check box 38 to
  // 40, and the button rows 8 to 10. Moving or widening one of them would break the tests that
  // need a sound mask.
  b.colour(0x1E)
      .box(2, 2, 4, 39, fd::kDoubleFrame, 0x41)
      .text(1, 2, " Titel ")
      .text_field(3, 3, "F010", 36)
      .integer_field(4, 37, "F020", 3, fd::num_flag::kGrouped)  // no separator within 3 positions
      .decimal_field(6, 3, "F030", 6, 2, fd::num_flag::kGrouped)
      .check_box(6, 38, "F040", true)
      .button(8, 27, "#ESC", "ESC:Zurück");
  return b;
}

// One line for each problem, in the form "position: text", so an empty string means that the
// checker found nothing.
std::string problems_of(const Bytes& m) {
  std::string s;
  for (const auto& p : maskdump::check_mask(m)) s += std::to_string(p.position) + ": " + p.text + "\n";
  return s;
}

// The tests that add or spoil something start from this window, so their findings mean something
// only while this one passes.
TEST(MaskCheck, SoundMaskHasNoProblem) {
  EXPECT_EQ(problems_of(window().end()), "");
}

TEST(MaskCheck, FindsRecordsOutsideTheWindow) {
  using Add = std::function<void(fd::MaskBuilder&)>;
  // Each case adds one record that leaves the window by a little. The grouped decimal takes 7
  // digits, a comma, 2 decimals and 2 separators, 12 cells from column 30 to 41; without the
  // separators it would end on column 39 and fit.
  const std::vector<std::pair<const char*, Add>> cases = {
      {"text past the right edge", [](auto& b) { b.text(5, 39, "abc"); }},
      {"text below the window", [](auto& b) { b.text(11, 1, "a"); }},
      {"box too high", [](auto& b) { b.box(8, 1, 4, 10, fd::kSingleFrame, 0); }},
      {"button's lower row", [](auto& b) { b.button(9, 1, "b", "OK"); }},
      {"button's right frame", [](auto& b) { b.button(1, 38, "b", "OK"); }},
      {"check box three cells", [](auto& b) { b.check_box(2, 39, "c", false); }},
      {"grouped decimal separators", [](auto& b) { b.decimal_field(7, 30, "d", 7, 2, fd::num_flag::kGrouped); }},
  };
  for (const auto& [what, add] : cases) {
    // A new window each time, so that a problem from one case cannot satisfy the next.
    fd::MaskBuilder b = window();
    add(b);
    EXPECT_NE(problems_of(b.end()).find("outside the window"), std::string::npos) << what;
  }
}

TEST(MaskCheck, FindsReservedCodesInTexts) {
  for (std::string_view text : {"╬", "a ╔═╦═╗", "±5", "σ"}) {
    fd::MaskBuilder b = window();
    b.text(5, 2, text);
    EXPECT_NE(problems_of(b.end()).find("reserved code"), std::string::npos) << text;
  }
  // A button's label is checked as well as plain text.
  fd::MaskBuilder b = window();
  b.button(8, 2, "b", "╧");
  EXPECT_NE(problems_of(b.end()).find("reserved code"), std::string::npos);
}

TEST(MaskCheck, FindsBrokenRecords) {
  const Bytes sound = window().end();
  // Index of the first match. Without a match it is the size of the mask, and the offsets added
  // below would then point past the end, so the needles must follow the records of window().
  auto at = [&](const Bytes& needle) {
    return static_cast<std::size_t>(std::search(sound.begin(), sound.end(), needle.begin(), needle.end()) -
                                    sound.begin());
  };
  // Skips the four name bytes and the width 3, which leaves the first of three content bytes. The
  // cases below spoil the second with a letter and the last with a blank.
  const std::size_t int_content = at({'F', '0', '2', '0', 3}) + 5;
  // The byte after the name is the kind, 0 here, and the state follows it; the cases below reach
  // the kind as check_state - 1.
  const std::size_t check_state = at({'F', '0', '4', '0', 0}) + 5;
  const std::size_t dec_separator = at({'F', '0', '3', '0', ','}) + 4;
  struct Case {
    const char* what;
    std::function<void(Bytes&)> spoil;
    const char* problem;
  };
  // Positions in the messages count from 1, so m[12] is reported as 13, and 'X' appears as
  // hexadecimal 58. Cutting five bytes takes the end marker and the tail of the last record, the
  // button.
  const std::vector<Case> cases = {
      {"unknown kind", [](Bytes& m) { m[12] = 'X'; }, "13: unknown record kind 58"},
      {"no end marker", [](Bytes& m) { m.pop_back(); }, "no end marker"},
      {"cut inside a record", [](Bytes& m) { m.resize(m.size() - 5); }, "runs past the end"},
      {"bytes after the end", [](Bytes& m) { m.push_back('x'); }, "bytes after the end marker"},
      {"letters in a number", [&](Bytes& m) { m[int_content + 1] = 'x'; }, "is not a number"},
      {"number not right-aligned", [&](Bytes& m) { m[int_content + 2] = ' '; }, "is not a number"},
      {"separator misplaced", [&](Bytes& m) { std::swap(m[dec_separator + 9], m[dec_separator + 10]); },
       "is not integer part, separator, decimals"},
      {"check box state", [&](Bytes& m) { m[check_state] = 'X'; }, "neither J nor N"},
      {"check box kind", [&](Bytes& m) { m[check_state - 1] = 2; }, "neither 00 nor 01"},
      {"window of 26 rows", [](Bytes& m) { m[0] = 26; }, "window rows"},
      {"more than 4096 bytes", [](Bytes& m) { m.resize(4097, ' '); }, "more than 4096"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps the offsets valid, since they were measured in the sound
    // mask.
    Bytes m = sound;
    c.spoil(m);
    EXPECT_NE(problems_of(m).find(c.problem), std::string::npos) << c.what << ":\n" << problems_of(m);
  }
  // Spaces after the end marker are how the adapter pads a mask: no problem.
  Bytes padded = sound;
  // Exactly 4096 bytes still pass; the case above with 4097 marks the other side of the limit.
  padded.resize(4096, ' ');
  EXPECT_EQ(problems_of(padded), "");
}

TEST(MaskCheck, ListingReadsRecordsBack) {
  fd::MaskBuilder b(3, 20, 0x00, 0x07);
  // A field without content is listed with empty quotes, a blank one with its length, and a button
  // that is off as N.
  b.text_field(1, 1, "leer", 0).text_field(2, 1, "blank", 3).radio_button(3, 1, "r", false);
  Bytes m = b.end();
  EXPECT_EQ(maskdump::brief_records(m),
            (std::vector<std::string>{"field 1,1 leer \"\"", "field 2,1 blank 3", "radio 3,1 r N"}));
  // The last byte is the end marker. Once it is overwritten, reading stops there, and its position
  // counted from 1 equals the size.
  m.back() = 'X';
  EXPECT_EQ(maskdump::brief_records(m).back(), "invalid at " + std::to_string(m.size()));
}

}  // namespace
