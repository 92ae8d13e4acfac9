#include "platform/front_end/front_end.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cerrno>

#include "platform/font.h"
#include "platform/headless.h"
#include "platform/picture/png_file.h"
#include "platform/program_run.h"
#include "platform/system_clock.h"
#include "platform/terminal/input_decoder.h"
#include "platform/terminal/terminal_host.h"
#include "platform/window/window_host.h"

namespace ui {

namespace {

constexpr const char* kWindow = "--window";
constexpr const char* kScreenshot = "--screenshot";

// The headless machine keeps the picture of every screen it shows.
class PictureHost : public pc::HeadlessHost {
 public:
  using HeadlessHost::HeadlessHost;
  void present(const pc::Machine& machine) override {
    HeadlessHost::present(machine);
    picture.update(machine.display());
  }
  // Once the keys are used up, the first wait for input is the picture:
  // the screen as the program shows it when it starts to wait, cursor on.
  void wait(pc::Machine& machine, std::optional<uint64_t> deadline) override {
    if (script_empty() && !machine.sleeping()) throw pc::ScriptExhausted();
    HeadlessHost::wait(machine, deadline);
  }
  pc::VgaPicture picture;
};

// Why the window did not open, said before the terminal is taken over, and
// read: the terminal's screen would cover it at once.
void say_terminal_instead(const std::string& why) {
  std::fprintf(stderr, "%s\nDas Programm l\u00e4uft im Terminal: weiter mit Enter.\n", why.c_str());
  const int tty = ::open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (tty < 0) return;  // then there is no terminal to run in either
  for (char c = 0; c != '\n';) {
    const ssize_t n = ::read(tty, &c, 1);
    if (n == 0 || (n < 0 && errno != EINTR)) break;
  }
  ::close(tty);
}

}  // namespace

pc::CommandLine with_front_end_options(pc::CommandLine spec) {
  spec.flags.push_back(kWindow);
  spec.options.push_back(kScreenshot);
  return spec;
}

int run_for_screenshot(std::function<int(pc::Machine&)> program, const std::string& input,
                       const std::filesystem::path& png, const std::filesystem::path& dir) {
  PictureHost host(pc::SystemClock::today(), pc::SystemClock::time_of_day());
  term::InputDecoder decoder;
  std::vector<term::Decoded> decoded;
  decoder.feed(input, 0, decoded);
  decoder.expire(1000, decoded);
  for (const term::Decoded& d : decoded) {
    if (d.kind == term::Decoded::Kind::Key) host.key(d.key);
    else if (d.kind == term::Decoded::Kind::Mouse) host.mouse(d.mouse.row, d.mouse.col, d.mouse.buttons);
    host.pause(50);  // typed, not pasted: every key finds the program waiting, also after a new screen
  }
  pc::Machine machine(host, dir.empty() ? std::filesystem::current_path() : dir, pc::process_environment());
  pc::Display& display = machine.display();
  display.set_adapter(pc::VideoAdapter::Vga);  // as the window shows it
  std::string said;
  const bool font = pc::load_vga_font(display, machine.getenv("UEBER_FONT").value_or(""), said);
  if (!said.empty()) std::fprintf(stderr, "%s\n", said.c_str());
  if (!font) std::fprintf(stderr, "Das Bild zeigt ein Ersatzmuster statt der Schrift.\n");
  int code = 0;
  try {
    code = program(machine);
  } catch (const pc::ScriptExhausted&) {
  } catch (const pc::ProgramEnd& end) {
    code = end.code;
    if (!end.message.empty()) std::fprintf(stderr, "%s\n", end.message.c_str());
  }
  machine.run_exit_hooks();
  std::string error;
  if (!pc::write_png(png, host.picture, error)) {
    std::fprintf(stderr, "Bildschirmfoto %s: %s\n", png.c_str(), error.c_str());
    return 1;
  }
  return code;
}

int run(const pc::Arguments& args, std::function<int(pc::Machine&)> program, const char* title) {
  return run(args, std::move(program), title, std::filesystem::current_path());
}

int run(const pc::Arguments& args, std::function<int(pc::Machine&)> program, const char* title,
        const std::filesystem::path& dir) {
  const std::optional<std::string> png = args.value(kScreenshot);
  if (args.has(kWindow)) {
    win::WindowOptions options;
    options.title = title;
    options.directory = dir;
    if (png) options.screenshot = *png;
    std::string why;
    if (std::optional<int> code = win::run_in_window(program, options, why)) return *code;
    say_terminal_instead(why);
  } else if (png) {
    std::string input;
    if (!isatty(STDIN_FILENO)) {
      char buf[4096];
      for (ssize_t n; (n = ::read(STDIN_FILENO, buf, sizeof buf)) != 0;) {
        if (n < 0) {
          if (errno == EINTR) continue;
          break;
        }
        input.append(buf, static_cast<std::size_t>(n));
      }
    }
    return run_for_screenshot(program, input, *png, dir);
  }
  return term::run_in_terminal(program, dir);
}

}  // namespace ui
