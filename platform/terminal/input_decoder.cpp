#include "platform/terminal/input_decoder.h"

#include <algorithm>
#include <array>

#include "platform/cp437.h"
#include "platform/keyboard.h"

namespace term {
namespace {

using pc::Key;

constexpr uint8_t kEscByte = 0x1B;

// Modifier bits as the xterm parameter encodes them (parameter - 1); Meta counts as Alt.
constexpr uint8_t kModShift = 1, kModAlt = 2, kModCtrl = 4, kModMeta = 8;

// The PC keys that terminals send as sequences.
using Pc = pc::SpecialKey;

void emit_pc(Pc id, uint8_t mods, std::vector<Decoded>& out) {
  uint8_t bits = 0;
  if (mods & kModShift) bits |= pc::shift::kLeftShift;
  if (mods & kModCtrl) bits |= pc::shift::kCtrl;
  if (mods & (kModAlt | kModMeta)) bits |= pc::shift::kAlt;
  if (std::optional<Key> k = pc::special_key(id, bits)) out.push_back(Decoded{Decoded::Kind::Key, *k, {}});
}

void emit_key(uint8_t ch, uint8_t scan, uint8_t shift, std::vector<Decoded>& out) {
  out.push_back(Decoded{Decoded::Kind::Key, Key{ch, scan, shift}, {}});
}

struct FinalKey {
  char final;
  Pc key;
  uint8_t mods;  // implied by the sequence itself
};

// CSI <params> final: xterm and tmux cursor keys and F1-F4; rxvt's shifted arrows.
constexpr FinalKey kCsiFinals[] = {
    {'A', Pc::Up, 0},    {'B', Pc::Down, 0},  {'C', Pc::Right, 0}, {'D', Pc::Left, 0},
    {'E', Pc::Begin, 0}, {'F', Pc::End, 0},   {'H', Pc::Home, 0},  {'P', Pc::F1, 0},
    {'Q', Pc::F2, 0},    {'R', Pc::F3, 0},    {'S', Pc::F4, 0},
    {'a', Pc::Up, kModShift},    {'b', Pc::Down, kModShift},
    {'c', Pc::Right, kModShift}, {'d', Pc::Left, kModShift},
};

// SS3 <params> final: application cursor keys, F1-F4; rxvt's Ctrl+arrows.
constexpr FinalKey kSs3Finals[] = {
    {'A', Pc::Up, 0},    {'B', Pc::Down, 0},  {'C', Pc::Right, 0}, {'D', Pc::Left, 0},
    {'E', Pc::Begin, 0}, {'F', Pc::End, 0},   {'H', Pc::Home, 0},  {'P', Pc::F1, 0},
    {'Q', Pc::F2, 0},    {'R', Pc::F3, 0},    {'S', Pc::F4, 0},
    {'a', Pc::Up, kModCtrl},    {'b', Pc::Down, kModCtrl},
    {'c', Pc::Right, kModCtrl}, {'d', Pc::Left, kModCtrl},
};

// SS3 final of the keypad in application mode: the character and the keypad's scan code.
struct KeypadKey {
  char final;
  uint8_t ch, scan;
};
constexpr KeypadKey kKeypad[] = {
    {'M', 0x0D, 0xE0}, {'j', '*', 0x37}, {'k', '+', 0x4E}, {'m', '-', 0x4A},
    {'n', '.', 0x53},  {'o', '/', 0xE0}, {'p', '0', 0x52}, {'q', '1', 0x4F},
    {'r', '2', 0x50},  {'s', '3', 0x51}, {'t', '4', 0x4B}, {'u', '5', 0x4C},
    {'v', '6', 0x4D},  {'w', '7', 0x47}, {'x', '8', 0x48}, {'y', '9', 0x49},
    {'X', '=', 0x0D},
};

// CSI <number> ~ (and rxvt's $ ^ @ finals). The rxvt and Linux console send
// Shift+F3..F10 as F13..F20; Shift+F1/F2 are indistinguishable from F11/F12 there.
struct TildeKey {
  int number;
  Pc key;
  uint8_t mods;
};
constexpr TildeKey kTilde[] = {
    {1, Pc::Home, 0},         {2, Pc::Insert, 0},       {3, Pc::Delete, 0},
    {4, Pc::End, 0},          {5, Pc::PgUp, 0},         {6, Pc::PgDn, 0},
    {7, Pc::Home, 0},         {8, Pc::End, 0},          {11, Pc::F1, 0},
    {12, Pc::F2, 0},          {13, Pc::F3, 0},          {14, Pc::F4, 0},
    {15, Pc::F5, 0},          {17, Pc::F6, 0},          {18, Pc::F7, 0},
    {19, Pc::F8, 0},          {20, Pc::F9, 0},          {21, Pc::F10, 0},
    {23, Pc::F11, 0},         {24, Pc::F12, 0},         {25, Pc::F3, kModShift},
    {26, Pc::F4, kModShift},  {28, Pc::F5, kModShift},  {29, Pc::F6, kModShift},
    {31, Pc::F7, kModShift},  {32, Pc::F8, kModShift},  {33, Pc::F9, kModShift},
    {34, Pc::F10, kModShift},
};
constexpr int kPasteStart = 200, kPasteEnd = 201;

// xterm's modifier parameter: 1 + bits; absent means none. nullopt: nonsense.
std::optional<uint8_t> modifier_bits(int param) {
  if (param <= 1) return 0;
  if (param > 16) return std::nullopt;
  return static_cast<uint8_t>(param - 1);
}

bool shifted_ascii(uint8_t c) {
  if (c >= 'A' && c <= 'Z') return true;
  switch (c) {
    case '~': case '!': case '@': case '#': case '$': case '%': case '^': case '&':
    case '*': case '(': case ')': case '_': case '+': case '{': case '}': case '|':
    case ':': case '"': case '<': case '>': case '?':
      return true;
    default:
      return false;
  }
}

void emit_printable(uint8_t c, std::vector<Decoded>& out) {
  emit_key(c, pc::scan_code_for(c), shifted_ascii(c) ? pc::shift::kLeftShift : 0, out);
}

// Alt with a printable character: character 0 and the key's Alt scan code
// (digits and - = have their own, the rest keep the key's scan code).
void emit_alt_printable(uint8_t c, std::vector<Decoded>& out) {
  const uint8_t shift = pc::shift::kAlt | (shifted_ascii(c) ? pc::shift::kLeftShift : 0);
  uint8_t scan = pc::scan_code_for(c);
  if (c == ' ') return emit_key(' ', scan, shift, out);  // the BIOS keeps the space
  if (scan == 0) return;
  if (scan >= 0x02 && scan <= 0x0D) scan = static_cast<uint8_t>(scan + 0x76);  // 1..0 - =
  emit_key(0, scan, shift, out);
}

// Control bytes other than ESC, as the PC keyboard would deliver the key that
// makes them.
void emit_control(uint8_t b, std::vector<Decoded>& out) {
  using namespace pc::shift;
  switch (b) {
    case 0x0D: case 0x0A: return emit_key(0x0D, pc::scan::kEnter, 0, out);
    case 0x09: return emit_key(0x09, pc::scan::kTab, 0, out);
    case 0x7F: return emit_key(0x08, pc::scan::kBackspace, 0, out);
    case 0x08: return emit_key(0x7F, pc::scan::kBackspace, kCtrl, out);
    case 0x03: return emit_key(0x00, 0x00, kCtrl, out);  // Ctrl+Break
    case 0x1A: out.push_back(Decoded{Decoded::Kind::Suspend, {}, {}}); return;
    case 0x00: return emit_key(0x00, 0x03, kCtrl, out);  // Ctrl+@ (Ctrl+2)
    case 0x1C: return emit_key(0x1C, 0x2B, kCtrl, out);  // Ctrl+Backslash
    case 0x1D: return emit_key(0x1D, 0x1B, kCtrl, out);  // Ctrl+]
    case 0x1E: return emit_key(0x1E, 0x07, kCtrl, out);  // Ctrl+^ (Ctrl+6)
    case 0x1F: return emit_key(0x1F, 0x0C, kCtrl, out);  // Ctrl+_ (Ctrl+-)
    default:
      if (b >= 1 && b <= 26) return emit_key(b, pc::letter_scan(static_cast<char>('a' + b - 1)), kCtrl, out);
  }
}

// Alt with a control byte: the keys a PC has for it, the rest is dropped.
void emit_alt_control(uint8_t b, std::vector<Decoded>& out) {
  using namespace pc::shift;
  switch (b) {
    case 0x0D: case 0x0A: return emit_key(0, pc::scan::kEnter, kAlt, out);
    case 0x09: return emit_key(0, 0xA5, kAlt, out);
    case 0x7F: return emit_key(0, pc::scan::kBackspace, kAlt, out);
    default:
      if (b >= 1 && b <= 26)
        return emit_key(0, pc::letter_scan(static_cast<char>('a' + b - 1)), kAlt | kCtrl, out);
  }
}

struct Utf8 {
  enum class Status { Ok, Incomplete, Invalid } status;
  std::size_t length;  // Ok: bytes of the character; Invalid: bytes to drop
  char32_t code = 0;
};

// One UTF-8 character at s[i] (a byte >= 0x80). Overlong forms and surrogates
// are invalid; an invalid sequence drops only its valid prefix, so the byte
// that broke it is decoded afresh.
Utf8 decode_utf8(std::string_view s, std::size_t i) {
  const auto b0 = static_cast<uint8_t>(s[i]);
  std::size_t n;
  uint8_t lo = 0x80, hi = 0xBF;  // range of the second byte
  char32_t code;
  if (b0 >= 0xC2 && b0 <= 0xDF) { n = 2; code = b0 & 0x1F; }
  else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3; code = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4; code = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return {Utf8::Status::Invalid, 1};
  }
  for (std::size_t k = 1; k < n; ++k) {
    if (i + k >= s.size()) return {Utf8::Status::Incomplete, 0};
    const auto b = static_cast<uint8_t>(s[i + k]);
    const uint8_t min = k == 1 ? lo : 0x80, max = k == 1 ? hi : 0xBF;
    if (b < min || b > max) return {Utf8::Status::Invalid, k};
    code = (code << 6) | (b & 0x3F);
  }
  return {Utf8::Status::Ok, n, code};
}

// Parameters of a control sequence: numbers separated by ';', empty ones 0.
struct Params {
  static constexpr std::size_t kMax = 4;
  std::array<int, kMax> value{};
  std::size_t count = 0;  // parameters seen (an empty list has 0)
  bool odd = false;       // bytes this decoder never expects (':', '?' later on, ...)
  int get(std::size_t k) const { return k < count && k < kMax ? value[k] : 0; }
};

// How scanning a sequence's parameter and intermediate bytes ended.
enum class Scan {
  Final,       // at its final byte
  Broken,      // at a byte that cannot be part of a sequence (control, 8-bit)
  Incomplete,  // the input ended first
  Overlong,    // longer than any sequence a keyboard or mouse sends
};

// Scans from s[j] on; `end` is the index of the final or breaking byte.
Scan scan_sequence(std::string_view s, std::size_t start, std::size_t j, Params& p, std::size_t& end) {
  for (; j < s.size(); ++j) {
    if (j - start + 1 > InputDecoder::kMaxSequence) return Scan::Overlong;
    const auto b = static_cast<uint8_t>(s[j]);
    end = j;
    if (b >= '0' && b <= '9') {
      if (p.count == 0) p.count = 1;
      if (p.count <= Params::kMax) {
        int& v = p.value[p.count - 1];
        v = std::min(v * 10 + (b - '0'), 100000);
      }
    } else if (b == ';') {
      if (p.count == 0) p.count = 1;
      ++p.count;
    } else if (b >= 0x3A && b <= 0x3F) {
      p.odd = true;
    } else if (b == '$') {
      return Scan::Final;  // rxvt ends Shift+key sequences with it
    } else if (b >= 0x20 && b <= 0x2F) {
      p.odd = true;  // intermediates: nothing a keyboard sends
    } else if (b >= 0x40 && b <= 0x7E) {
      return Scan::Final;
    } else {
      return Scan::Broken;
    }
  }
  return Scan::Incomplete;
}

}  // namespace

