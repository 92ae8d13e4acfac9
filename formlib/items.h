// Fixed-width items exchanged with the library's callers. Their padding,
// digits and statuses are what callers see, so they keep their exact widths;
// code converts them once and computes with ordinary integers.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace fd {

// A space-padded text of exactly N code page 437 characters.
template <std::size_t N>
struct Text {
  std::array<char, N> chars;

  Text() { chars.fill(' '); }
  Text(std::string_view s) { set(s); }  // NOLINT: items are written from literals all the time

  static constexpr std::size_t size() { return N; }
  // The first min(|s|, N) characters of s, then spaces.
  void set(std::string_view s) {
    std::size_t n = std::min(s.size(), N);
    std::copy_n(s.begin(), n, chars.begin());
    std::fill(chars.begin() + n, chars.end(), ' ');
  }
  void fill(char c) { chars.fill(c); }
  std::string_view view() const { return {chars.data(), N}; }
  std::string str() const { return std::string(view()); }
  // Without trailing spaces.
  std::string_view trimmed() const {
    std::string_view v = view();
    std::size_t end = v.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view{} : v.substr(0, end + 1);
  }
  char& operator[](std::size_t i) { return chars[i]; }
  char operator[](std::size_t i) const { return chars[i]; }
  uint8_t byte(std::size_t i) const { return static_cast<uint8_t>(chars[i]); }
  std::span<uint8_t, N> bytes() { return std::span<uint8_t, N>(reinterpret_cast<uint8_t*>(chars.data()), N); }
  std::span<const uint8_t, N> bytes() const {
    return std::span<const uint8_t, N>(reinterpret_cast<const uint8_t*>(chars.data()), N);
  }
  bool operator==(const Text&) const = default;
  // Compares with s padded with spaces to N characters.
  bool operator==(std::string_view s) const { return *this == Text(s); }
};

// A string of N decimal digits, most significant first.
template <std::size_t N>
struct Digits : Text<N> {
  Digits() { this->fill('0'); }
  Digits(std::string_view s) : Text<N>(s) {}  // NOLINT
  explicit Digits(int64_t v) { set_value(v); }

  // A character that is not a digit counts as 0, as the numeric fields of
  // the old programs did with blanks.
  int64_t value() const {
    int64_t v = 0;
    for (char c : this->chars) v = v * 10 + ((c >= '0' && c <= '9') ? c - '0' : 0);
    return v;
  }
  // The lowest N digits of |v|, leading zeros.
  void set_value(int64_t v) {
    uint64_t u = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    for (std::size_t i = N; i-- > 0;) {
      this->chars[i] = static_cast<char>('0' + u % 10);
      u /= 10;
    }
  }
};

// The two-digit status every entry answers in the caller's status item.
struct Status : Text<2> {
  static constexpr std::string_view kDone = "00";
  // Not started; from formdlg also: no text buffer for direct output.
  static constexpr std::string_view kNotStarted = "01";
  static constexpr std::string_view kUnknownRecord = "02";
  static constexpr std::string_view kBoundaryTooWide = "03";
  // The window does not fit at the position; the position was corrected.
  static constexpr std::string_view kWindowMisfit = "04";
  // The end of the environment strings, or of a mask's records.
  static constexpr std::string_view kEnd = "05";
  // Reading the environment or a search that was not started.
  static constexpr std::string_view kNotStartedReading = "06";
  static constexpr std::string_view kNoCurrentObject = "07";
  static constexpr std::string_view kTimeOut = "09";  // no key within the waiting limit
  static constexpr std::string_view kMousePressed = "11";
  static constexpr std::string_view kOutsideWindow = "12";
  static constexpr std::string_view kMouseDragged = "13";  // moved with a button held
  static constexpr std::string_view kAlreadyHidden = "14";
  static constexpr std::string_view kMouseReleased = "15";

  Status() : Text<2>(kDone) {}
  Status(std::string_view s) : Text<2>(s) {}  // NOLINT
  void set(std::string_view code) { Text<2>::set(code); }
  bool ok() const { return view() == kDone; }
  bool operator==(std::string_view s) const { return view() == s; }
};

// A screen position of four digits RRCC, row and column counted from 1:
// a window position, a mouse cell or an object cell.
struct Position : Digits<4> {
  Position() = default;
  Position(std::string_view s) : Digits<4>(s) {}  // NOLINT
  Position(int row, int col) { set(row, col); }
  int row() const { return static_cast<int>(value() / 100); }
  int col() const { return static_cast<int>(value() % 100); }
  // Row and column of 0 to 99 each.
  void set(int row, int col) {
    row = std::clamp(row, 0, 99);
    col = std::clamp(col, 0, 99);
    chars = {static_cast<char>('0' + row / 10), static_cast<char>('0' + row % 10),
             static_cast<char>('0' + col / 10), static_cast<char>('0' + col % 10)};
  }
};

using OptionFlags = Text<4>;   // formdlg: direct output, (unused), mouse, graphic characters
using ValueItem = Text<80>;    // fdputvalue / fdgetvalue
using ObjectName = Text<256>;  // names are compared on all 256 characters
using EnvString = Text<128>;   // fdreadenv
using ObjectType = Text<1>;    // a record's kind byte, or a blank
using KeyChar = Text<1>;
using ExtFlag = Text<1>;
using FunctionCode = Digits<3>;
using EditCode = Digits<3>;
using KeyCode = Digits<3>;
using KeyValue = Digits<3>;
using WaitLimit = Digits<4>;      // hundredths of a second, "0000" none
using CursorOffset = Digits<2>;
using ChoiceDefinition = Text<512>;
using ChoiceResult = Digits<2>;
using Colour = uint8_t;           // the colour item is one byte

// 2000 cells of page 0, character then attribute per cell.
using ScreenCopy = std::array<uint8_t, 4000>;

// The caller's mask buffer; the library reads and writes it in place.
using MaskBuffer = std::span<uint8_t>;

}  // namespace fd
