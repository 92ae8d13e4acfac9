/*
 * Runs a pocket calculator on fixed-point integers, where kOne units make 1. press() turns a key
 * name into a call; digits build up text in display_, and an operation key reads that text back as
 * the operand and applies the operator noted before it to accumulator_. What the user sees is kept
 * apart in shown_, so the entry can start again while a result stays visible. Each key's method
 * first creates a Step, which works out changes_ when the method ends.
 */
#include "calc/engine.h"

#include <algorithm>
#include <cstring>

namespace calc {

namespace {

using Wide = __int128;
using WideUnsigned = unsigned __int128;

constexpr Fixed kMaxInteger = 9'999'999'999;
constexpr int kIntegerDigits = 10;
constexpr int kDecimals = 8;

// Takes the wide type so that a result is tested before it is narrowed to Fixed.
bool in_range(Wide v) { return v <= kMax && v >= -kMax; }

// Largest r with r * r <= n; Newton's method from above, integers only, so the
// root is exact to the last unit and never rounded up.
WideUnsigned integer_sqrt(WideUnsigned n) {
  // Also guards the loop: with n = 0, x would fall to 0 and the next pass would divide by it.
  if (n < 2) return n;
  int bits = 0;
  for (WideUnsigned t = n; t != 0; t >>= 1) ++bits;
  WideUnsigned x = WideUnsigned{1} << ((bits + 1) / 2);  // x * x >= n
  for (;;) {
    WideUnsigned y = (x + n / x) / 2;
    // From above, the steps fall until they reach the root. For n = 10, x starts at 4, goes to 3,
    // and the next y is 3 again, so 3 is the answer.
    if (y >= x) return x;
    x = y;
  }
}

constexpr std::size_t kFormatSize = 24;  // "-", 11 digits, "," and 8 at most

// Writes the display form of value to out; answers its length.
std::size_t format_to(Fixed value, char* out) {
  // Negating as unsigned is defined even for the most negative value, where -value would overflow.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  uint64_t integer = magnitude / kOne, fraction = magnitude % kOne;
  char digits[20];
  int n = 0;
  do {
    digits[n++] = char('0' + integer % 10);
    integer /= 10;
  } while (integer != 0);
  std::size_t len = 0;
  if (value < 0) out[len++] = '-';
  while (n > 0) out[len++] = digits[--n];
  if (fraction != 0) {
    out[len++] = ',';
    // Filled from the last place backwards, so zeros after the comma survive: 5,05 first becomes
    // "5,05000000". The trimming below stops in time because a nonzero fraction has a nonzero
    // digit.
    for (int i = kDecimals - 1; i >= 0; --i) {
      out[len + i] = char('0' + fraction % 10);
      fraction /= 10;
    }
    len += kDecimals;
    while (out[len - 1] == '0') --len;
  }
  return len;
}

template <std::size_t N>
void right_align(std::array<char, N>& out, std::string_view text) {
  // Text that is too long loses its left end.
  if (text.size() > N) text = text.substr(text.size() - N);
  std::fill(out.begin(), out.end(), ' ');
  std::memcpy(out.data() + (N - text.size()), text.data(), text.size());
}

}  // namespace

// Records the outputs before an input and compares them afterwards.
class Engine::Step {
 public:
  explicit Step(Engine& e)
      : e_(e), shown_(e.shown_), result_(e.shown_is_result_), op_(e.op_indicator_),
        mem_(e.mem_indicator_) {}
  // Runs on early returns and after fail() too, so changes_ is right on every path.
  ~Step() {
    e_.changes_ = Changes{e_.shown_ != shown_ || e_.shown_is_result_ != result_,
                          e_.op_indicator_ != op_, e_.mem_indicator_ != mem_};
  }
  Step(const Step&) = delete;
  Step& operator=(const Step&) = delete;