struct InputDecoder::Sequence {
  Params p;
  char final = 0;
  std::size_t length = 0;
};

std::optional<InputDecoder::Step> InputDecoder::read_sequence(std::string_view s, std::size_t i, std::size_t j,
                                                              Sequence& q) {
  std::size_t fin = 0;
  switch (scan_sequence(s, i, j, q.p, fin)) {
    case Scan::Incomplete: return Step{Result::Incomplete, 0};
    case Scan::Overlong: return Step{Result::Overlong, kMaxSequence};
    case Scan::Broken: return Step{Result::Done, fin - i};  // drop what came before it
    case Scan::Final: break;
  }
  q.length = fin - i + 1;
  q.final = s[fin];
  if (q.p.odd) return Step{Result::Done, q.length};
  return std::nullopt;
}

InputDecoder::Step InputDecoder::step(std::string_view s, std::size_t i, std::vector<Decoded>& out) {
  const auto b = static_cast<uint8_t>(s[i]);
  if (b == kEscByte) return escape(s, i, out);
  if (b >= 0x20 && b < 0x7F) {
    emit_printable(b, out);
    return {Result::Done, 1};
  }
  if (b < 0x80) {
    emit_control(b, out);
    return {Result::Done, 1};
  }
  const Utf8 u = decode_utf8(s, i);
  if (u.status == Utf8::Status::Incomplete) return {Result::Incomplete, 0};
  if (u.status == Utf8::Status::Invalid) return {Result::Done, u.length};
  if (auto code = pc::unicode_to_cp437(u.code))
    emit_key(*code, 0, 0, out);
  else
    out.push_back(Decoded{Decoded::Kind::Bell, {}, {}});
  return {Result::Done, u.length};
}

