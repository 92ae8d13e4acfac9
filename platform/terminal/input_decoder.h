// Turns the bytes a terminal sends into what a PC keyboard and mouse driver
// deliver. A pure function of the byte stream and the clock handed in, so it
// is tested with plain strings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace term {

struct Decoded {
  enum class Kind {
    Key,      // `key` holds the PC key
    Mouse,    // `mouse` holds cell and buttons held after this report
    Bell,     // a character the code page lacks: ring and drop it
    Suspend,  // Ctrl+Z: the front end suspends the program
  };
  Kind kind = Kind::Key;
  pc::Key key{};
  pc::MouseEvent mouse{};
  bool operator==(const Decoded&) const = default;
};

class InputDecoder {
 public:
  // `esc_timeout_ms`: silence after a lone ESC (or a partial sequence) before
  // it counts as the Esc key (or is dropped).
  explicit InputDecoder(int esc_timeout_ms = 50) : esc_timeout_ms_(esc_timeout_ms) {}

  // Bytes read from the terminal at time `now_ms`; decoded events are appended.
  void feed(std::string_view bytes, uint64_t now_ms, std::vector<Decoded>& out);
  // While a partial sequence is pending: when it times out.
  std::optional<uint64_t> deadline() const;
  // At or after the deadline: a lone ESC becomes Esc, a partial sequence is dropped.
  void expire(uint64_t now_ms, std::vector<Decoded>& out);

  static constexpr std::size_t kMaxSequence = 32;

 private:
  // How far one decoding step got at a position of the input.
  struct Step {
    enum class Result { Done, Incomplete, Overlong } result = Result::Done;
    std::size_t length = 0;  // bytes consumed (Done, Overlong)
  };
  using Result = Step::Result;
  Step step(std::string_view s, std::size_t i, std::vector<Decoded>& out);
  Step escape(std::string_view s, std::size_t i, std::vector<Decoded>& out);
  Step csi(std::string_view s, std::size_t i, std::vector<Decoded>& out);
  Step ss3(std::string_view s, std::size_t i, std::vector<Decoded>& out);
  struct Sequence;  // a control sequence's parameters, final byte and length
  // Reads the sequence that starts at s[i] from s[j] on into q. Returns the
  // step that ends it where it is unfinished, too long, broken, or holds
  // bytes no keyboard or mouse sends.
  static std::optional<Step> read_sequence(std::string_view s, std::size_t i, std::size_t j, Sequence& q);
  void mouse_report(int code, int x, int y, bool release, std::vector<Decoded>& out);

  int esc_timeout_ms_;
  std::string pending_;        // bytes of an unfinished sequence or UTF-8 character
  uint64_t pending_since_ = 0;
  bool skipping_ = false;      // inside an overlong sequence: drop up to its final byte
  uint8_t mouse_buttons_ = 0;  // held buttons, from press and release reports
  int mouse_row_ = -1, mouse_col_ = -1;
};

}  // namespace term
