#include "platform/terminal/input_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/mouse.h"

// Hex escapes would swallow the letters that follow ("\x1bE"), so sequences
// are spelt as ESC "E".
#define ESC "\x1b"

namespace term {
void PrintTo(const Decoded& d, std::ostream* os) {
  char buf[80];
  switch (d.kind) {
    case Decoded::Kind::Key:
      std::snprintf(buf, sizeof buf, "Key(ch=%02X scan=%02X shift=%02X)", d.key.ch, d.key.scan, d.key.shift);
      break;
    case Decoded::Kind::Mouse:
      std::snprintf(buf, sizeof buf, "Mouse(row=%d col=%d buttons=%d)", d.mouse.row, d.mouse.col, d.mouse.buttons);
      break;
    case Decoded::Kind::Bell: std::snprintf(buf, sizeof buf, "Bell"); break;
    case Decoded::Kind::Suspend: std::snprintf(buf, sizeof buf, "Suspend"); break;
  }
  *os << buf;
}
}  // namespace term

namespace {

using term::Decoded;
using term::InputDecoder;
using Events = std::vector<Decoded>;

constexpr uint8_t S = pc::shift::kLeftShift, C = pc::shift::kCtrl, A = pc::shift::kAlt;
constexpr uint8_t L = pc::button::kLeft, R = pc::button::kRight;

Decoded key(uint8_t ch, uint8_t scan, uint8_t shift = 0) {
  return Decoded{Decoded::Kind::Key, pc::Key{ch, scan, shift}, {}};
}
Decoded mouse(int row, int col, uint8_t buttons) {
  return Decoded{Decoded::Kind::Mouse, {}, pc::MouseEvent{row, col, buttons}};
}
const Decoded kBell{Decoded::Kind::Bell, {}, {}};
const Decoded kEsc = key(0x1B, 0x01);

struct Case {
  std::string bytes;
  Events want;
};

// Every table is checked fed at once and fed byte by byte: a terminal may
// split any sequence across reads. A key typed right after each case must
// arrive, so a sequence takes exactly its own bytes.
void check_table(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    InputDecoder whole;
    Events out;
    whole.feed(c.bytes + "z", 0, out);
    Events want = c.want;
    want.push_back(key('z', 0x2C));
    EXPECT_EQ(out, want);

    InputDecoder split;
    Events out2;
    for (char b : c.bytes) split.feed(std::string_view(&b, 1), 0, out2);
    EXPECT_EQ(out2, c.want) << "fed byte by byte";
    EXPECT_FALSE(split.deadline().has_value()) << "left something pending";
  }
}

TEST(InputDecoder, TypedCharactersAndControlKeys) {
  check_table({
      {"a", {key('a', 0x1E)}},
      {"Z", {key('Z', 0x2C, S)}},
      {"7", {key('7', 0x08)}},
      {"!", {key('!', 0x02, S)}},
      {"?", {key('?', 0x35, S)}},
      {"/", {key('/', 0x35)}},
      {" ", {key(' ', 0x39)}},
      {"~", {key('~', 0x29, S)}},
      {"\r", {key(0x0D, 0x1C)}},
      {"\n", {key(0x0D, 0x1C)}},
      {"\t", {key(0x09, 0x0F)}},
      {"\x7f", {key(0x08, 0x0E)}},
      {"\x08", {key(0x7F, 0x0E, C)}},
      {"\x03", {key(0x00, 0x00, C)}},
      {"\x01", {key(0x01, 0x1E, C)}},
      {"\x18", {key(0x18, 0x2D, C)}},
      {"\x1a", {Decoded{Decoded::Kind::Suspend, {}, {}}}},
      {"ab\r", {key('a', 0x1E), key('b', 0x30), key(0x0D, 0x1C)}},
  });
}

