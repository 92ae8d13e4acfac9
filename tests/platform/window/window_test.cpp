// The window front end rendered offscreen: the pictures of the transfer
// screen and of a focused graphic check box against reference PNGs, input
// from the window system, and the bad cases (a tiny window, mouse reports
// outside, no video, a broken font).
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>

#include "app/module.h"
#include "platform/font.h"
#include "platform/front_end/front_end.h"
#include "platform/picture/png_file.h"
#include "platform/window/window_host.h"
#include "tests/platform/picture/png_read.h"
#include "tools/formdemo/formdemo.h"

// The libraries SDL loads for its video drivers leave allocations behind
// that no one frees; leaks of our own are found by every other test.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace win {
namespace {

constexpr const char* kFont = "/usr/share/consolefonts/Uni2-VGA16.psf.gz";

SDL_Event key_event(SDL_Scancode sc, SDL_Keycode sym, uint16_t mod = 0) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = sc;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  return e;
}

// The program's exit code, also when it ends by ending the program.
int run(pc::Machine& machine, int (*program)(pc::Machine&)) {
  try {
    return program(machine);
  } catch (const pc::ProgramEnd& end) {
    return end.code;
  }
}

SDL_Event quit_event() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  return e;
}

// A window whose script hands the window system one event each time the
// program waits for a key, on a fixed day.
class ScriptedWindow : public WindowHost {
 public:
  explicit ScriptedWindow(WindowOptions o = hidden()) : WindowHost(std::move(o)) {}
  static WindowOptions hidden() {
    WindowOptions o;
    o.hidden = true;
    return o;
  }
  pc::Date today() override { return {2026, 12, 24}; }
  void wait(pc::Machine& machine, std::optional<uint64_t> deadline) override {
    // A short deadline is a pause between two screens, which may drop keys
    // typed meanwhile; a key wait has none or the cursor's blink.
    const bool key_wait = !deadline || *deadline >= ticks() + 20;
    if (key_wait && !script.empty()) {
      SDL_Event e = script.front();
      script.pop_front();
      SDL_PushEvent(&e);
    } else if (!deadline) {
      throw std::runtime_error("the script is used up");
    }
    WindowHost::wait(machine, deadline);
  }
  std::deque<SDL_Event> script;
};

class Window : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);  // no display needed
    if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "no console font " << kFont;
    dir = std::filesystem::temp_directory_path() / ("window-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // Compares the window's last picture with tests/platform/window/data/NAME; with
  // UEBER_UPDATE_REFERENCE set, writes it there instead.
  void expect_reference(const WindowHost& host, const std::string& name) {
    const std::filesystem::path ref = std::filesystem::path(REFERENCE_DIR) / name;
    std::string error;
    if (std::getenv("UEBER_UPDATE_REFERENCE")) {
      ASSERT_TRUE(pc::write_png(ref, host.picture(), error)) << error;
      return;
    }
    auto image = pc::test::read_png(ref);
    ASSERT_TRUE(image) << "no reference " << ref;
    ASSERT_EQ(image->width, pc::VgaPicture::kWidth);
    ASSERT_EQ(image->height, pc::VgaPicture::kHeight);
    std::size_t differ = 0;
    for (std::size_t i = 0; i < image->pixels.size(); ++i) differ += image->pixels[i] != host.picture().pixels()[i];
    if (differ) {
      const auto seen = dir.parent_path() / ("seen-" + name);
      pc::write_png(seen, host.picture(), error);
      ADD_FAILURE() << differ << " pixels differ from " << ref << "; the window showed " << seen;
    }
  }

  std::filesystem::path dir;
};

TEST_F(Window, TheTransferScreenLooksAsItsReference) {
  ScriptedWindow host;
  pc::Machine machine(host, dir, {});
  std::string said;
  ASSERT_TRUE(pc::load_vga_font(machine.display(), "", said)) << said;
  host.script = {key_event(SDL_SCANCODE_TAB, SDLK_TAB), quit_event()};  // past the title; closing is Alt+F4
  EXPECT_EQ(run(machine, app::run_program), 0);
  expect_reference(host, "transfer_screen.png");
}

TEST_F(Window, AFocusedGraphicCheckBoxLooksAsItsReference) {
  ScriptedWindow host;
  pc::Machine machine(host, dir, {});
  std::string said;
  ASSERT_TRUE(pc::load_vga_font(machine.display(), "", said)) << said;
  // Down to the check box "Dauerauftrag", then the window is closed.
  const SDL_Event down = key_event(SDL_SCANCODE_DOWN, SDLK_DOWN);
  host.script = {down, down, down, quit_event()};
  EXPECT_EQ(run(machine, formdemo::run), 0);
  expect_reference(host, "focused_check_box.png");
}