InputDecoder::Step InputDecoder::escape(std::string_view s, std::size_t i, std::vector<Decoded>& out) {
  if (i + 1 >= s.size()) return {Result::Incomplete, 0};
  const auto b = static_cast<uint8_t>(s[i + 1]);
  if (b == kEscByte) {  // Esc, and the second ESC starts afresh
    emit_key(0x1B, pc::scan::kEsc, 0, out);
    return {Result::Done, 1};
  }
  if (b == '[') return csi(s, i, out);
  if (b == 'O') return ss3(s, i, out);
  if (b >= 0x20 && b < 0x7F) {
    emit_alt_printable(b, out);
    return {Result::Done, 2};
  }
  if (b < 0x80) {
    emit_alt_control(b, out);
    return {Result::Done, 2};
  }
  // Alt with a non-ASCII character: the PC has no such key.
  const Utf8 u = decode_utf8(s, i + 1);
  if (u.status == Utf8::Status::Incomplete) return {Result::Incomplete, 0};
  if (u.status == Utf8::Status::Invalid) return {Result::Done, 1};
  return {Result::Done, 1 + u.length};
}

InputDecoder::Step InputDecoder::csi(std::string_view s, std::size_t i, std::vector<Decoded>& out) {
  std::size_t j = i + 2;
  if (j >= s.size()) return {Result::Incomplete, 0};
  const auto first = static_cast<uint8_t>(s[j]);

  if (first == 'M') {  // X10 mouse: three bytes, each offset by 32
    for (std::size_t k = 1; k <= 3; ++k) {
      if (j + k >= s.size()) return {Result::Incomplete, 0};
      if (static_cast<uint8_t>(s[j + k]) < 0x20) return {Result::Done, 3 + k - 1};
    }
    mouse_report(static_cast<uint8_t>(s[j + 1]) - 32, static_cast<uint8_t>(s[j + 2]) - 32,
                 static_cast<uint8_t>(s[j + 3]) - 32, false, out);
    return {Result::Done, 6};
  }
  if (first == '[') {  // Linux console F1-F5
    if (j + 1 >= s.size()) return {Result::Incomplete, 0};
    const auto f = static_cast<uint8_t>(s[j + 1]);
    if (f >= 'A' && f <= 'E') {
      emit_pc(static_cast<Pc>(static_cast<int>(Pc::F1) + (f - 'A')), 0, out);
      return {Result::Done, 4};
    }
    return {Result::Done, (f >= 0x40 && f <= 0x7E) ? 4u : 3u};
  }

  char marker = 0;
  if (first >= 0x3C && first <= 0x3F) {
    marker = static_cast<char>(first);
    ++j;
  }
  Sequence q;
  if (const std::optional<Step> end = read_sequence(s, i, j, q)) return *end;
  const Params& p = q.p;
  const std::size_t length = q.length;
  const char f = q.final;

  if (f == 'M' || f == 'm') {
    if (marker == '<' && p.count == 3)  // SGR: b;x;y, M press or motion, m release
      mouse_report(p.get(0), p.get(1), p.get(2), f == 'm', out);
    else if (marker == 0 && p.count == 3 && f == 'M')  // urxvt: like X10, in decimal
      mouse_report(p.get(0) - 32, p.get(1), p.get(2), false, out);
    return {Result::Done, length};
  }
  if (marker != 0) return {Result::Done, length};

  if (f == 'Z') {
    emit_key(0, pc::scan::kTab, pc::shift::kLeftShift, out);
    return {Result::Done, length};
  }
  if (f == '~' || f == '$' || f == '^' || f == '@') {
    const int n = p.get(0);
    if (n == kPasteStart || n == kPasteEnd) return {Result::Done, length};
    auto mods = f == '~' ? modifier_bits(p.get(1)) : std::optional<uint8_t>(0);
    if (!mods) return {Result::Done, length};
    if (f == '$') *mods |= kModShift;
    if (f == '^') *mods |= kModCtrl;
    if (f == '@') *mods |= kModCtrl | kModShift;
    for (const TildeKey& t : kTilde)
      if (t.number == n) {
        emit_pc(t.key, *mods | t.mods, out);
        break;
      }
    return {Result::Done, length};
  }
  for (const FinalKey& k : kCsiFinals)
    if (k.final == f) {
      if (auto mods = modifier_bits(p.get(1))) emit_pc(k.key, *mods | k.mods, out);
      break;
    }
  return {Result::Done, length};
}