 private:
  Engine& e_;
  Text shown_;
  bool result_;
  std::array<char, 2> op_;
  char mem_;
};

Engine::Engine() {
  reset_entry();
  shown_ = display_;
}

bool Engine::press(std::string_view name) {
  // Cleared first, so an unknown key reports no change.
  changes_ = Changes{};
  if (name.size() == 1) {
    char c = name[0];
    if (c >= '0' && c <= '9') {
      digit(c);
    } else if (c == ',') {
      comma();
    } else if (c == '+' || c == '-' || c == '*' || c == '/') {
      operation(c);
    } else if (c == '=') {
      result();
    } else if (c == '%') {
      percent();
    } else if (c == kRootSign) {
      square_root();
    } else if (c == 'C') {
      clear();
    } else {
      return false;
    }
    return true;
  }
  if (name == "MC") {
    memory_clear();
  } else if (name == "MR") {
    memory_recall();
  } else if (name == "M+") {
    memory_plus();
  } else if (name == "M-") {
    memory_minus();
  } else {
    return false;
  }
  return true;
}

void Engine::digit(char d) {
  Step step(*this);
  if (d >= '0' && d <= '9') enter(d);
}

void Engine::comma() {
  Step step(*this);
  if (!comma_entered_) enter(',');
}

void Engine::enter(char key) {
  // A leading zero is counted but neither shown nor starts the number.
  if (key != '0' || digits_accepted_) {
    if (!number_started_) {
      std::fill(display_.begin(), display_.end(), ' ');
      // A number that begins with the comma gets a zero before it and reads "0,".
      if (key == ',') display_.back() = '0';
      number_started_ = true;
    }
    digits_accepted_ = true;
  }
  if (!comma_entered_) {
    if (integer_count_ == kIntegerDigits) {
      key = ',';  // the eleventh integer digit becomes the comma
    } else {
      ++integer_count_;
    }
  }
  // With eight decimals entered, a further digit is dropped; the flag keeps it from being appended
  // below.
  if (decimal_count_ >= kDecimals) {
    digits_accepted_ = false;
  } else if (comma_entered_) {
    ++decimal_count_;
  }
  // Set after the counting, so the comma itself uses up no decimal place.
  if (key == ',') comma_entered_ = true;
  if (digits_accepted_) {
    std::memmove(display_.data(), display_.data() + 1, display_.size() - 1);
    display_.back() = key;
    show_text(entry_text(), false, Error::none);
  }
}

void Engine::operation(char op) {
  Step step(*this);
  if (op != '+' && op != '-' && op != '*' && op != '/') return;
  // Keys work strictly from left to right: in 2 + 3 * 4 = the '*' first completes 2 + 3, and the
  // result is 20. With accumulator 0 and '+' pending, this step just loads the operand.
  if (!apply(pending_op_, take_operand())) return fail(Error::overflow);
  show(accumulator_, false);
  reset_entry();
  pending_op_ = op;
  const char indicator[] = {op, ' ', '\0'};
  set_indicator(indicator);
}

void Engine::result() {
  Step step(*this);
  if (!apply(pending_op_, take_operand())) return fail(Error::overflow);
  end_with_result("= ");
}

void Engine::percent() {
  Step step(*this);
  if (!apply_percent(take_operand())) return fail(Error::overflow);
  end_with_result("% ");
}

// Takes the root of the entry, or of the accumulator when the entry is 0, so 9 + followed by the
// root key gives 3. A pending operation is dropped. For 2 the root of 2 * 10^16 is taken,
// 141421356 units, shown as 1,41421356.
void Engine::square_root() {
  Step step(*this);
  std::optional<Fixed> operand = take_operand();
  if (!operand) return fail(Error::overflow);
  Fixed v = *operand != 0 ? *operand : accumulator_;
  if (v < 0) return fail(Error::invalid_root);
  // sqrt(v * 10^-8) in units of 10^-8 is sqrt(v * 10^8) units.
  accumulator_ = static_cast<Fixed>(integer_sqrt(static_cast<WideUnsigned>(v) * kOne));
  const char indicator[] = {kRootSign, ' ', '\0'};
  end_with_result(indicator);
}

// Leaves memory_ and its indicator alone.
void Engine::clear() {
  Step step(*this);
  accumulator_ = 0;
  pending_op_ = '+';
  reset_entry();
  show_text(entry_text(), false, Error::none);
  set_indicator("C ");
}

void Engine::memory_clear() {
  Step step(*this);
  memory_ = 0;
  mem_indicator_ = ' ';
  set_indicator("MC");
}

void Engine::memory_recall() {
  Step step(*this);
  // Only the entry is replaced; accumulator and pending operator stay, so 5 + MR = adds the memory
  // to 5.
  put_entry(memory_);
  show_text(entry_text(), false, Error::none);
  set_indicator("MR");
}

void Engine::memory_plus() {
  Step step(*this);
  memory_update(+1);
}

void Engine::memory_minus() {
  Step step(*this);
  memory_update(-1);
}

// Completes the pending calculation first: 2 + 3 M+ adds 5 to the memory.
void Engine::memory_update(int sign) {
  // An overflow of the pending operation leaves the accumulator as it was,
  // and that old value still goes into the memory.
  bool ok = apply(pending_op_, take_operand());
  Fixed updated = memory_ + sign * accumulator_;  // both within kMax: no wrap
  if (in_range(updated)) {
    memory_ = updated;
  } else {
    ok = false;  // the memory keeps its value rather than wrapping
  }
  mem_indicator_ = memory_ != 0 ? 'M' : ' ';
  if (!ok) return fail(Error::overflow);
  end_with_result(sign > 0 ? "M+" : "M-");
}

// Empty when the integer part is too large. The display is left blank, so every caller must go on
// to reset_entry(), directly or through end_with_result() or fail().
std::optional<Fixed> Engine::take_operand() {
  std::optional<Fixed> operand = read_back(entry_text());
  std::fill(display_.begin(), display_.end(), ' ');
  return operand;
}

// On failure the accumulator keeps its value. A zero operand counts as 1 for '*' and '/', so 5 * =
// gives 5.
bool Engine::apply(char op, std::optional<Fixed> operand) {
  if (!operand) return false;
  Wide a = accumulator_;
  Wide b = *operand;
  if ((op == '*' || op == '/') && b == 0) b = kOne;  // no division by zero
  Wide r = 0;
  switch (op) {
    case '+': r = a + b; break;
    case '-': r = a - b; break;
    case '*': r = a * b / kOne; break;
    // Scaling before dividing keeps the decimals: 1 / 3 gives 33333333 units, cut off and not
    // rounded.
    case '/': r = a * kOne / b; break;
  }
  if (!in_range(r)) return false;
  accumulator_ = static_cast<Fixed>(r);
  return true;
}

// The percentage refers to the accumulator: 200 + 10 % gives 220, 200 * 10 % gives 20 and 50 / 10
// % gives 500.
bool Engine::apply_percent(std::optional<Fixed> operand) {
  if (!operand) return false;
  // Exact in 128 bits and truncated once: a / 100 keeps all its decimals.
  constexpr Wide kHundred = Wide{100} * kOne;
  Wide a = accumulator_;
  Wide b = *operand;
  if ((pending_op_ == '*' || pending_op_ == '/') && b == 0) b = kOne;
  Wide r = 0;
  switch (pending_op_) {
    case '+': r = (a * kHundred + a * b) / kHundred; break;
    case '-': r = (a * kHundred - a * b) / kHundred; break;
    case '*': r = a * b / kHundred; break;
    case '/': r = a * kHundred / b; break;
  }
  if (!in_range(r)) return false;
  accumulator_ = static_cast<Fixed>(r);
  return true;
}

void Engine::show(Fixed value, bool as_result) {
  char text[kFormatSize];
  show_text({text, format_to(value, text)}, as_result, Error::none);
}

void Engine::put_entry(Fixed value) {
  char text[kFormatSize];
  right_align(display_, {text, format_to(value, text)});
}

void Engine::show_text(std::string_view text, bool as_result, Error error) {
  right_align(shown_, text);
  shown_is_result_ = as_result;
  error_ = error;
}

void Engine::end_with_result(const char* indicator) {
  show(accumulator_, true);
  // Must come before put_entry(), as it writes "0" to the display. Its cleared flags also make the
  // next digit start a new number instead of extending the result.
  reset_entry();
  put_entry(accumulator_);  // the operand of what follows
  accumulator_ = 0;
  pending_op_ = '+';
  set_indicator(indicator);
}

// Drops the calculation but not the memory. The message stays visible because reset_entry() does
// not touch shown_.
void Engine::fail(Error error) {
  show_text(error == Error::overflow ? kOverflowText : kInvalidRootText, false, error);
  set_indicator("  ");
  accumulator_ = 0;
  pending_op_ = '+';
  reset_entry();
}

void Engine::reset_entry() {
  number_started_ = digits_accepted_ = comma_entered_ = false;
  integer_count_ = decimal_count_ = 0;
  right_align(display_, "0");
}

void Engine::set_indicator(const char* two) {
  op_indicator_ = {two[0], two[1]};
}

std::optional<Fixed> Engine::read_back(std::string_view text) {
  bool negative = false, any_digit = false, in_decimals = false;
  Fixed integer = 0, decimals = 0;
  int decimal_digits = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      any_digit = true;
      int d = c - '0';
      if (!in_decimals) {
        integer = integer * 10 + d;
        // Tested after every digit, so a long text cannot overflow the integer.
        if (integer > kMaxInteger) return std::nullopt;
      } else if (decimal_digits < kDecimals) {
        decimals = decimals * 10 + d;
        ++decimal_digits;
      }
    } else if (!in_decimals && (c == ',' || c == '.')) {
      in_decimals = true;
    } else if (c == '-' && !any_digit) {
      negative = true;
    }
  }
  // Brings the decimals to eight places: "1,5" has 5 after one digit, which becomes 50000000.
  for (; decimal_digits < kDecimals; ++decimal_digits) decimals *= 10;
  Fixed value = integer * kOne + decimals;
  return negative ? -value : value;
}

std::string Engine::format(Fixed value) {
  char text[kFormatSize];
  return std::string(text, format_to(value, text));
}

}  // namespace calc