TEST_F(Window, TheHeadlessPictureIsTheWindows) {
  // Cursor Down three times as a terminal sends it, then the picture.
  const auto png = dir / "headless.png";
  EXPECT_EQ(ui::run_for_screenshot(formdemo::run, "\x1b[B\x1b[B\x1b[B", png), 0);
  auto drawn = pc::test::read_png(png);
  auto reference = pc::test::read_png(std::filesystem::path(REFERENCE_DIR) / "focused_check_box.png");
  ASSERT_TRUE(drawn && reference);
  EXPECT_TRUE(drawn->pixels == reference->pixels);
}

TEST_F(Window, TheMouseInPixelsReachesTheDriverAndStaysInsideTheScreen) {
  ScriptedWindow host;
  pc::Machine machine(host, dir, {});
  SDL_Window* w = SDL_GetWindowFromID(1);
  ASSERT_NE(w, nullptr);
  SDL_SetWindowSize(w, 720, 400);
  host.present(machine);
  struct Case {
    int x, y;
    int driver_x, driver_y;
  };
  for (const Case& c : {Case{455, 203, 404, 101}, Case{-50, -9, 0, 0}, Case{5000, 7000, 639, 199}}) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = c.x;
    e.motion.y = c.y;
    SDL_PushEvent(&e);
    host.wait(machine, host.ticks() + 1);
    machine.wait(host.ticks());  // the driver takes the event at the next wait
    EXPECT_EQ(machine.mouse().x(), c.driver_x) << c.x;
    EXPECT_EQ(machine.mouse().y(), c.driver_y) << c.y;
  }
  // A window of one pixel still shows the screen and maps the mouse.
  SDL_SetWindowSize(w, 1, 1);
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  SDL_PushEvent(&e);
  host.wait(machine, host.ticks() + 1);
  machine.wait(host.ticks());
  EXPECT_EQ(machine.mouse().buttons(), pc::button::kLeft);
  host.present(machine);
}

TEST_F(Window, ClosingTheWindowIsAltF4) {
  ScriptedWindow host;
  pc::Machine machine(host, dir, {});
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&e);
  host.WindowHost::wait(machine, std::nullopt);
  machine.wait(host.ticks());
  ASSERT_TRUE(machine.keyboard().has_key());
  EXPECT_EQ(machine.keyboard().read(), (pc::Key{0, 0x6B, pc::shift::kAlt}));
}

TEST_F(Window, NoVideoOrNoUsableFontFallsBackWithAMessageOfOurOwn) {
  const char* saved = std::getenv("SDL_VIDEODRIVER");
  const std::string before = saved ? saved : "";
  ::setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  testing::internal::CaptureStderr();
  bool ran = false;
  std::string why;
  std::optional<int> code =
      run_in_window([&](pc::Machine&) { ran = true; return 0; }, ScriptedWindow::hidden(), why);
  std::string said = testing::internal::GetCapturedStderr();
  ::setenv("SDL_VIDEODRIVER", before.c_str(), 1);
  EXPECT_FALSE(code);
  EXPECT_FALSE(ran);
  EXPECT_NE(why.find("Kein Fenster: die Anzeige SDL_VIDEODRIVER=no-such-driver"), std::string::npos) << why;
  EXPECT_EQ(said, "");
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    // No display: SDL would draw into memory where no one sees it. Without
    // XDG_RUNTIME_DIR the library it loads for Wayland complains in English.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string runtime_before = runtime ? runtime : "";
    ::unsetenv("SDL_VIDEODRIVER");
    ::unsetenv("XDG_RUNTIME_DIR");
    testing::internal::CaptureStderr();
    code = run_in_window([&](pc::Machine&) { ran = true; return 0; }, ScriptedWindow::hidden(), why);
    said = testing::internal::GetCapturedStderr();
    ::setenv("SDL_VIDEODRIVER", before.c_str(), 1);
    if (runtime) ::setenv("XDG_RUNTIME_DIR", runtime_before.c_str(), 1);
    EXPECT_FALSE(code);
    EXPECT_FALSE(ran);
    EXPECT_NE(why.find("keine Anzeige"), std::string::npos) << why;
    EXPECT_EQ(said, "");
  }

  // A named font that is missing, cut short or no PSF: the console's font
  // stands in, with a message.
  const std::string truncated = (dir / "cut.psf").string();
  {
    auto data = pc::read_font_file(kFont);
    ASSERT_TRUE(data);
    std::ofstream(truncated, std::ios::binary).write(reinterpret_cast<const char*>(data->data()), 300);
  }
  const std::string not_psf = (dir / "text.psf").string();
  std::ofstream(not_psf) << "keine Schrift\n";
  for (const std::string& font : {std::string("/no/such/font.psf"), truncated, not_psf}) {
    ::setenv("UEBER_FONT", font.c_str(), 1);
    testing::internal::CaptureStderr();
    pc::Glyph a{};
    code = run_in_window(
        [&](pc::Machine& m) {
          a = m.display().glyph('A');
          return 7;
        },
        ScriptedWindow::hidden(), why);
    said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 7) << font;
    EXPECT_NE(said.find(font), std::string::npos) << said;
    EXPECT_NE(a, pc::Glyph{}) << "the console font's A";
  }
  ::unsetenv("UEBER_FONT");
}

}  // namespace
}  // namespace win