// xterm sends the modifier as parameter m (2 Shift, 3 Alt, 5 Ctrl, ...).
// The PC: Shift keeps the code, Ctrl has its own scan codes, Alt its own with
// character 0; Alt wins over Ctrl, Ctrl over Shift.
TEST(InputDecoder, CursorBlockWithModifiers) {
  struct Grey {
    const char* plain;
    const char* prefix;  // before the modifier parameter
    char final;
    uint8_t scan, ctrl, alt;
  };
  const Grey keys[] = {
      {ESC "[H", ESC "[1;", 'H', 0x47, 0x77, 0x97}, {ESC "[A", ESC "[1;", 'A', 0x48, 0x8D, 0x98},
      {ESC "[5~", ESC "[5;", '~', 0x49, 0x84, 0x99}, {ESC "[D", ESC "[1;", 'D', 0x4B, 0x73, 0x9B},
      {ESC "[C", ESC "[1;", 'C', 0x4D, 0x74, 0x9D}, {ESC "[F", ESC "[1;", 'F', 0x4F, 0x75, 0x9F},
      {ESC "[B", ESC "[1;", 'B', 0x50, 0x91, 0xA0}, {ESC "[6~", ESC "[6;", '~', 0x51, 0x76, 0xA1},
      {ESC "[2~", ESC "[2;", '~', 0x52, 0x92, 0xA2}, {ESC "[3~", ESC "[3;", '~', 0x53, 0x93, 0xA3},
  };
  std::vector<Case> cases;
  for (const Grey& g : keys) {
    auto with = [&](int m) { return std::string(g.prefix) + std::to_string(m) + g.final; };
    cases.push_back({g.plain, {key(0xE0, g.scan)}});
    cases.push_back({with(2), {key(0xE0, g.scan, S)}});
    cases.push_back({with(5), {key(0xE0, g.ctrl, C)}});
    cases.push_back({with(6), {key(0xE0, g.ctrl, S | C)}});
    cases.push_back({with(3), {key(0, g.alt, A)}});
    cases.push_back({with(4), {key(0, g.alt, S | A)}});
    cases.push_back({with(7), {key(0, g.alt, C | A)}});
    cases.push_back({with(8), {key(0, g.alt, S | C | A)}});
  }
  check_table(cases);
}

TEST(InputDecoder, FunctionKeysWithModifiers) {
  struct Fkey {
    const char* plain;
    const char* prefix;
    char final;
    uint8_t scan, shifted, ctrl, alt;
  };
  const Fkey keys[] = {
      {ESC "OP", ESC "[1;", 'P', 0x3B, 0x54, 0x5E, 0x68},
      {ESC "OQ", ESC "[1;", 'Q', 0x3C, 0x55, 0x5F, 0x69},
      {ESC "OR", ESC "[1;", 'R', 0x3D, 0x56, 0x60, 0x6A},
      {ESC "OS", ESC "[1;", 'S', 0x3E, 0x57, 0x61, 0x6B},
      {ESC "[15~", ESC "[15;", '~', 0x3F, 0x58, 0x62, 0x6C},
      {ESC "[17~", ESC "[17;", '~', 0x40, 0x59, 0x63, 0x6D},
      {ESC "[18~", ESC "[18;", '~', 0x41, 0x5A, 0x64, 0x6E},
      {ESC "[19~", ESC "[19;", '~', 0x42, 0x5B, 0x65, 0x6F},
      {ESC "[20~", ESC "[20;", '~', 0x43, 0x5C, 0x66, 0x70},
      {ESC "[21~", ESC "[21;", '~', 0x44, 0x5D, 0x67, 0x71},
      {ESC "[23~", ESC "[23;", '~', 0x85, 0x87, 0x89, 0x8B},
      {ESC "[24~", ESC "[24;", '~', 0x86, 0x88, 0x8A, 0x8C},
  };
  std::vector<Case> cases;
  for (const Fkey& f : keys) {
    auto with = [&](int m) { return std::string(f.prefix) + std::to_string(m) + f.final; };
    cases.push_back({f.plain, {key(0, f.scan)}});
    cases.push_back({with(2), {key(0, f.shifted, S)}});
    cases.push_back({with(5), {key(0, f.ctrl, C)}});
    cases.push_back({with(6), {key(0, f.ctrl, S | C)}});
    cases.push_back({with(3), {key(0, f.alt, A)}});
  }
  check_table(cases);
}

