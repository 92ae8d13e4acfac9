#include "platform/keyboard.h"

#include <array>

namespace pc {

namespace {
constexpr const char* kRowQ = "qwertyuiop";  // scan 0x10..
constexpr const char* kRowA = "asdfghjkl";   // scan 0x1E..
constexpr const char* kRowZ = "zxcvbnm";     // scan 0x2C..
}  // namespace

uint8_t letter_scan(char letter) {
  char l = (letter >= 'A' && letter <= 'Z') ? static_cast<char>(letter + 32) : letter;
  for (int i = 0; kRowQ[i]; ++i) if (kRowQ[i] == l) return static_cast<uint8_t>(0x10 + i);
  for (int i = 0; kRowA[i]; ++i) if (kRowA[i] == l) return static_cast<uint8_t>(0x1E + i);
  for (int i = 0; kRowZ[i]; ++i) if (kRowZ[i] == l) return static_cast<uint8_t>(0x2C + i);
  return 0;
}

namespace {
uint8_t compute_scan_code(uint8_t ch) {
  if (uint8_t s = letter_scan(static_cast<char>(ch))) return s;
  if (ch >= '1' && ch <= '9') return static_cast<uint8_t>(0x02 + (ch - '1'));
  switch (ch) {
    case '0': case ')': return 0x0B;
    case '!': return 0x02; case '@': return 0x03; case '#': return 0x04; case '$': return 0x05;
    case '%': return 0x06; case '^': return 0x07; case '&': return 0x08; case '*': return 0x09;
    case '(': return 0x0A;
    case '-': case '_': return 0x0C;
    case '=': case '+': return 0x0D;
    case 8: return scan::kBackspace;
    case 9: return scan::kTab;
    case 13: return scan::kEnter;
    case 27: return scan::kEsc;
    case '[': case '{': return 0x1A;
    case ']': case '}': return 0x1B;
    case ';': case ':': return 0x27;
    case '\'': case '"': return 0x28;
    case '`': case '~': return 0x29;
    case '\\': case '|': return 0x2B;
    case ',': case '<': return 0x33;
    case '.': case '>': return 0x34;
    case '/': case '?': return 0x35;
    case ' ': return 0x39;
    default: return 0;
  }
}
}  // namespace

// Scripted typing and the terminal decoder ask for every character.
uint8_t scan_code_for(uint8_t ch) {
  static const auto table = [] {
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) t[c] = compute_scan_code(static_cast<uint8_t>(c));
    return t;
  }();
  return table[ch];
}

bool Keyboard::push(const Key& key) {
  if (buffer_.size() >= kCapacity) return false;
  if (key.scan == scan::kInsert && (key.ch == 0 || key.ch == 0xE0)) insert_ = !insert_;
  buffer_.push_back(key);
  return true;
}

std::optional<Key> Keyboard::peek() const {
  if (buffer_.empty()) return std::nullopt;
  return buffer_.front();
}

Key Keyboard::read() {
  if (buffer_.empty()) return {};
  Key k = buffer_.front();
  buffer_.pop_front();
  return k;
}

uint8_t Keyboard::shift_state() const {
  uint8_t s = buffer_.empty() ? 0 : buffer_.front().shift;
  if (insert_) s |= shift::kInsert;
  return s;
}

void Keyboard::set_shift_state(uint8_t state) { insert_ = (state & shift::kInsert) != 0; }

}  // namespace pc
