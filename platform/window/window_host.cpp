#include "platform/window/window_host.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "platform/font.h"
#include "platform/picture/png_file.h"
#include "platform/program_run.h"
#include "platform/system_clock.h"
#include "platform/window/keymap.h"
#include "platform/window/sdl_api.h"

namespace win {

namespace {

constexpr int kW = pc::VgaPicture::kWidth, kH = pc::VgaPicture::kHeight;
constexpr uint64_t kBlinkHalfPeriod = 23;  // hundredths: the VGA blinks at about 2 Hz
constexpr pc::Key kAltF4{0, 0x6B, pc::shift::kAlt};

// Where the picture lies in a window of w x h: a whole factor of 720 x 400
// centred, or shrunk to fit a window smaller than that.
SDL_Rect picture_rect(int w, int h) {
  w = std::max(w, 1);
  h = std::max(h, 1);
  const int factor = std::min(w / kW, h / kH);
  SDL_Rect r;
  if (factor >= 1) {
    r.w = kW * factor;
    r.h = kH * factor;
  } else {
    const double scale = std::min(static_cast<double>(w) / kW, static_cast<double>(h) / kH);
    r.w = std::max(1, static_cast<int>(kW * scale));
    r.h = std::max(1, static_cast<int>(kH * scale));
  }
  r.x = (w - r.w) / 2;
  r.y = (h - r.h) / 2;
  return r;
}

// Why no display answered, for the user.
std::string no_display() {
  const auto named = [](const char* name) -> std::string {
    const char* v = std::getenv(name);
    return v && *v ? std::string(name) + "=" + v : std::string();
  };
  if (std::string driver = named("SDL_VIDEODRIVER"); !driver.empty())
    return "die Anzeige " + driver + " ist nicht verf\u00fcgbar";
  std::string shown = named("WAYLAND_DISPLAY");
  if (shown.empty()) shown = named("DISPLAY");
  if (shown.empty()) return "keine Anzeige: DISPLAY oder WAYLAND_DISPLAY ist nicht gesetzt";
  return "die Anzeige " + shown + " antwortet nicht";
}

// The libraries SDL loads for a display say their own things on standard
// error (a missing XDG_RUNTIME_DIR, a driver's warnings) while it starts and
// ends; the user hears from us instead, in German.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

struct WindowHost::Impl {
  WindowOptions options;
  pc::SystemClock clock;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  pc::VgaPicture picture;
  // What the window showed while the program last waited for input: what
  // the user saw, and what a screenshot shows after the program ended.
  pc::VgaPicture waited;
  bool blink_on = true;
  uint64_t blink_at = 0;
  bool dirty = true;  // the window must be drawn again (exposed, resized)
  bool system_pointer = true;
  uint64_t wakeups = 0;
  // Keyboard: the key whose character comes next as text.
  SDL_Scancode text_key = SDL_SCANCODE_UNKNOWN;
  bool swallow_text = false;  // the key made a PC key by itself
  // Mouse: what was posted last, and a motion not yet posted.
  pc::MouseEvent posted{-1, -1, 0, -1, -1};
  std::optional<pc::MouseEvent> motion;
  uint8_t buttons = 0;
  int px = 0, py = 0;  // the pointer in the picture's pixels
  bool started = false;  // SDL is loaded

  ~Impl() {
    if (!started) return;  // SDL could not even be loaded
    QuietStderr quiet;
    if (texture) sdl().SDL_DestroyTexture(texture);
    if (renderer) sdl().SDL_DestroyRenderer(renderer);
    if (window) sdl().SDL_DestroyWindow(window);
    sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // Throws std::runtime_error with the reason in German.
  void open() {
    std::string why;
    if (!win::sdl(why)) throw std::runtime_error("SDL2 fehlt (Paket libsdl2-2.0-0)");
    started = true;
    QuietStderr quiet;
    sdl().SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    sdl().SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (sdl().SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw std::runtime_error(no_display());
    // Without a display SDL falls back to drawing into memory: nobody would
    // see the window, unless that driver was asked for (tests do).
    const std::string driver = sdl().SDL_GetCurrentVideoDriver() ? sdl().SDL_GetCurrentVideoDriver() : "";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && *asked))
      throw std::runtime_error(no_display());
    int factor = 1;
    SDL_Rect usable;
    if (sdl().SDL_GetDisplayUsableBounds(0, &usable) == 0)
      factor = std::max(1, std::min((usable.w - 16) / kW, (usable.h - 48) / kH));
    Uint32 flags = SDL_WINDOW_RESIZABLE | (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    window = sdl().SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kW * factor,
                              kH * factor, flags);
    if (!window) throw std::runtime_error("das Fenstersystem öffnet kein Fenster");
    sdl().SDL_SetWindowMinimumSize(window, 1, 1);
    renderer = sdl().SDL_CreateRenderer(window, -1, 0);
    if (!renderer) renderer = sdl().SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) throw std::runtime_error("das Fenstersystem zeichnet nicht in das Fenster");
    texture = sdl().SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kW, kH);
    if (!texture) throw std::runtime_error("das Fenstersystem zeichnet nicht in das Fenster");
    sdl().SDL_StartTextInput();
  }

