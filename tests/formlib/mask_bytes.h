// Small hand-made masks for the tests: each helper appends one record.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "formlib/mask.h"

namespace fd::test {

// Collects mask bytes in b without range checks, so tests can build malformed masks too. Calls
// append in the order they are made: header() first, end() last. Integers keep their low eight
// bits.
struct Bytes {
  std::vector<uint8_t> b;

  // Writes 12 bytes: four single values, then the eight frame characters.
  Bytes& header(int rows, int cols, uint8_t flags, uint8_t attr, const FrameChars& frame = kSingleFrame) {
    b.insert(b.end(), {uint8_t(rows), uint8_t(cols), flags, attr});
    b.insert(b.end(), frame.begin(), frame.end());
    return *this;
  }
  Bytes& raw(std::string_view s) {
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  Bytes& colour(uint8_t a) { b.insert(b.end(), {0x46, a}); return *this; }
  Bytes& box(int r, int c, int h, int w, uint8_t flags, const FrameChars& frame = kSingleFrame) {
    b.insert(b.end(), {0x42, uint8_t(r), uint8_t(c), uint8_t(h), uint8_t(w)});
    b.insert(b.end(), frame.begin(), frame.end());
    b.push_back(flags);
    return *this;
  }
  Bytes& text(int r, int c, std::string_view s) {
    // Stores the length minus one, so s must not be empty: a size of 0 would wrap round to 255.
    b.insert(b.end(), {0x30, uint8_t(r), uint8_t(c), uint8_t(s.size() - 1)});
    return raw(s);
  }
  Bytes& named(uint8_t kind, int r, int c, std::string_view name) {
    b.insert(b.end(), {kind, uint8_t(r), uint8_t(c), uint8_t(name.size() - 1)});
    return raw(name);
  }
  Bytes& field(int r, int c, std::string_view name, std::string_view content) {
    // Unlike the name, content stores its plain length, so 0 means empty and 255 is the most that
    // fits.
    named(0x31, r, c, name).b.push_back(uint8_t(content.size()));
    return raw(content);
  }
  Bytes& integer(int r, int c, std::string_view name, std::string_view content, uint8_t flags) {
    named(0x32, r, c, name).b.push_back(uint8_t(content.size()));
    raw(content).b.push_back(flags);
    return *this;
  }
  // No content length is written. The walker derives it as ints + 1 + decs, so content needs
  // exactly that many characters: nine for 6 and 2.
  Bytes& decimal(int r, int c, std::string_view name, uint8_t sep, int ints, int decs, std::string_view content,
                 uint8_t flags) {
    // C++17 evaluates named() before b.end(), so the iterator is taken after the vector has grown.
    named(0x33, r, c, name).b.insert(b.end(), {sep, uint8_t(ints), uint8_t(decs)});
    raw(content).b.push_back(flags);
    return *this;
  }
  Bytes& check(int r, int c, std::string_view name, uint8_t kind, char state) {
    named(0x39, r, c, name).b.insert(b.end(), {kind, uint8_t(state)});
    return *this;
  }
  Bytes& button(int r, int c, std::string_view name, std::string_view label, uint8_t style) {
    named(0x54, r, c, name).b.push_back(uint8_t(label.size()));
    raw(label).b.push_back(style);
    return *this;
  }
  Bytes& end() { b.push_back(0x20); return *this; }
  // The buffer as the adapter hands it over: padded with spaces.
  std::vector<uint8_t> padded(std::size_t size = kMaxMaskBytes) const {
    std::vector<uint8_t> v = b;
    // A mask already longer than size is returned whole, not cut.
    if (v.size() < size) v.resize(size, ' ');
    return v;
  }
};

}  // namespace fd::test
