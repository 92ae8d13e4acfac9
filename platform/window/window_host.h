// The window front end (SDL2): the emulated VGA in pixels, scaled by a whole
// factor, with the keyboard's real scan codes and the mouse in pixels.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/machine.h"
#include "platform/picture/vga_picture.h"

namespace win {

struct WindowOptions {
  std::string title = "UEBER";
  // Where Print Screen and the end of the program write the screen.
  std::optional<std::filesystem::path> screenshot;
  // Shown at once without a mapped window (tests render offscreen).
  bool hidden = false;
  // The machine's directory for its files; empty: the current directory.
  std::filesystem::path directory;
};

class WindowHost : public pc::Host {
 public:
  // Throws std::runtime_error with the reason when no window can be opened.
  explicit WindowHost(WindowOptions options);
  ~WindowHost() override;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  uint64_t ticks() override;
  pc::TimeOfDay time_of_day() override;
  pc::Date today() override;
  void wait(pc::Machine& machine, std::optional<uint64_t> deadline) override;
  void present(const pc::Machine& machine) override;
  void bell() override;

  // The picture shown while the program last waited for input.
  const pc::VgaPicture& picture() const;
  // How often wait() woke up without input (for the idle benchmark).
  uint64_t wakeups() const;
  // Handles the window system's events queued now, as a wait would.
  bool pump(pc::Machine& machine);
  // Writes that picture to the screenshot file; false with a message.
  bool write_screenshot(std::string& error) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Runs `program` on an emulated PC in a window: the options' directory, the
// process environment, a VGA whose shapes come from a console font
// (UEBER_FONT names another PSF file). nullopt, with the reason in German in
// `why`, when no window can be opened or no font is usable: the caller then
// runs the program in the terminal.
std::optional<int> run_in_window(std::function<int(pc::Machine&)> program, const WindowOptions& options,
                                 std::string& why);

}  // namespace win