  SDL_Rect rect() const {
    int w = 0, h = 0;
    sdl().SDL_GetRendererOutputSize(renderer, &w, &h);
    return picture_rect(w, h);
  }

  // Answers whether the picture changed.
  bool draw(const pc::Display& display) {
    const bool changed = picture.update(display, blink_on);
    if (!changed && !dirty) return false;
    sdl().SDL_UpdateTexture(texture, nullptr, picture.pixels().data(), kW * 4);
    sdl().SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    sdl().SDL_RenderClear(renderer);
    const SDL_Rect r = rect();
    sdl().SDL_RenderCopy(renderer, texture, nullptr, &r);
    sdl().SDL_RenderPresent(renderer);
    dirty = false;
    return changed;
  }

  // The pointer at window pixel (x, y) in the picture's pixels, kept inside.
  void place_pointer(int x, int y) {
    const SDL_Rect r = rect();
    px = std::clamp(static_cast<int>((static_cast<int64_t>(x) - r.x) * kW / r.w), 0, kW - 1);
    py = std::clamp(static_cast<int>((static_cast<int64_t>(y) - r.y) * kH / r.h), 0, kH - 1);
  }

  pc::MouseEvent mouse_event() const {
    // The driver counts 8 pixels a column in a 640 x 200 grid.
    return pc::MouseEvent{py / pc::VgaPicture::kCellHeight, px / pc::VgaPicture::kCellWidth, buttons, px * 8 / 9,
                          py / 2};
  }

  bool post_mouse(pc::Machine& machine, const pc::MouseEvent& ev) {
    if (ev == posted) return false;
    machine.post(ev);
    posted = ev;
    return true;
  }

  bool flush_motion(pc::Machine& machine) {
    if (!motion) return false;
    const pc::MouseEvent ev = *motion;
    motion.reset();
    return post_mouse(machine, ev);
  }

  void screenshot_now() {
    if (!options.screenshot) return;
    std::string error;
    if (!pc::write_png(*options.screenshot, waited, error))
      std::fprintf(stderr, "Bildschirmfoto %s: %s\n", options.screenshot->c_str(), error.c_str());
  }

  // One event of the window system; true when something reached the machine.
  bool handle(pc::Machine& machine, const SDL_Event& ev) {
    switch (ev.type) {
      case SDL_QUIT:
        // As Alt+F4 on the screen that is open: the program ends its own way.
        machine.post(kAltF4);
        return true;
      case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_CLOSE) {
          machine.post(kAltF4);
          return true;
        }
        if (ev.window.event == SDL_WINDOWEVENT_EXPOSED || ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            ev.window.event == SDL_WINDOWEVENT_RESIZED)
          dirty = true;
        return false;
      case SDL_KEYDOWN: {
        const SDL_Keysym& k = ev.key.keysym;
        if (k.scancode == SDL_SCANCODE_PRINTSCREEN) {
          screenshot_now();
          return false;
        }
        text_key = k.scancode;
        std::optional<pc::Key> key = key_for(k.scancode, k.sym, k.mod);
        swallow_text = key.has_value();
        if (!key) return false;
        flush_motion(machine);
        machine.post(*key);
        return true;
      }
      case SDL_TEXTINPUT: {
        if (swallow_text) {
          swallow_text = false;
          return false;
        }
        int refused = 0;
        std::vector<pc::Key> keys = keys_for_text(ev.text.text, text_key, sdl().SDL_GetModState(), refused);
        text_key = SDL_SCANCODE_UNKNOWN;
        if (refused) machine.beep();
        flush_motion(machine);
        for (const pc::Key& key : keys) machine.post(key);
        return !keys.empty();
      }
      case SDL_MOUSEMOTION:
        place_pointer(ev.motion.x, ev.motion.y);
        motion = mouse_event();  // many motions between two polls count as one
        return false;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        const uint8_t bit = ev.button.button == SDL_BUTTON_LEFT    ? pc::button::kLeft
                            : ev.button.button == SDL_BUTTON_RIGHT ? pc::button::kRight
                                                                   : 0;
        if (!bit) return false;
        place_pointer(ev.button.x, ev.button.y);
        if (ev.type == SDL_MOUSEBUTTONDOWN) buttons |= bit;
        else buttons &= static_cast<uint8_t>(~bit);
        motion.reset();
        return post_mouse(machine, mouse_event());
      }
      default:
        return false;
    }
  }
};

