// Each program answers --help and --version on standard output with exit
// code 0 and refuses what it does not take on standard error with exit
// code 2, before it touches the terminal; ueber keeps its files where
// --data-dir, --user-data or UEBER_DIR say.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/version.h"

extern char** environ;

namespace {

// What one run left behind. A code of -1 with both texts empty means that nothing ran: the pipe,
// the temporary file or the spawn failed. No expected code is negative, so such a run cannot pass.
struct Outcome {
  int code = -1;
  std::string out, err;
};

// Reads until end of file or an error. On a pipe the end comes only when every write end is
// closed, so run() closes its own copy before it calls this; otherwise the read would wait
// forever.
std::string drain(int fd) {
  std::string s;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) s.append(buf, static_cast<std::size_t>(n));
  return s;
}

// Runs `path` with `args`, no terminal and no standard input, in `cwd`
// (empty: this one) with the variables `set` ("NAME=value") in place of
// those of the same name and those in `unset` removed. Standard error goes
// to a file so that neither pipe can fill while the other is drained.
Outcome run(const std::string& path, const std::vector<std::string>& args, const std::string& cwd = "",
            const std::vector<std::string>& set = {}, const std::vector<std::string>& unset = {}) {
  int out[2];
  if (::pipe(out) != 0) return {};
  FILE* err_file = std::tmpfile();
  if (!err_file) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child meets end of file at its first read, so a program that reads standard input cannot
  // hang waiting for it.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  // The child writes through the same file offset that the test holds, which is why the file is
  // rewound before it is read.
  posix_spawn_file_actions_adddup2(&actions, fileno(err_file), 2);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  std::vector<char*> argv{const_cast<char*>(path.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  Outcome r;
  // No terminal type: a program that wrongly went on to start would fail rather than draw.
  std::vector<std::string> removed = unset;
  removed.push_back("TERM");
  // "UEBER_DIR=/tmp/x" adds "UEBER_DIR" to the names to drop. Without this the child would get the
  // name twice and might read the inherited value.
  for (const std::string& v : set) removed.push_back(v.substr(0, v.find('=')));
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) {
    const std::string_view entry = *e;
    // The name must be followed directly by "=": removing HOME drops "HOME=/root" but keeps
    // "HOMEPAGE=x". The length test comes first because it guards the index.
    const bool gone = std::any_of(removed.begin(), removed.end(), [&](const std::string& name) {
      return entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 && entry[name.size()] == '=';
    });
    if (!gone) env.push_back(*e);
  }
  for (const std::string& v : set) env.push_back(const_cast<char*>(v.c_str()));
  env.push_back(nullptr);
  const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (spawned == 0) {
    // Drained before waitpid: a child that fills the pipe blocks until someone reads, and waiting
    // for its end first would then deadlock.
    r.out = drain(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Death by a signal counts as in a shell, 128 plus the signal's number: an abort, signal 6,
    // gives 134, well away from the codes 0 to 3 expected here.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::rewind(err_file);
    r.err = drain(fileno(err_file));
  }
  ::close(out[0]);
  std::fclose(err_file);
  return r;
}

enum class Stream { Out, Err };

// One call and its answer. `name` becomes part of the test's name, so it must be unique and
// googletest takes only letters, digits and underscores in it.
struct Case {
  std::string name;
  std::string path;
  std::vector<std::string> args;
  int code;
  Stream stream;
  std::string text;  // what the answer contains
};

class CommandLine : public ::testing::TestWithParam<Case> {};

// The text need only be part of the answer, but the other stream must be exactly empty: a good
// answer on standard output with a warning on standard error fails too.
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
      {p + "_h", path, {"-h"}, 0, Stream::Out, "--version"},
      {p + "_V", path, {"-V"}, 0, Stream::Out, p + " " + pc::kVersion + "\n"},
      {p + "_unknown_option", path, {"--bogus"}, 2, Stream::Err, "\"--bogus\""},
      {p + "_short_option", path, {"-x"}, 2, Stream::Err, "\"-x\""},
  };
}

