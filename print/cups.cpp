// CUPS through its own command lp rather than through libcups: a program
// linked to libcups loads some thirty more libraries at every start, for a
// print that happens now and then; lp takes the user's CUPS settings (server,
// default queue, options) as every other program does. It runs without a
// shell, in a session of its own (a password prompt would land on our
// screen), reads the PDF from an unnamed memory file, and answers in the C
// locale, whose messages are turned into German ones here.
#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/error_text.h"
#include "platform/fd_write.h"
#include "print/target.h"

extern char** environ;

namespace printout {
namespace {

struct Run {
  int spawn_error = 0;  // errno of a program that could not be started
  int exit_code = -1;   // -1: ended by a signal
  std::string output;   // standard output and error
};

// Runs the program (found in PATH) with `input` as its standard input.
Run run(const std::vector<std::string>& args, int input) {
  Run result;
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) {
    result.spawn_error = errno;
    return result;
  }
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // Messages in the C locale, to be recognised.
  std::vector<std::string> env_text = {"LC_ALL=C"};
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "LC_", 3) != 0 && std::strncmp(*e, "LANG", 4) != 0) env_text.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  posix_spawn_file_actions_adddup2(&actions, input, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, out[1], 2);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGINT);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
  pid_t pid = -1;
  int rc = ::posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(out[1]);
  if (rc != 0) {
    ::close(out[0]);
    result.spawn_error = rc;
    return result;
  }
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(out[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (result.output.size() < 64 * 1024) result.output.append(buf, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// lp's message without "lp: " and "Error - ", and without the line end.
std::string message_of(const std::string& output) {
  std::string m = output.substr(0, output.find('\n'));
  for (std::string_view lead : {"lp: ", "Error - "})
    if (m.starts_with(lead)) m.erase(0, lead.size());
  return m;
}

bool contains(const std::string& s, std::string_view part) { return s.find(part) != std::string::npos; }

// Whether the CUPS server answers: lp says the same for a missing queue and a missing server.
bool scheduler_runs() {
  int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  Run r = run({"lpstat", "-r"}, null);
  ::close(null);
  return r.exit_code == 0 && contains(r.output, "scheduler is running");
}

std::string queue_words(const CupsQueue& queue) {
  return queue.name.empty() ? std::string("die Standard-Warteschlange") : "die Warteschlange „" + queue.name + "“";
}

}  // namespace

Result<std::string> submit_to_cups(const CupsQueue& queue, std::string_view pdf, std::string_view title) {
  int input = ::memfd_create("ueber-druck", MFD_CLOEXEC);
  if (input < 0) return Failure{"Der Druckauftrag lässt sich nicht anlegen: " + pc::error_text(errno) + "."};
  if (!pc::write_all(input, pdf) || ::lseek(input, 0, SEEK_SET) != 0) {
    int e = errno;
    ::close(input);
    return Failure{"Der Druckauftrag lässt sich nicht anlegen: " + pc::error_text(e) + "."};
  }
  std::vector<std::string> args = {"lp", "-o", "print-scaling=none"};
  if (!queue.name.empty()) args.push_back("-d" + queue.name);
  if (!title.empty()) args.insert(args.end(), {"-t", std::string(title)});
  Run r = run(args, input);
  ::close(input);

  if (r.spawn_error == ENOENT) return Failure{"Zum Drucken über CUPS fehlt das Programm lp (Paket cups-client)."};
  if (r.spawn_error) return Failure{"Das Programm lp lässt sich nicht starten: " + pc::error_text(r.spawn_error) + "."};
  // "request id is queue-12 (0 file(s))"
  constexpr std::string_view kRequest = "request id is ";
  if (r.exit_code == 0 && contains(r.output, kRequest)) {
    std::string id = r.output.substr(r.output.find(kRequest) + kRequest.size());
    return id.substr(0, id.find_first_of(" \n"));
  }
  const bool missing = contains(r.output, "does not exist") || contains(r.output, "No default destination");
  if (missing && !scheduler_runs()) return Failure{"CUPS ist nicht erreichbar: der Druckdienst läuft nicht."};
  if (contains(r.output, "does not exist"))
    return Failure{queue.name.empty() ? std::string("Die Standard-Warteschlange von CUPS gibt es nicht mehr.")
                                      : "Die CUPS-Warteschlange „" + queue.name + "“ gibt es nicht."};
  if (contains(r.output, "No default destination")) return Failure{"In CUPS ist keine Standard-Warteschlange eingerichtet."};
  if (contains(r.output, "not accepting jobs"))
    return Failure{"CUPS nimmt für " + queue_words(queue) + " gerade keine Aufträge an."};
  return Failure{"CUPS hat den Druckauftrag für " + queue_words(queue) + " nicht angenommen (" +
                 (r.output.empty() ? "lp endete mit " + std::to_string(r.exit_code) : message_of(r.output)) + ")."};
}

}  // namespace printout
