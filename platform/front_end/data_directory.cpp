/*
 * Settles which directory a program keeps its data in and makes sure it is there. The command line
 * is looked at first, then the environment setting, and the current directory is the last resort,
 * returned without being created or checked. A named directory is made absolute, created part by
 * part and then tested. Each failure gives nullopt with the reason in `error`. The environment
 * comes in as a function, so the choice can be run on made-up variables; the short overload passes
 * the real ones.
 */
#include "platform/front_end/data_directory.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/error_text.h"

namespace ui {

namespace {

constexpr const char* kDataDir = "--data-dir";
constexpr const char* kUserData = "--user-data";

// An empty value counts as unset, which is also what lets user_data() look at the first character
// without a check of its own.
std::optional<std::string> set(const Environment& env, const char* name) {
  std::optional<std::string> v = env(name);
  if (v && v->empty()) return std::nullopt;
  return v;
}

// $XDG_DATA_HOME/ueber; a relative XDG_DATA_HOME counts as unset, as the
// base directory rules say.
std::optional<std::filesystem::path> user_data(const Environment& env) {
  if (std::optional<std::string> xdg = set(env, "XDG_DATA_HOME"); xdg && xdg->front() == '/')
    return std::filesystem::path(*xdg) / "ueber";
  std::optional<std::string> home = set(env, "HOME");
  // The password entry stands in for a missing HOME; its text is copied into `home` at once, since
  // a later getpwuid call may overwrite it.
  if (!home)
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) home = pw->pw_dir;
  if (!home) return std::nullopt;
  return std::filesystem::path(*home) / ".local" / "share" / "ueber";
}

// Makes the missing folders of `dir`, each for its owner only; 0 or errno.
int make_directories(const std::filesystem::path& dir) {
  std::filesystem::path at;
  // For /a/b this tries /, /a and /a/b in turn. Existing parts answer EEXIST and are passed over,
  // even when one is a plain file.
  for (const auto& part : dir) {
    at /= part;
    if (::mkdir(at.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  }
  return 0;
}

}  // namespace

pc::CommandLine with_data_options(pc::CommandLine spec) {
  spec.options.push_back(kDataDir);
  spec.flags.push_back(kUserData);
  return spec;
}

std::optional<std::filesystem::path> data_directory(const pc::Arguments& args, const Environment& env,
                                                    std::string& error) {
  std::optional<std::filesystem::path> dir;
  // The command line before the setting; of two options the last.
  for (const auto& [name, value] : args.values)
    if (name == kDataDir) dir = value;
  // The flag replaces a --data-dir value wherever the two stand on the command line.
  if (args.has(kUserData)) {
    dir = user_data(env);
    if (!dir) {
      error = "Kein Datenverzeichnis: weder XDG_DATA_HOME noch HOME ist gesetzt.";
      return std::nullopt;
    }
  }
  if (!dir)
    if (std::optional<std::string> setting = set(env, "UEBER_DIR")) dir = *setting;
  std::error_code ec;
  if (!dir) {
    std::filesystem::path here = std::filesystem::current_path(ec);
    if (ec) {
      error = "Das aktuelle Verzeichnis ist nicht zugänglich: " + pc::error_text(ec.value()) + ".";
      return std::nullopt;
    }
    return here;
  }
  // Normalised before anything is created, so that "a/../b" does not leave a folder "a" behind.
  dir = std::filesystem::absolute(*dir, ec).lexically_normal();
  if (ec) {
    error = "Datenverzeichnis " + dir->string() + ": " + pc::error_text(ec.value()) + ".";
    return std::nullopt;
  }
  if (dir->has_filename() == false && dir->has_parent_path() && *dir != dir->root_path())
    dir = dir->parent_path();  // "dir/" as "dir"
  if (int err = make_directories(*dir)) {
    error = "Das Datenverzeichnis " + dir->string() + " lässt sich nicht anlegen: " + pc::error_text(err) + ".";
    return std::nullopt;
  }
  // Catches a plain file of that name, which make_directories() lets through; stat follows links,
  // so a link to a directory passes.
  struct stat st;
  if (::stat(dir->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error = "Das Datenverzeichnis " + dir->string() + " ist kein Verzeichnis.";
    return std::nullopt;
  }
  return dir;
}

std::optional<std::filesystem::path> data_directory(const pc::Arguments& args, std::string& error) {
  return data_directory(
      args,
      [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        if (!v) return std::nullopt;
        return std::string(v);
      },
      error);
}

}  // namespace ui