InputDecoder::Step InputDecoder::ss3(std::string_view s, std::size_t i, std::vector<Decoded>& out) {
  const std::size_t j = i + 2;
  if (j >= s.size()) return {Result::Incomplete, 0};
  const auto first = static_cast<uint8_t>(s[j]);
  if (first < 0x20 || first >= 0x7F) {  // not a sequence after all: Alt+Shift+O
    emit_alt_printable('O', out);
    return {Result::Done, 2};
  }
  Sequence q;
  if (const std::optional<Step> end = read_sequence(s, i, j, q)) return *end;
  const Params& p = q.p;
  const std::size_t length = q.length;
  const char f = q.final;
  // Old xterms put the modifier first (ESC O 5 P), newer ones second (ESC O 1 ; 5 P).
  const auto mods = modifier_bits(p.count >= 2 ? p.get(1) : p.get(0));
  if (!mods) return {Result::Done, length};
  for (const FinalKey& k : kSs3Finals)
    if (k.final == f) {
      emit_pc(k.key, *mods | k.mods, out);
      return {Result::Done, length};
    }
  for (const KeypadKey& k : kKeypad)
    if (k.final == f) {
      emit_key(k.ch, k.scan, 0, out);
      break;
    }
  return {Result::Done, length};
}

void InputDecoder::mouse_report(int code, int x, int y, bool release, std::vector<Decoded>& out) {
  if (code < 0 || (code & (64 | 128))) return;  // wheel and extra buttons
  const int number = code & 3;
  const uint8_t bit = number == 0 ? pc::button::kLeft : number == 2 ? pc::button::kRight : 0;
  uint8_t held = mouse_buttons_;
  if (code & 32) {  // motion: reports the button dragged, 3 when none is held
    held = number == 3 ? 0 : static_cast<uint8_t>(held | bit);
  } else if (release) {
    held = static_cast<uint8_t>(held & ~bit);
  } else if (number == 3) {
    held = 0;  // X10 release does not say which button
  } else {
    held = static_cast<uint8_t>(held | bit);
  }
  // Beside the PC screen only a drag or a release counts, at the nearest edge
  // cell: a press or a bare move there would act on whatever the edge shows.
  const bool outside = x < 1 || x > pc::kCols || y < 1 || y > pc::kRows;
  if (outside && ((held & ~mouse_buttons_) != 0 || (held == 0 && mouse_buttons_ == 0))) return;
  const int row = std::clamp(y - 1, 0, 24), col = std::clamp(x - 1, 0, 79);
  if (row == mouse_row_ && col == mouse_col_ && held == mouse_buttons_) return;
  mouse_row_ = row;
  mouse_col_ = col;
  mouse_buttons_ = held;
  out.push_back(Decoded{Decoded::Kind::Mouse, {}, pc::MouseEvent{row, col, held}});
}

