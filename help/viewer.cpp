/*
 * Shows help pages over the caller's screen and handles the keys. run saves screen and colour,
 * loads the files, finds the topic and then lets show and handle_key take turns until one returns
 * false; each way out ends in restore. place_ is the current topic and page, and the topic, index
 * and pages are only pointed to, not owned.
 */
#include "help/viewer.h"

#include <algorithm>

#include "help/page.h"
#include "platform/cp437.h"
#include "platform/message_fit.h"

namespace help {
namespace {

constexpr adapter::Zone kZone{1};

using namespace adapter::key;

// The window stands in the middle of the screen above the message line.
fd::Position centred(const Page& page) {
  // A page of 21 rows and 72 columns goes to row 2, column 5. A page too large for the screen
  // starts at 1.
  return fd::Position(std::max(1, (24 - page.rows) / 2 + 1), std::max(1, (80 - page.cols) / 2 + 1));
}

}  // namespace

Viewer::Viewer(fd::FormLibrary& library, FileCache& files)
    : m_(library.machine()), screens_(library), files_(files) {}

void Viewer::run(const adapter::HelpBlock& block) {
  screens_.start();
  saved_colour_ = screens_.colour();
  screens_.save_screen(saved_screen_);

  library_name_ = std::string(block.library.trimmed());
  const FileCache::Files files = files_.load(m_.directory(), library_name_, block.index.trimmed());
  if (!files.problem.empty()) {
    message(files.problem);
    return restore();
  }
  index_ = files.index;
  pages_ = files.pages;

  place_.topic = find_topic(block.mask_name, ObjectName(block.object_name.view()));
  if (!place_.topic) {
    message("Datei " + std::string(block.index.trimmed()) + " enthält keine allgemeine Seite");
    return restore();
  }
  if (show()) {
    while (handle_key()) {
    }
  }
  restore();
}

// A blank object skips the first lookup. The result is null when not even the general topic
// exists, which run reports.
const std::vector<PageName>* Viewer::find_topic(const MaskName& mask, const ObjectName& object) const {
  if (!object.trimmed().empty())
    if (const auto* t = index_->topic(mask, object)) return t;
  if (const auto* t = index_->topic(mask, ObjectName())) return t;
  return index_->topic(kGeneralMask, ObjectName());
}

bool Viewer::usable(const PageName& name) {
  const Page* page = pages_->page(name);
  if (page && page->valid) return true;
  message("Datei " + library_name_ + " ist beschädigt (Seite " + pc::utf8_from_cp437(std::string(name.trimmed())) +
          (page ? " ungültig)" : " fehlt)"));
  return false;
}

bool Viewer::show() {
  // A page is looked at when it is needed, so a broken one is reported when it is reached.
  const PageName& name = (*place_.topic)[place_.page];
  if (!usable(name)) return false;
  const Page& page = *pages_->page(name);
  // The image as far as it goes; the zone pads it again.
  page_image_.assign(page.image.begin(), page.image.begin() + static_cast<std::ptrdiff_t>(page.used));
  // The number is written into the copy, so the loaded page stays as it was read and can be shown
  // with another count.
  if (page.counter_at) {
    const std::string counter =
        counter_text(static_cast<int>(place_.page + 1), static_cast<int>(place_.topic->size()));
    std::copy_n(counter.begin(), std::min(counter.size(), page.counter_length),
                page_image_.begin() + static_cast<std::ptrdiff_t>(*page.counter_at));
  }
  // A further page is put together unseen over the caller's screen.
  const bool turning = screens_.holds_mask(kZone);
  // A mask in the zone means a help page is already up. Putting back the caller's screen removes
  // it, and hiding keeps the steps in between from being seen.
  if (turning) {
    screens_.hide_screen();
    screens_.restore_screen(saved_screen_);
  }
  screens_.open(kZone, name.view(), page_image_, centred(page));
  screens_.draw();
  if (turning) screens_.show_screen();
  return true;
}

// A page out of range or already shown only beeps and returns true, so the help goes on. False
// comes from show, when the page is broken.
bool Viewer::turn_to(std::size_t page) {
  if (page >= place_.topic->size() || page == place_.page) {
    m_.beep();
    return true;
  }
  place_.page = page;
  return show();
}

bool Viewer::handle_key() {
  const adapter::Ending e = screens_.wait_key();
  const std::size_t last = place_.topic->size() - 1;
  switch (e.key) {
    case kEsc:
      // Esc inside the help on help goes back to the page F1 was pressed on; otherwise it ends the
      // program.
      if (!before_using_help_) return false;
      place_ = *before_using_help_;
      before_using_help_.reset();
      return show();
    case kPageUp:
    case kUp:
      // On the first page the topic's size is passed, which turn_to refuses with a beep, so paging
      // does not wrap round.
      return turn_to(place_.page == 0 ? place_.topic->size() : place_.page - 1);
    case kPageDown:
    case kDown:
      return turn_to(place_.page + 1);
    case kF1: {
      const auto* using_help = index_->topic(kGeneralMask, kUsingHelp);
      // There is just one place to return to, so a second F1 must not overwrite it.
      if (before_using_help_ || !using_help) {
        m_.beep();
        return true;
      }
      before_using_help_ = place_;
      place_ = {using_help, 0};
      return show();
    }
    case kReleased:
    case kMouse:
      return true;  // a click beside the buttons
    case kNone:
      // Home and End arrive as an edit action without a key.
      if (e.edit == fd::action::kHome) return turn_to(0);
      if (e.edit == fd::action::kEnd) return turn_to(last);
      break;
    default:
      break;
  }
  m_.beep();
  return true;
}

void Viewer::message(std::string_view utf8) {
  screens_.error(pc::cp437_from_utf8(pc::fit_message("Hilfe nicht möglich: ", utf8, ".")));
}

void Viewer::restore() {
  screens_.restore_screen(saved_screen_);
  screens_.show_screen();
  screens_.set_colour(saved_colour_);
  // A session that was already running belongs to the caller and stays open.
  if (screens_.started_session()) screens_.end_library();
}

}  // namespace help
