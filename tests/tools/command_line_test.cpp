// Each program answers --help and --version on standard output with exit
// code 0 and refuses what it does not take on standard error with exit
// code 2, before it touches the terminal.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/version.h"

extern char** environ;

namespace {

struct Outcome {
  int code = -1;
  std::string out, err;
};

std::string drain(int fd) {
  std::string s;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) s.append(buf, static_cast<std::size_t>(n));
  return s;
}

// Runs `path` with `args`, no terminal and no standard input. Standard error
// goes to a file so that neither pipe can fill while the other is drained.
Outcome run(const std::string& path, const std::vector<std::string>& args) {
  int out[2];
  if (::pipe(out) != 0) return {};
  FILE* err_file = std::tmpfile();
  if (!err_file) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fileno(err_file), 2);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<char*> argv{const_cast<char*>(path.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  Outcome r;
  // No terminal type: a program that wrongly went on to start would fail rather than draw.
  std::vector<char*> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "TERM=", 5) != 0) env.push_back(*e);
  env.push_back(nullptr);
  const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (spawned == 0) {
    r.out = drain(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::rewind(err_file);
    r.err = drain(fileno(err_file));
  }
  ::close(out[0]);
  std::fclose(err_file);
  return r;
}

enum class Stream { Out, Err };

struct Case {
  std::string name;
  std::string path;
  std::vector<std::string> args;
  int code;
  Stream stream;
  std::string text;  // what the answer contains
};

class CommandLine : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLine, AnswersOnItsStreamWithItsExitCode) {
  const Case& c = GetParam();
  const Outcome r = run(c.path, c.args);
  EXPECT_EQ(r.code, c.code) << r.err;
  const std::string& answer = c.stream == Stream::Out ? r.out : r.err;
  const std::string& other = c.stream == Stream::Out ? r.err : r.out;
  EXPECT_NE(answer.find(c.text), std::string::npos) << "«" << answer << "»";
  EXPECT_EQ(other, "");
}

// Every program answers the common options alike.
std::vector<Case> common_cases(const char* program, const char* path) {
  const std::string p = program;
  return {
      {p + "_help", path, {"--help"}, 0, Stream::Out, "--version"},
      {p + "_version", path, {"--version"}, 0, Stream::Out, p + " " + pc::kVersion + "\n"},
      {p + "_help_first", path, {"--help", "--bogus"}, 0, Stream::Out, "--help"},
      {p + "_unknown_option", path, {"--bogus"}, 2, Stream::Err, "\"--bogus\""},
      {p + "_short_option", path, {"-x"}, 2, Stream::Err, "\"-x\""},
  };
}

std::vector<Case> all_cases() {
  std::vector<Case> cases;
  auto add = [&](std::vector<Case> more) { cases.insert(cases.end(), more.begin(), more.end()); };
  add(common_cases("ueber", UEBER_PATH));
  add(common_cases("keycheck", KEYCHECK_PATH));
  add(common_cases("fdrech", FDRECH_PATH));
  add(common_cases("formdemo", FORMDEMO_PATH));
  add(common_cases("maskdump", MASKDUMP_PATH));
  add({
      {"ueber_operand", UEBER_PATH, {"BANKVERB.DAT"}, 2, Stream::Err, "BANKVERB.DAT"},
      {"keycheck_operand", KEYCHECK_PATH, {"x"}, 2, Stream::Err, "\"x\""},
      {"fdrech_operand", FDRECH_PATH, {"1+1"}, 2, Stream::Err, "\"1+1\""},
      {"formdemo_help_names_menu", FORMDEMO_PATH, {"--help"}, 0, Stream::Out, "--menu"},
      {"formdemo_menu_and_operand", FORMDEMO_PATH, {"--menu", "x"}, 2, Stream::Err, "\"x\""},
      {"maskdump_list", MASKDUMP_PATH, {"--list"}, 0, Stream::Out, "druck-fehl"},
      {"maskdump_one_mask", MASKDUMP_PATH, {"druck-fehl"}, 0, Stream::Out, "ok"},
      {"maskdump_mask_after_dashes", MASKDUMP_PATH, {"--", "druck-fehl"}, 0, Stream::Out, "ok"},
      {"maskdump_unknown_mask", MASKDUMP_PATH, {"keine-maske"}, 1, Stream::Err, "keine-maske"},
      {"maskdump_nothing", MASKDUMP_PATH, {}, 2, Stream::Err, "usage:"},
      {"maskdump_two_masks", MASKDUMP_PATH, {"a", "b"}, 2, Stream::Err, "usage:"},
      {"maskdump_two_modes", MASKDUMP_PATH, {"--list", "--list-library", "f"}, 2, Stream::Err,
       "usage:"},
      {"maskdump_list_with_operand", MASKDUMP_PATH, {"--list", "x"}, 2, Stream::Err, "usage:"},
      {"maskdump_draw_without_name", MASKDUMP_PATH, {"--draw"}, 2, Stream::Err, "usage:"},
      {"maskdump_draw_bad_position", MASKDUMP_PATH, {"--draw", "druck-fehl", "12"}, 2, Stream::Err,
       "usage:"},
      {"maskdump_write_without_file", MASKDUMP_PATH, {"--write-library"}, 2, Stream::Err, "usage:"},
      {"maskdump_list_library_two_files", MASKDUMP_PATH, {"--list-library", "a", "b"}, 2,
       Stream::Err, "usage:"},
  });
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Programs, CommandLine, ::testing::ValuesIn(all_cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