void InputDecoder::feed(std::string_view bytes, uint64_t now_ms, std::vector<Decoded>& out) {
  if (auto due = deadline(); due && now_ms >= *due) expire(now_ms, out);
  if (bytes.empty()) return;

  std::string joined;
  std::string_view s = bytes;
  if (!pending_.empty()) {
    joined.reserve(pending_.size() + bytes.size());
    joined.append(pending_).append(bytes);
    s = joined;
    pending_.clear();
  }
  std::size_t i = 0;
  while (i < s.size()) {
    if (skipping_) {
      const auto b = static_cast<uint8_t>(s[i]);
      if (b >= 0x20 && b <= 0x3F) {
        ++i;
        continue;
      }
      skipping_ = false;
      if (b >= 0x40 && b <= 0x7E) ++i;  // its final byte
      continue;
    }
    const Step st = step(s, i, out);
    if (st.result == Result::Incomplete) {
      pending_.assign(s.substr(i));
      break;
    }
    if (st.result == Result::Overlong) skipping_ = true;
    i += st.length;
  }
  if (!pending_.empty() || skipping_) pending_since_ = now_ms;
}

std::optional<uint64_t> InputDecoder::deadline() const {
  if (pending_.empty() && !skipping_) return std::nullopt;
  return pending_since_ + static_cast<uint64_t>(std::max(esc_timeout_ms_, 0));
}

void InputDecoder::expire(uint64_t now_ms, std::vector<Decoded>& out) {
  const auto due = deadline();
  if (!due || now_ms < *due) return;
  if (pending_ == "\x1B")
    emit_key(0x1B, pc::scan::kEsc, 0, out);
  else if (pending_ == "\x1BO")  // nothing followed: it was Alt+Shift+O
    emit_alt_printable('O', out);
  pending_.clear();
  skipping_ = false;
}

}  // namespace term