// tmux, the Linux console, rxvt and the application-mode forms.
TEST(InputDecoder, OtherTerminalsForms) {
  check_table({
      {ESC "[1~", {key(0xE0, 0x47)}},
      {ESC "[4~", {key(0xE0, 0x4F)}},
      {ESC "[1;5D", {key(0xE0, 0x73, C)}},
      {ESC "[4;5~", {key(0xE0, 0x75, C)}},
      {ESC "[7~", {key(0xE0, 0x47)}},
      {ESC "[8~", {key(0xE0, 0x4F)}},
      {ESC "[[A", {key(0, 0x3B)}},
      {ESC "[[E", {key(0, 0x3F)}},
      {ESC "OA", {key(0xE0, 0x48)}},
      {ESC "OH", {key(0xE0, 0x47)}},
      {ESC "OF", {key(0xE0, 0x4F)}},
      {ESC "O5P", {key(0, 0x5E, C)}},
      {ESC "O1;2Q", {key(0, 0x55, S)}},
      {ESC "[a", {key(0xE0, 0x48, S)}},
      {ESC "[d", {key(0xE0, 0x4B, S)}},
      {ESC "Oc", {key(0xE0, 0x74, C)}},
      {ESC "Ob", {key(0xE0, 0x91, C)}},
      {ESC "[2$", {key(0xE0, 0x52, S)}},
      {ESC "[5^", {key(0xE0, 0x84, C)}},
      {ESC "[11^", {key(0, 0x5E, C)}},
      {ESC "[25~", {key(0, 0x56, S)}},
      {ESC "[34~", {key(0, 0x5D, S)}},
      {ESC "[23$", {key(0, 0x87, S)}},
      {ESC "[Z", {key(0, 0x0F, S)}},
      {ESC "OM", {key(0x0D, 0xE0)}},
      {ESC "Op", {key('0', 0x52)}},
      {ESC "[A" ESC "[B", {key(0xE0, 0x48), key(0xE0, 0x50)}},
  });
}

TEST(InputDecoder, AltWithCharacters) {
  check_table({
      {ESC "x", {key(0, 0x2D, A)}},
      {ESC "X", {key(0, 0x2D, A | S)}},
      {ESC "f", {key(0, 0x21, A)}},
      {ESC "1", {key(0, 0x78, A)}},
      {ESC "0", {key(0, 0x81, A)}},
      {ESC "!", {key(0, 0x78, A | S)}},
      {ESC "-", {key(0, 0x82, A)}},
      {ESC "=", {key(0, 0x83, A)}},
      {ESC ",", {key(0, 0x33, A)}},
      {ESC "\r", {key(0, 0x1C, A)}},
      {ESC "\t", {key(0, 0xA5, A)}},
      {ESC "\x7f", {key(0, 0x0E, A)}},
      {ESC "\x01", {key(0, 0x1E, A | C)}},
      {ESC "\xc3\xa4" "a", {key('a', 0x1E)}},  // no Alt+umlaut on a PC
  });
}

TEST(InputDecoder, Utf8TextBecomesCodePage437) {
  check_table({
      {"\xc3\xa4\xc3\xb6\xc3\xbc", {key(0x84, 0), key(0x94, 0), key(0x81, 0)}},
      {"\xc3\x84\xc3\x96\xc3\x9c", {key(0x8E, 0), key(0x99, 0), key(0x9A, 0)}},
      {"\xc3\x9f\xc2\xa7\xc3\xa9", {key(0xE1, 0), key(0x15, 0), key(0x82, 0)}},
      {"\xe2\x96\x91", {key(0xB0, 0)}},                     // ░, three bytes
      {"a\xe2\x82\xac" "b", {key('a', 0x1E), kBell, key('b', 0x30)}},  // €
      {"\xf0\x9f\x98\x80", {kBell}},                        // four bytes, not in the code page
  });
}

TEST(InputDecoder, LoneEscWaitsForSilence) {
  InputDecoder d;  // 50 ms
  Events out;
  d.feed(ESC, 1000, out);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(d.deadline(), 1050u);
  d.expire(1030, out);
  EXPECT_TRUE(out.empty()) << "30 ms of silence is not enough";
  d.expire(1050, out);
  EXPECT_EQ(out, Events{kEsc});
  EXPECT_FALSE(d.deadline().has_value());

  // Quickly followed: Alt+X; Esc Esc: the first at once, the second after silence.
  out.clear();
  d.feed(ESC, 2000, out);
  d.feed("x", 2010, out);
  EXPECT_EQ(out, Events{key(0, 0x2D, A)});
  out.clear();
  d.feed(ESC ESC, 3000, out);
  EXPECT_EQ(out, Events{kEsc});
  d.expire(3050, out);
  EXPECT_EQ(out, (Events{kEsc, kEsc}));

  // Bytes that arrive after the deadline without an expire() in between.
  out.clear();
  d.feed(ESC, 4000, out);
  d.feed("x", 4080, out);
  EXPECT_EQ(out, (Events{kEsc, key('x', 0x2D)}));
}

