// The standalone calculator in a real terminal: tmux runs it in a detached
// 80 x 25 pane, a calculation goes in with send-keys, the screen comes back
// with capture-pane.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

std::string shell(const std::string& command) {
  std::string out;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return out;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

class Tmux {
 public:
  Tmux() : socket_("ueber-fdrech-" + std::to_string(getpid())) {}
  ~Tmux() { run("kill-server"); }
  std::string run(const std::string& args) { return shell("tmux -L " + socket_ + " -f /dev/null " + args); }
  void keys(const std::string& args) { run("send-keys -t t " + args); }
  std::string pane() { return run("capture-pane -p -t t"); }
  // Polls the pane until `text` appears; at most ten seconds.
  bool wait_for(const std::string& text) {
    for (int i = 0; i < 200; ++i) {
      if (pane().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

 private:
  std::string socket_;
};

TEST(FdrechInTmux, TypedCalculationAndEscEnds) {
  if (shell("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  Tmux t;
  t.run(std::string("new-session -d -x 80 -y 25 -s t 'env LC_ALL=C.UTF-8 TERM=tmux-256color ") + FDRECH_PATH +
        "; echo EXIT=$?; sleep 60'");
  ASSERT_TRUE(t.wait_for("Calculator")) << t.pane();

  t.keys("-l '12+30'");
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("42│")) << t.pane();
  t.keys("-l '/4p'");  // 42 / 4 % = 1050
  ASSERT_TRUE(t.wait_for("1050│")) << t.pane();

  t.keys("Escape");
  ASSERT_TRUE(t.wait_for("EXIT=0")) << t.pane();
  EXPECT_EQ(t.pane().find("Calculator"), std::string::npos) << t.pane();
}

}  // namespace