// maskdump has two kinds of failure: a call it cannot make sense of gives 2 and the usage line
// "Aufruf:", a well-formed call for an unknown mask gives 1 and names the mask.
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
      {"maskdump_nothing", MASKDUMP_PATH, {}, 2, Stream::Err, "Aufruf:"},
      {"maskdump_two_masks", MASKDUMP_PATH, {"a", "b"}, 2, Stream::Err, "Aufruf:"},
      {"maskdump_two_modes", MASKDUMP_PATH, {"--list", "--list-library", "f"}, 2, Stream::Err,
       "Aufruf:"},
      {"maskdump_list_with_operand", MASKDUMP_PATH, {"--list", "x"}, 2, Stream::Err, "Aufruf:"},
      {"maskdump_draw_without_name", MASKDUMP_PATH, {"--draw"}, 2, Stream::Err, "Aufruf:"},
      {"maskdump_draw_bad_position", MASKDUMP_PATH, {"--draw", "druck-fehl", "12"}, 2, Stream::Err,
       "Aufruf:"},
      {"maskdump_write_without_file", MASKDUMP_PATH, {"--write-library"}, 2, Stream::Err, "Aufruf:"},
      {"maskdump_list_library_two_files", MASKDUMP_PATH, {"--list-library", "a", "b"}, 2,
       Stream::Err, "Aufruf:"},
  });
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Programs, CommandLine, ::testing::ValuesIn(all_cases()),
                         [](const auto& info) { return info.param.name; });

// Where ueber keeps its files: the option, the setting, the user's data
// directory or the directory it runs in; a named directory that is missing
// is made for its owner, one that cannot be is refused with exit code 3.
TEST(DataDirectory, TheFilesGoWhereTheCommandLineOrTheSettingSays) {
  namespace fs = std::filesystem;
  // mkdtemp writes the chosen name over the six X in place, so this must be a writable string, and
  // `root` is taken from it only afterwards.
  std::string tmpl = (fs::temp_directory_path() / "ueber-data-XXXXXX").string();
  ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
  const fs::path root = tmpl;
  fs::create_directories(root / "cwd");
  std::ofstream(root / "a-file") << "kein Verzeichnis\n";
  // Removed from the child's environment so that the settings of whoever runs the tests cannot
  // move the files. HOME is not among them; the case that needs another one replaces it.
  const std::vector<std::string> no_settings = {"UEBER_DIR", "XDG_DATA_HOME", "LPT1"};
  struct Case {
    const char* name;
    std::vector<std::string> args, set;
    fs::path where;  // where BANKVERB.DAT lands
  };
  const std::string png = (root / "bild.png").string();
  const Case cases[] = {
      {"option", {"--data-dir", (root / "neu/tief").string()}, {}, root / "neu/tief"},
      {"relative option", {"--data-dir", "daten"}, {}, root / "cwd/daten"},
      {"setting", {}, {"UEBER_DIR=" + (root / "gesetzt").string()}, root / "gesetzt"},
      {"option before setting", {"--data-dir", (root / "vorrang").string()}, {"UEBER_DIR=" + (root / "x").string()},
       root / "vorrang"},
      {"user data", {"--user-data"}, {"XDG_DATA_HOME=" + (root / "xdg").string()}, root / "xdg/ueber"},
      {"user data below home", {"--user-data"}, {"HOME=" + (root / "heim").string()}, root / "heim/.local/share/ueber"},
      {"none", {}, {}, root / "cwd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--screenshot", png});
    const Outcome r = run(UEBER_PATH, args, (root / "cwd").string(), c.set, no_settings);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::exists(c.where / "BANKVERB.DAT"));
    EXPECT_TRUE(fs::exists(c.where / "BANKNAME.DAT"));
    // In the case "none" the target is the working directory itself, so neither check applies.
    // Elsewhere a file left there would mean that the option or setting was ignored.
    if (c.where != root / "cwd") {
      EXPECT_FALSE(fs::exists(root / "cwd/BANKVERB.DAT"));
      // Exactly 0700: a directory made with mode 0777 under the common umask 022 would have 0755
      // and fail.
      EXPECT_EQ(fs::status(c.where).permissions() & fs::perms::all, fs::perms::owner_all);
    }
    // Cleared after each case because "none" puts the files into root/cwd, where the checks of the
    // other cases must not find them, whatever the order of the table.
    fs::remove(c.where / "BANKVERB.DAT");
    fs::remove(c.where / "BANKNAME.DAT");
  }
  // The first path is a plain file, the second would need that file as its parent, so no directory
  // can be made at either.
  for (const std::string& bad : {(root / "a-file").string(), (root / "a-file/unter").string()}) {
    const Outcome r = run(UEBER_PATH, {"--data-dir", bad, "--screenshot", png}, (root / "cwd").string(), {},
                          no_settings);
    EXPECT_EQ(r.code, 3) << bad;
    EXPECT_NE(r.err.find("Datenverzeichnis " + bad), std::string::npos) << r.err;
  }
  fs::remove_all(root);
}

}  // namespace