TEST(InputDecoder, PartialSequenceTimesOutFromItsLastByte) {
  InputDecoder d(100);
  Events out;
  d.feed(ESC, 0, out);
  d.feed("[1;", 80, out);
  EXPECT_EQ(d.deadline(), 180u);
  d.feed("5", 170, out);
  d.feed("C", 260, out);
  EXPECT_EQ(out, Events{key(0xE0, 0x74, C)});

  out.clear();
  d.feed(ESC "[", 1000, out);
  d.expire(1100, out);
  EXPECT_TRUE(out.empty()) << "a partial sequence is dropped";
  d.feed("A", 1200, out);
  EXPECT_EQ(out, Events{key('A', 0x1E, S)});

  // ESC O with nothing after it is Alt+Shift+O, not a lost key.
  out.clear();
  d.feed(ESC "O", 2000, out);
  d.expire(2100, out);
  EXPECT_EQ(out, Events{key(0, 0x18, A | S)});
}

TEST(InputDecoder, BracketedPasteIsTypedText) {
  check_table({
      {ESC "[200~Gr\xc3\xbc\xc3\x9f" "e\r" ESC "[201~",
       {key('G', 0x22, S), key('r', 0x13), key(0x81, 0), key(0xE1, 0), key('e', 0x12), key(0x0D, 0x1C)}},
  });
}

// A script of reports to one decoder: the button state carries over.
TEST(InputDecoder, MouseReports) {
  const auto x10 = [](int b, int x, int y) {
    return std::string(ESC "[M") + static_cast<char>(32 + b) + static_cast<char>(32 + x) +
           static_cast<char>(32 + y);
  };
  const std::vector<Case> script = {
      {ESC "[<0;10;5M", {mouse(4, 9, L)}},         // left press at column 10, row 5
      {ESC "[<32;11;5M", {mouse(4, 10, L)}},       // drag
      {ESC "[<32;11;5M", {}},                      // nothing changed
      {ESC "[<1;11;5M", {}},                       // middle button: ignored
      {ESC "[<64;11;5M" ESC "[<65;3;3M", {}},      // wheel
      {ESC "[<2;11;5M", {mouse(4, 10, L | R)}},    // right as well
      {ESC "[<0;11;5m", {mouse(4, 10, R)}},        // left released
      {ESC "[<2;11;5m", {mouse(4, 10, 0)}},
      {ESC "[<35;1;1M", {mouse(0, 0, 0)}},         // motion without buttons
      {ESC "[<0;300;90M", {}},                     // a press beside the screen is dropped,
      {ESC "[<0;300;90m", {}},                     // and so is its release
      {ESC "[<35;90;3M", {}},                      // and a bare move there
      {ESC "[<0;80;25M", {mouse(24, 79, L)}},
      {ESC "[<32;81;10M", {mouse(9, 79, L)}},      // a drag leaving the screen stays on its edge
      {ESC "[<0;0;0m", {mouse(0, 0, 0)}},          // the release out there still counts
      {x10(0, 1, 25), {mouse(24, 0, L)}},
      {x10(32, 2, 25), {mouse(24, 1, L)}},
      {x10(3, 2, 25), {mouse(24, 1, 0)}},          // X10 release names no button
      {x10(2, 80, 1) + "q", {mouse(0, 79, R), key('q', 0x10)}},
  };
  InputDecoder d;
  for (const Case& c : script) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    Events out;
    d.feed(c.bytes, 0, out);
    EXPECT_EQ(out, c.want);
  }
}

