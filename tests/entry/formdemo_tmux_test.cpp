// formdemo in a real terminal: tmux runs it in a detached 80 x 25 pane, keys
// and a mouse click go in with send-keys, the screen comes back with
// capture-pane.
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
  Tmux() : socket_("ueber-formdemo-" + std::to_string(getpid())) {}
  ~Tmux() { run("kill-server"); }
  std::string run(const std::string& args) { return shell("tmux -L " + socket_ + " -f /dev/null " + args); }
  void keys(const std::string& args) { run("send-keys -t t " + args); }
  std::string pane() { return run("capture-pane -p -t t"); }
  std::string line(int row) {  // from 1
    std::string p = pane();
    std::size_t at = 0;
    for (int i = 1; i < row && at != std::string::npos; ++i) at = p.find('\n', at) + 1;
    return at == std::string::npos ? "" : p.substr(at, p.find('\n', at) - at);
  }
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

TEST(FormdemoInTmux, EditsEveryFieldAndEndsWithAltX) {
  if (shell("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  Tmux t;
  t.run(std::string("new-session -d -x 80 -y 25 -s t 'env LC_ALL=C.UTF-8 TERM=tmux-256color ") + FORMDEMO_PATH +
        "; echo EXIT=$?; sleep 60'");
  ASSERT_TRUE(t.wait_for("Formular-Demo")) << t.pane();

  t.keys("-l 'Hallo Welt'");
  ASSERT_TRUE(t.wait_for("Hallo Welt")) << t.pane();
  t.keys("Enter");
  t.keys("-l 12-");
  ASSERT_TRUE(t.wait_for("-12")) << t.pane();
  t.keys("Down");
  t.keys("-l 1234,5");
  ASSERT_TRUE(t.wait_for("1.234,50")) << t.pane();
  t.keys("Up Up End BSpace");  // back in the name, Backspace behind "Hallo Welt"
  ASSERT_TRUE(t.wait_for("Hallo Wel\n")) << t.pane();

  // A click on the second radio button edits it; Space selects it.
  t.keys("-l \"$(printf '\\033[<0;21;14M\\033[<0;21;14m')\"");
  t.keys("Space");
  ASSERT_TRUE(t.wait_for("(\u263C)  EU")) << t.pane();
  EXPECT_NE(t.line(13).find("( )  Inland"), std::string::npos) << t.pane();

  t.keys("M-x");
  ASSERT_TRUE(t.wait_for("EXIT=0")) << t.pane();
}

}  // namespace