WindowHost::WindowHost(WindowOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
  impl_->open();
}

WindowHost::~WindowHost() = default;

uint64_t WindowHost::ticks() { return impl_->clock.ticks(); }
pc::TimeOfDay WindowHost::time_of_day() { return pc::SystemClock::time_of_day(); }
pc::Date WindowHost::today() { return pc::SystemClock::today(); }
const pc::VgaPicture& WindowHost::picture() const { return impl_->waited; }
uint64_t WindowHost::wakeups() const { return impl_->wakeups; }

void WindowHost::bell() {
  // A window has no speaker: the terminal it was started from rings.
  if (isatty(STDERR_FILENO)) {
    const char bel = '\a';
    [[maybe_unused]] ssize_t n = ::write(STDERR_FILENO, &bel, 1);
  }
}

void WindowHost::present(const pc::Machine& machine) {
  Impl& im = *impl_;
  // The system's pointer stands for the driver's; the library's own is drawn in the cells.
  const bool pointer = machine.mouse().pointer_visible();
  if (pointer != im.system_pointer) {
    sdl().SDL_ShowCursor(pointer ? SDL_ENABLE : SDL_DISABLE);
    im.system_pointer = pointer;
  }
  im.draw(machine.display());
}

bool WindowHost::pump(pc::Machine& machine) {
  bool posted = false;
  SDL_Event ev;
  while (sdl().SDL_PollEvent(&ev)) posted |= impl_->handle(machine, ev);
  posted |= impl_->flush_motion(machine);
  return posted;
}

void WindowHost::wait(pc::Machine& machine, std::optional<uint64_t> deadline) {
  Impl& im = *impl_;
  // The screen as the program shows it when it starts to wait (cursor on).
  if (!machine.sleeping()) im.waited = im.picture;
  for (;;) {
    if (pump(machine)) return;
    const uint64_t now = ticks();
    if (deadline && now >= *deadline) return;
    const bool blinking = pc::VgaPicture::blinks(machine.display());
    if (blinking && now >= im.blink_at) {
      if (im.blink_at) im.blink_on = !im.blink_on;
      im.blink_at = now + kBlinkHalfPeriod;
    }
    if (!blinking) im.blink_on = true;
    im.draw(machine.display());
    // Sleep in the window system's wait until an event, the deadline or the
    // next blink: nothing else is due.
    std::optional<uint64_t> until = deadline;
    if (blinking) until = until ? std::min(*until, im.blink_at) : im.blink_at;
    SDL_Event ev;
    int got;
    if (until) {
      const uint64_t ms = (*until > now ? *until - now : 0) * 10;
      got = sdl().SDL_WaitEventTimeout(&ev, static_cast<int>(std::min<uint64_t>(ms, 60000)));
    } else {
      got = sdl().SDL_WaitEvent(&ev);
    }
    ++im.wakeups;
    if (got && im.handle(machine, ev)) {
      pump(machine);
      return;
    }
  }
}

bool WindowHost::write_screenshot(std::string& error) const {
  if (!impl_->options.screenshot) return true;
  return pc::write_png(*impl_->options.screenshot, impl_->waited, error);
}

std::optional<int> run_in_window(std::function<int(pc::Machine&)> program, const WindowOptions& options,
                                 std::string& why) {
  std::unique_ptr<WindowHost> host;
  try {
    host = std::make_unique<WindowHost>(options);
  } catch (const std::exception& e) {
    why = std::string("Kein Fenster: ") + e.what() + ".";
    return std::nullopt;
  }
  pc::Machine machine(*host, options.directory.empty() ? std::filesystem::current_path() : options.directory,
                      pc::process_environment());
  pc::Display& d = machine.display();
  d.set_adapter(pc::VideoAdapter::Vga);
  std::string said;
  const bool font = pc::load_vga_font(d, machine.getenv("UEBER_FONT").value_or(""), said);
  if (!font) {
    why = "Kein Fenster: " + said;
    return std::nullopt;
  }
  if (!said.empty()) std::fprintf(stderr, "%s\n", said.c_str());
  const pc::ProgramOutcome outcome = pc::run_program(machine, program);
  std::string error;
  if (!host->write_screenshot(error))
    std::fprintf(stderr, "Bildschirmfoto %s: %s\n", options.screenshot->c_str(), error.c_str());
  host.reset();
  return pc::report(outcome);
}

}  // namespace win