// Garbage of every kind, then a normal key that must still arrive. `silence`:
// the garbage is a prefix that only a timeout can end.
TEST(InputDecoder, BadInputNeverSwallowsTheNextKey) {
  struct Bad {
    std::string bytes;
    bool silence;
    Events before;  // what the garbage itself gives
  };
  const std::string overlong = ESC "[" + std::string(100, '1') + "~";
  const std::vector<Bad> cases = {
      {ESC "[99~", false, {}},                      // unknown number
      {ESC "[1;99A", false, {}},                    // nonsense modifier
      {ESC "[?1;2c", false, {}},                    // a reply, not a key
      {ESC "[1:2A", false, {}},
      {ESC "[ q", false, {}},                       // intermediate byte
      {ESC "[<0;1M", false, {}},                    // mouse report short of a number
      {ESC "[1;5", true, {}},                       // truncated
      {ESC "[<0;10", true, {}},
      {ESC "[M!", true, {}},
      {ESC "[[", true, {}},
      {"\xc3", true, {}},
      {ESC "\xe2\x82", true, {}},
      {ESC "[1" ESC "[A", false, {key(0xE0, 0x48)}},  // interleaved: the sequence restarts
      {ESC "[12\r", false, {key(0x0D, 0x1C)}},
      {ESC "[M\r", false, {key(0x0D, 0x1C)}},
      {ESC "O\x03", false, {key(0, 0x18, A | S), key(0, 0, C)}},
      {overlong, false, {}},
      {std::string(ESC "[<") + std::string(200, ';') + "M", false, {}},
      {"\xc3" "a", false, {key('a', 0x1E)}},        // invalid UTF-8
      {"\x80\xbf\xff\xfe", false, {}},
      {"\xe2\x82" "a", false, {key('a', 0x1E)}},
      {"\xc0\xaf\xed\xa0\x80", false, {}},          // overlong form, surrogate
      {"\xf4\x90\x80\x80", false, {}},              // beyond U+10FFFF
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    InputDecoder d;
    Events out;
    Events want = c.before;
    want.push_back(key('z', 0x2C));
    if (c.silence) {
      d.feed(c.bytes, 0, out);
      d.feed("z", 1000, out);  // after the timeout, without expire()
    } else {
      d.feed(c.bytes + "z", 0, out);
    }
    EXPECT_EQ(out, want);
    EXPECT_FALSE(d.deadline().has_value());
  }
}

TEST(InputDecoder, OverlongSequenceAcrossReads) {
  InputDecoder d;
  Events out;
  d.feed(ESC "[" + std::string(40, '1'), 0, out);
  d.feed("1111;5~z", 10, out);
  EXPECT_EQ(out, Events{key('z', 0x2C)});

  // A runaway sequence ends with silence too: later digits are typed.
  out.clear();
  d.feed(ESC "[" + std::string(40, '2'), 100, out);
  d.expire(150, out);
  d.feed("5", 200, out);
  EXPECT_EQ(out, Events{key('5', 0x06)});
}

// Random bytes drawn from the sequences' own alphabet: whatever state they
// leave, silence clears it and the next key arrives alone.
TEST(InputDecoder, RandomInputRecovers) {
  const std::string alphabet = "\x1b\x1b\x1b[[O<;;0123456789M~m$^@ABZa\r\x03\xc3\xa4\xe2\x82\xac\x80\xff";
  std::mt19937 rng(12345);
  InputDecoder d;
  uint64_t now = 0;
  for (int round = 0; round < 2000; ++round) {
    std::string chunk;
    const int n = static_cast<int>(rng() % 48);
    for (int k = 0; k < n; ++k) chunk += alphabet[rng() % alphabet.size()];
    Events out;
    now += rng() % 80;
    d.feed(chunk, now, out);
    for (const Decoded& e : out) {
      if (e.kind != Decoded::Kind::Mouse) continue;
      EXPECT_TRUE(e.mouse.row >= 0 && e.mouse.row <= 24 && e.mouse.col >= 0 && e.mouse.col <= 79);
      EXPECT_EQ(e.mouse.buttons & ~(L | R), 0);
    }
    if (round % 10 == 9) {
      now += 1000;
      d.expire(now, out);
      ASSERT_FALSE(d.deadline().has_value());
      out.clear();
      d.feed("z", now, out);
      ASSERT_EQ(out, Events{key('z', 0x2C)}) << "after round " << round;
    }
  }
}

}  // namespace
