// Builds mask images: the calls read like a mask's table of records and emit
// the exact bytes the library walks. Texts, names and contents are written in
// UTF-8 and stored in code page 437. Anything the format cannot hold (a
// character outside the code page, a length over its byte, a mask over 4096
// bytes) throws MaskError, so a broken built-in mask fails the first time it
// is built, which the tests do for every one of them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "formlib/mask.h"

namespace fd {

// Block frame (the calculator) and eight spaces (a window that is only filled).
inline constexpr FrameChars kBlockFrame{0xDB, 0xDB, 0xDB, 0xDB, 0xDF, 0xDC, 0xDB, 0xDB};
inline constexpr FrameChars kBlankFrame{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

class MaskError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

class MaskBuilder {
 public:
  static constexpr int kMaxRows = 25;
  static constexpr int kMaxColumns = 80;
  static constexpr int kMaxIntegerPositions = 18;
  static constexpr int kMaxDecimalPlaces = 15;

  // The header: window size, window flags, window colour, frame characters.
  MaskBuilder(int rows, int columns, uint8_t window_flags, uint8_t colour,
              const FrameChars& frame = kBlankFrame);

  MaskBuilder& colour(uint8_t attribute);
  MaskBuilder& box(int row, int col, int height, int width, const FrameChars& frame,
                   uint8_t flags);
  MaskBuilder& text(int row, int col, std::string_view utf8);
  // A text field holding exactly `content` ...
  MaskBuilder& text_field(int row, int col, std::string_view name, std::string_view content);
  // ... or `width` spaces.
  MaskBuilder& text_field(int row, int col, std::string_view name, int width);
  // `positions` counts every position, the sign position of a signed field too.
  MaskBuilder& integer_field(int row, int col, std::string_view name, int positions,
                             uint8_t flags, long long value = 0);
  // Content: the integer part as an integer field of `integer_positions`
  // holding zero, the separator, `decimal_places` zeros ("     0,00").
  MaskBuilder& decimal_field(int row, int col, std::string_view name, int integer_positions,
                             int decimal_places, uint8_t flags, char separator = ',');
  MaskBuilder& check_box(int row, int col, std::string_view name, bool selected);
  MaskBuilder& radio_button(int row, int col, std::string_view name, bool selected);
  // Frame style 0x01 is the double frame; the byte also joins the frame's box flags.
  MaskBuilder& button(int row, int col, std::string_view name, std::string_view label,
                      uint8_t frame_style = 0x00);

  // Appends the end marker and hands the image over; the builder is spent.
  std::vector<uint8_t> end();

  std::size_t size() const { return bytes_.size(); }

  // The number right-aligned in `positions` characters, the way the library
  // writes an integer content; nullopt when it does not fit.
  static std::optional<std::string> integer_content(long long value, int positions,
                                                    bool is_signed);

 private:
  void begin_record(uint8_t kind, int row, int col);
  void put_byte(int value, int low, int high, const char* what);
  void put_name(std::string_view name);
  void put_bytes(std::string_view cp437);
  void check_open() const;
  void check_size() const;

  std::vector<uint8_t> bytes_;
  bool ended_ = false;
};

// UTF-8 to code page 437; throws MaskError for a character the code page lacks.
std::string mask_text(std::string_view utf8);

// A single horizontal line `cells` wide (UTF-8), for a text record.
std::string horizontal_rule(int cells);

// Built-in masks of one module by name. Names are at most 12 characters and
// are compared over all 12, shorter ones padded with spaces.
class MaskCatalogue {
 public:
  static constexpr std::size_t kNameLength = 12;

  void add(std::string_view name, std::vector<uint8_t> image);
  // A mask made when it is first looked up: a program starts without
  // building the masks it does not show yet.
  void add(std::string_view name, std::vector<uint8_t> (*make)());
  std::optional<std::span<const uint8_t>> find(std::string_view name) const;
  // The names as given to add(), in that order, without padding; the views
  // stay valid until the next add().
  std::vector<std::string_view> names() const;

 private:
  struct Entry {
    std::string padded_name;
    std::string name;
    mutable std::vector<uint8_t> image;
    std::vector<uint8_t> (*make)() = nullptr;  // until the first look-up
  };
  std::vector<Entry> entries_;
};

}  // namespace fd
