// A program in a real terminal for tests: tmux runs it in a detached 80 x 25
// pane on a socket of its own, keys go in with send-keys, the screen comes
// back with capture-pane.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace tmux_test {

inline std::string shell(const std::string& command) {
  std::string out;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return out;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

// Single-quoted for the shell.
inline std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

inline bool have_tmux() { return !shell("command -v tmux").empty(); }

class Pane {
 public:
  // A fresh socket every time: a server just killed may still be going away.
  explicit Pane(const std::string& name)
      : socket_("ueber-" + name + "-" + std::to_string(getpid()) + "-" + std::to_string(++instances_)) {}
  ~Pane() { run("kill-server"); }
  Pane(const Pane&) = delete;
  Pane& operator=(const Pane&) = delete;

  std::string run(const std::string& args) { return shell("tmux -L " + socket_ + " -f /dev/null " + args); }
  // Runs `program` in a pane of 80 x 25 (or the size given); its exit code shows as EXIT=n afterwards.
  void start(const std::string& program, int cols = 80, int rows = 25) {
    run("new-session -d -x " + std::to_string(cols) + " -y " + std::to_string(rows) + " -s t " +
        quote("env LC_ALL=C.UTF-8 TERM=tmux-256color " + program + "; echo EXIT=$?; sleep 60"));
  }
  void keys(const std::string& args) { run("send-keys -t t " + args); }
  std::string pane() { return run("capture-pane -p -t t"); }
  std::string pane_with_colours() { return run("capture-pane -p -e -t t"); }
  std::string format(const std::string& f) {
    std::string s = run("display -p -t t " + quote(f));
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
  }
  // Line `row` of the pane, from 1.
  std::string line(int row) {
    std::string p = pane();
    std::size_t at = 0;
    for (int i = 1; i < row && at != std::string::npos; ++i) {
      at = p.find('\n', at);
      if (at != std::string::npos) ++at;
    }
    return at == std::string::npos ? "" : p.substr(at, p.find('\n', at) - at);
  }

  // Polls the pane until `text` appears; at most ten seconds.
  bool wait_for(const std::string& text) {
    return poll_until([&] { return pane().find(text) != std::string::npos; });
  }
  bool wait_for_format(const std::string& f, const std::string& value) {
    return poll_until([&] { return format(f) == value; });
  }

 protected:
  template <class Pred>
  bool poll_until(Pred pred) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
      if (pred()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return pred();
  }

 private:
  static inline int instances_ = 0;
  std::string socket_;
};

}  // namespace tmux_test
