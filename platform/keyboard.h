// The BIOS keyboard: a buffer of (character code, scan code) pairs as the
// extended keyboard service delivers them, the shift state and the Insert toggle.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace pc {

// Shift-state bits as the BIOS keeps them.
namespace shift {
constexpr uint8_t kRightShift = 0x01;
constexpr uint8_t kLeftShift = 0x02;
constexpr uint8_t kCtrl = 0x04;
constexpr uint8_t kAlt = 0x08;
constexpr uint8_t kInsert = 0x80;  // the Insert toggle
}  // namespace shift

// Scan codes used across the program.
namespace scan {
constexpr uint8_t kEsc = 0x01, kBackspace = 0x0E, kTab = 0x0F, kEnter = 0x1C;
constexpr uint8_t kF1 = 0x3B, kF10 = 0x44, kF11 = 0x85, kF12 = 0x86;
constexpr uint8_t kHome = 0x47, kUp = 0x48, kPgUp = 0x49, kLeft = 0x4B, kRight = 0x4D;
constexpr uint8_t kEnd = 0x4F, kDown = 0x50, kPgDn = 0x51, kInsert = 0x52, kDelete = 0x53;
}  // namespace scan

// The scan code a US PC keyboard sends with a printable character (0 when
// the character has no key of its own, like umlauts typed as codes).
uint8_t scan_code_for(uint8_t ch);
// Scan code of a letter key (Alt+letter arrives as character 0 and this scan code).
uint8_t letter_scan(char letter);

struct Key {
  uint8_t ch = 0;     // character code (0, or 0xE0 for grey keys, when extended)
  uint8_t scan = 0;   // scan code
  uint8_t shift = 0;  // shift bits held when the key was typed (kRightShift, kLeftShift, kCtrl, kAlt)
  bool operator==(const Key&) const = default;
};

// The keys without a character of their own; Begin is the keypad's 5
// without NumLock.
enum class SpecialKey : uint8_t {
  Home, Up, PgUp, Left, Right, End, Down, PgDn, Insert, Delete,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, Begin,
};

// Such a key as the extended keyboard service delivers it with the shift
// bits held (Alt first, then Ctrl, then Shift, as the BIOS looks at them);
// nullopt where the PC has no such combination. Grey keys carry 0xE0
// except with Alt.
std::optional<Key> special_key(SpecialKey key, uint8_t shift_bits);

class Keyboard {
 public:
  static constexpr std::size_t kCapacity = 15;

  // Puts a key into the buffer; an Insert key (scan 0x52, any shift) flips the toggle.
  // A full buffer (the BIOS holds 15 keys) drops the key and answers false.
  bool push(const Key& key);

  bool has_key() const { return count_ != 0; }
  // The next key, left in the buffer; null when there is none.
  const Key* peek() const { return count_ == 0 ? nullptr : &buffer_[head_]; }
  // Reads and removes the next key; the caller checks has_key() first.
  Key read() {
    if (count_ == 0) return {};
    const Key k = buffer_[head_];
    if (++head_ == kCapacity) head_ = 0;
    --count_;
    return k;
  }
  void flush() { head_ = count_ = 0; }
  std::size_t pending() const { return count_; }

  // The shift bits of the key at the head of the buffer (a terminal reports
  // Shift only with a key, so with an empty buffer no Shift key is held),
  // plus the Insert toggle.
  uint8_t shift_state() const {
    const uint8_t s = count_ == 0 ? 0 : buffer_[head_].shift;
    return insert_ ? static_cast<uint8_t>(s | shift::kInsert) : s;
  }
  // Only the Insert toggle is writable; the other bits follow the keys.
  void set_shift_state(uint8_t state);
  bool insert_toggle() const { return insert_; }

 private:
  // A ring of the BIOS's size: the head key and the number waiting.
  std::array<Key, kCapacity> buffer_{};
  std::size_t head_ = 0, count_ = 0;
  bool insert_ = false;
};

}  // namespace pc
