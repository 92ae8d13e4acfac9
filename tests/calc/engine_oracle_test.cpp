// Random operand chains, evaluated left to right by the engine and by bc
// (scale 8 truncates quotients and products as the calculator does); every
// intermediate and final display must agree, overflows included.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "calc/engine.h"

namespace calc {
namespace {

constexpr const char* kBc = "/usr/bin/bc";

struct Chain {
  std::vector<std::string> operands;  // as typed, with the comma
  // There are as many operators as operands, so pressing ops[i] completes step i and has one
  // answer from bc.
  std::vector<char> ops;              // ops[i] follows operands[i]; the last is '=' or '%'
};

std::string random_operand(std::mt19937_64& rng) {
  // One operand in five may have up to ten integer digits, which lets chains overflow; the others
  // have at most four. With up to eight decimals, each operand stays within what the engine lets
  // the user type.
  int integer_digits = rng() % 5 == 0 ? int(rng() % 11) : int(rng() % 5);
  int decimals = rng() % 4 == 0 ? 0 : int(rng() % 9);
  std::string s;
  if (integer_digits == 0) {
    // Half of the fractions below 1 are typed without the zero, as ",25", so that both ways of
    // entry are covered.
    if (decimals == 0 || rng() % 2 == 0) s = "0";
  } else {
    s += char('1' + rng() % 9);
    for (int i = 1; i < integer_digits; ++i) s += char('0' + rng() % 10);
  }
  if (decimals > 0) {
    s += ',';
    for (int i = 0; i < decimals; ++i) s += char('0' + rng() % 10);
  }
  return s;
}

Chain random_chain(std::mt19937_64& rng) {
  Chain c;
  int n = 2 + int(rng() % 7);
  for (int i = 0; i < n; ++i) {
    c.operands.push_back(random_operand(rng));
    c.ops.push_back("+-*/"[rng() % 4]);
  }
  // Percent can only end a chain, after two to eight operands, so it always meets a pending + - *
  // or /.
  c.ops.back() = rng() % 4 == 0 ? '%' : '=';
  return c;
}

bool is_zero(const std::string& operand) {
  return operand.find_first_not_of("0,") == std::string::npos;
}

// The operand as bc reads it; * and / take a zero operand as 1.
std::string bc_operand(const std::string& operand, char op) {
  // The operator meant is the one before the operand. A first operand comes with '+' and therefore
  // stays zero.
  if ((op == '*' || op == '/') && is_zero(operand)) return "1";
  std::string s = operand;
  for (char& ch : s) {
    if (ch == ',') ch = '.';
  }
  return s;
}

// Each chain redefines the bc function c, which prints one line per step and can return early on
// overflow. The call is assigned to z because bc would otherwise print its result as an extra
// line.
std::string bc_program(const std::vector<Chain>& chains) {
  std::ostringstream p;
  p << "scale = 8\n"
       "define o(x) {\n"
       "  if (x >= 10000000000) return (1)\n"
       "  if (x <= -10000000000) return (1)\n"
       "  return (0)\n"
       "}\n";
  // The line break inside the quotes is part of the bc string, as bc adds none after a string. The
  // bare a prints the intermediate value.
  const char* overflow = "  if (o(a)) { \"E\n\"; return (0) }\n  a\n";
  for (const Chain& c : chains) {
    p << "define c() {\n  auto a, b\n";
    // bc's auto variables start at 0, so the first operand is loaded by adding it to a.
    char pending = '+';
    for (std::size_t i = 0; i < c.operands.size(); ++i) {
      char key = c.ops[i];
      std::string b = bc_operand(c.operands[i], pending);
      if (key != '%') {
        p << "  a = a " << pending << " " << b << "\n" << overflow;
      } else {
        // The longer scale keeps the steps of a percentage from being cut off early. For 1 / 3 %
        // it gives 33.33333333, where scale 8 would give .33333333 * 100 = 33.333333.
        p << "  b = " << b << "\n  scale = 20\n";
        switch (pending) {
          case '+': p << "  a = a + a / 100 * b\n"; break;
          case '-': p << "  a = a - a / 100 * b\n"; break;
          case '*': p << "  a = a / 100 * b\n"; break;
          case '/': p << "  a = (a / b) * 100\n"; break;
        }
        // Division by 1 at scale 8 cuts the result to eight decimals, once and at the end.
        p << "  scale = 8\n  a = a / 1\n" << overflow;
      }
      pending = key;
    }
    // The # is printed after an overflow too, so the reader can tell where each chain's answers
    // end.
    p << "  return (0)\n}\nz = c()\n\"#\n\"\n";
  }
  return p.str();
}

// bc's number ("-.50", "12.0", "3") as the calculator's display text.
std::string display_form(std::string s) {
  // The sign is taken off first and put back last, unless nothing but zero is left. "-.50" goes
  // through ".5" and ",5" to "0,5" and ends as "-0,5".
  bool negative = !s.empty() && s[0] == '-';
  if (negative) s.erase(0, 1);
  std::size_t dot = s.find('.');
  // Zeros are stripped only behind a point, or 100 would become 1. The point itself stops the
  // loop.
  if (dot != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    else s[dot] = ',';
  }
  if (s.empty() || s[0] == ',') s.insert(s.begin(), '0');
  if (negative && s != "0") s.insert(s.begin(), '-');
  return s;
}

// Runs bc once over the whole program; its standard output, line by line.
std::vector<std::string> run_bc(const std::string& program) {
  // The process number keeps test processes running at the same time from sharing a file.
  std::filesystem::path input =
      std::filesystem::temp_directory_path() / ("calc_oracle_" + std::to_string(getpid()) + ".bc");
  {
    // The block closes the stream, so the program is completely written before bc opens it.
    std::ofstream out(input);
    out << program << "quit\n";
  }
  int pipe_fds[2];
  EXPECT_EQ(pipe(pipe_fds), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[1]);
  char arg0[] = "bc", arg1[] = "-q";
  char* argv[] = {arg0, arg1, nullptr};
  char env0[] = "BC_LINE_LENGTH=0";
  char* envp[] = {env0, nullptr};
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, kBc, &actions, nullptr, argv, envp);
  posix_spawn_file_actions_destroy(&actions);
  // While the parent holds the write end, read would never report the end of the output.
  close(pipe_fds[1]);
  std::string output;
  char buf[65536];
  // The pipe is emptied before waiting for bc. The other way round, bc could block on a full pipe
  // while the test waits for it to exit.
  for (ssize_t n; spawned == 0 && (n = read(pipe_fds[0], buf, sizeof buf)) > 0;) output.append(buf, n);
  close(pipe_fds[0]);
  int status = 0;
  if (spawned == 0) waitpid(pid, &status, 0);
  std::filesystem::remove(input);
  // Checked after the pipe is closed and the input file removed, so a failure leaves neither
  // behind.
  EXPECT_EQ(spawned, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(CalculatorEngineOracle, LeftToRightChainsAgreeWithBc) {
  if (access(kBc, X_OK) != 0) GTEST_SKIP() << "bc is not installed";
  // A fixed seed gives the same chains on each run. An added or removed draw changes the ones that
  // follow.
  std::mt19937_64 rng(19940101);
  std::vector<Chain> chains;
  for (int i = 0; i < 3000; ++i) chains.push_back(random_chain(rng));
  std::vector<std::string> lines = run_bc(bc_program(chains));

  Engine e;
  std::size_t line = 0;
  int failures = 0, overflows = 0, steps = 0;
  for (const Chain& c : chains) {
    std::string keys;
    // One engine serves all the chains, so C must clear an earlier result or error.
    e.press("C");
    for (std::size_t i = 0; i < c.operands.size(); ++i) {
      for (char ch : c.operands[i]) e.press(std::string(1, ch));
      e.press(std::string(1, c.ops[i]));
      keys += c.operands[i] + ' ' + c.ops[i] + ' ';
      ASSERT_LT(line, lines.size()) << "bc answered too little";
      const std::string& expected = lines[line++];
      // A # here means that bc finished the chain before the engine did, and later answers would
      // be compared with the wrong steps.
      ASSERT_NE(expected, "#") << keys;
      ++steps;
      bool ok;
      if (expected == "E") {
        ++overflows;
        ok = e.error() == Error::overflow;
      } else {
        std::string_view d = e.display();
        ok = e.error() == Error::none &&
             d.substr(d.find_first_not_of(' ')) == display_form(expected);
      }
      // Every mismatch is counted, but only the first ten are printed.
      if (!ok && failures++ < 10) {
        ADD_FAILURE() << keys << "\n  bc: " << expected << "\n  engine: " << e.display();
      }
      // bc left the chain at the overflow, so its next line is the # and the remaining operands
      // have no answers.
      if (expected == "E") break;
    }
    ASSERT_LT(line, lines.size());
    ASSERT_EQ(lines[line++], "#") << keys;
  }
  EXPECT_EQ(failures, 0);
  // The chains must reach both outcomes, or they test too little.
  EXPECT_GT(overflows, 100);
  EXPECT_GT(steps - overflows, 5000);
}

// Checks the conversion without bc, so a mismatch above can be told apart from a mistake in
// display_form.
TEST(CalculatorEngineOracle, BcNumbersBecomeDisplayTexts) {
  const std::pair<const char*, const char*> forms[] = {
      {"12.50000000", "12,5"}, {"-.25", "-0,25"}, {".5", "0,5"},
      {"3", "3"},             {"5.0", "5"},       {"0", "0"},
      {"-0", "0"},            {"-.00000000", "0"}, {"-9999999999.99999999", "-9999999999,99999999"},
  };
  for (const auto& [bc, text] : forms) EXPECT_EQ(display_form(bc), text) << bc;
}

}  // namespace
}  // namespace calc
