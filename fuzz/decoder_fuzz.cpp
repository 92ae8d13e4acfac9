// Fuzzes the terminal input decoder. The first byte seeds how the rest is cut
// into reads and how much time passes between them. Checked besides crashes:
// - how the bytes are cut into reads does not change what is decoded;
// - mouse cells stay on the screen, buttons are left and right only;
// - after silence nothing is pending and the next key arrives alone.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/mouse.h"
#include "platform/terminal/input_decoder.h"

namespace {

using term::Decoded;

void fail(int line) {
  std::fprintf(stderr, "decoder_fuzz.cpp:%d: check failed\n", line);
  std::abort();
}
#define check(ok) ((ok) ? void() : fail(__LINE__))

struct Cuts {
  uint32_t state;
  uint32_t next(uint32_t range) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % range;
  }
};

void check_events(const std::vector<Decoded>& events) {
  for (const Decoded& e : events) {
    if (e.kind != Decoded::Kind::Mouse) continue;
    check(e.mouse.row >= 0 && e.mouse.row <= 24);
    check(e.mouse.col >= 0 && e.mouse.col <= 79);
    check((e.mouse.buttons & ~(pc::button::kLeft | pc::button::kRight)) == 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);

  // Without time passing, one read and many reads decode alike.
  std::vector<Decoded> whole, pieces;
  term::InputDecoder at_once, in_pieces;
  at_once.feed(input, 0, whole);
  Cuts cuts{data[0]};
  for (size_t i = 0; i < input.size();) {
    const size_t n = 1 + cuts.next(16);
    in_pieces.feed(input.substr(i, n), 0, pieces);
    i += n;
  }
  check(whole == pieces);
  check_events(whole);

  // With time passing and expire() called now and then.
  term::InputDecoder timed(50);
  std::vector<Decoded> out;
  uint64_t now = 0;
  cuts = Cuts{data[0] * 7u + 1u};
  for (size_t i = 0; i < input.size();) {
    const size_t n = 1 + cuts.next(16);
    now += cuts.next(100);
    timed.feed(input.substr(i, n), now, out);
    if (auto due = timed.deadline()) check(*due >= now);
    if (cuts.next(4) == 0) timed.expire(now + cuts.next(100), out);
    i += n;
  }
  check_events(out);

  now += 1000;
  timed.expire(now, out);
  check(!timed.deadline().has_value());
  out.clear();
  timed.feed("z", now, out);
  check(out.size() == 1 && out[0].kind == Decoded::Kind::Key && out[0].key.ch == 'z');
  return 0;
}
