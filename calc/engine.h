// The calculator's arithmetic: number entry, the four operators strictly left
// to right, percent, square root, memory and the display text. No screen code:
// the window feeds one input at a time and shows the texts read back here.
//
// All texts (display, indicators, error messages) are code page 437 bytes,
// ready for the window's mask fields; pc::utf8_from_cp437 turns them into
// UTF-8 where needed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace calc {

// A number in units of 10^-8: 10 integer digits and 8 decimals.
using Fixed = int64_t;
inline constexpr Fixed kOne = 100'000'000;
inline constexpr Fixed kMax = 999'999'999'999'999'999;  // 9999999999,99999999

inline constexpr std::size_t kDisplayWidth = 21;
inline constexpr char kRootSign = '\xFB';

// "Numerischer Überlauf!" and the answer to the root of a negative number.
inline constexpr std::string_view kOverflowText = "Numerischer \x9A" "berlauf!";
inline constexpr std::string_view kInvalidRootText = "Ung\x81" "ltige Eingabe!";

enum class Error { none, overflow, invalid_root };

// Which of the three output fields the last input changed.
struct Changes {
  bool display = false;             // text or result colour
  bool operator_indicator = false;
  bool memory_indicator = false;
};

class Engine {
 public:
  Engine();

  // One input by its button name: "0".."9", ",", "+", "-", "*", "/", "=",
  // "%", the root sign, "C", "MC", "MR", "M+", "M-". False (and nothing
  // changes) for any other name.
  bool press(std::string_view name);

  void digit(char d);       // '0'..'9'
  void comma();
  void operation(char op);  // '+', '-', '*', '/'
  void result();            // "="
  void percent();
  void square_root();
  void clear();             // "C"
  void memory_clear();      // MC
  void memory_recall();     // MR
  void memory_plus();       // M+
  void memory_minus();      // M-

  // What the display field shows: 21 bytes, right-aligned.
  std::string_view display() const { return {shown_.data(), shown_.size()}; }
  // Results of "=", "%", the root, M+ and M- are drawn as result values.
  bool display_is_result() const { return shown_is_result_; }
  std::string_view operator_indicator() const { return {op_indicator_.data(), 2}; }
  std::string_view memory_indicator() const { return {&mem_indicator_, 1}; }
  // The error text the display shows, if any; the engine has already
  // started afresh, so the next input works normally.
  Error error() const { return error_; }
  Changes changes() const { return changes_; }

  // The number being typed (or the last result, the operand of what comes
  // next); differs from display() right after an operator.
  std::string_view entry_text() const { return {display_.data(), display_.size()}; }
  Fixed accumulator() const { return accumulator_; }
  Fixed memory() const { return memory_; }
  char pending_operation() const { return pending_op_; }

  // A display text as a number: digits before a comma or full stop are the
  // integer part, at most 8 decimals count (the rest is cut off), other
  // characters are skipped, a minus before the first digit negates.
  // nullopt: more than 10 integer digits.
  static std::optional<Fixed> read_back(std::string_view text);
  // Up to 10 integer digits, a comma and the decimals without trailing zeros.
  static std::string format(Fixed value);

 private:
  using Text = std::array<char, kDisplayWidth>;
  class Step;

  void enter(char key);
  std::optional<Fixed> take_operand();
  bool apply(char op, std::optional<Fixed> operand);
  bool apply_percent(std::optional<Fixed> operand);
  void show(Fixed value, bool as_result);
  void put_entry(Fixed value);
  void show_text(std::string_view text, bool as_result, Error error);
  void end_with_result(const char* indicator);
  void fail(Error error);
  void memory_update(int sign);
  void reset_entry();
  void set_indicator(const char* two);

  Fixed accumulator_ = 0;
  Fixed memory_ = 0;
  char pending_op_ = '+';
  Text display_{};
  Text shown_{};
  bool shown_is_result_ = false;
  std::array<char, 2> op_indicator_{' ', ' '};
  char mem_indicator_ = ' ';
  Error error_ = Error::none;
  Changes changes_;

  bool number_started_ = false;
  bool digits_accepted_ = false;
  bool comma_entered_ = false;
  int integer_count_ = 0;
  int decimal_count_ = 0;
};

}  // namespace calc
