// The help program: shows the page for the mask and object of a help block
// as a window over the caller's screen and lets the user page through the
// topic until Esc. It has its own adapter instance on the caller's library
// session, saves the screen it finds and puts it back, and restores the
// library's current colour, so the caller goes on as if nothing happened.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "adapter/help_block.h"
#include "adapter/screens.h"
#include "formlib/library.h"
#include "help/file_cache.h"

namespace help {

class Viewer {
 public:
  Viewer(fd::FormLibrary& library, FileCache& files);
  Viewer(const Viewer&) = delete;
  Viewer& operator=(const Viewer&) = delete;

  // Returns when the user leaves the help, or after a problem with the help
  // files has been shown in the message line.
  void run(const adapter::HelpBlock& block);

 private:
  struct Place {
    const std::vector<PageName>* topic = nullptr;
    std::size_t page = 0;
  };

  // The topic for mask and object: its own, the mask's, the general one.
  const std::vector<PageName>* find_topic(const MaskName& mask, const ObjectName& object) const;
  // The page is there and sound; otherwise the message says why.
  bool usable(const PageName& name);
  // Draws the current page; false (after the message) when it is broken.
  bool show();
  // One key; false when the help ends.
  bool handle_key();
  bool turn_to(std::size_t page);
  void message(std::string_view utf8);
  void restore();

  pc::Machine& m_;
  adapter::Screens screens_;
  FileCache& files_;
  std::string library_name_;
  const HelpIndex* index_ = nullptr;
  const PageLibrary* pages_ = nullptr;
  fd::ScreenCopy saved_screen_{};
  std::vector<uint8_t> page_image_;
  fd::Colour saved_colour_ = 0x07;
  Place place_;
  std::optional<Place> before_using_help_;  // where F1 inside the help came from
};

}  // namespace help
