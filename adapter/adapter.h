// TERMPR: the layer every calling program reaches the form library through.
// One instance per calling program, with its own zone table, zone buffer,
// message mask and parameter fields; all instances share the one library
// session. The program fills the input fields, runs one operation and reads
// the output fields; nothing here calls back into the program.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "adapter/codes.h"
#include "adapter/help_block.h"
#include "adapter/mask_library.h"
#include "adapter/timer.h"
#include "formlib/items.h"
#include "formlib/keytable.h"
#include "formlib/library.h"

namespace adapter {

inline constexpr int kZoneCount = 10;
// What last_checked_zone holds when the next zone check must run: its first
// value, and what tmerror leaves.
inline constexpr int kNoZoneChecked = 99;
inline constexpr int kCheckZoneAgain = 0;
inline constexpr std::size_t kBufferSize = 8192;
inline constexpr std::size_t kMaskBytes = fd::kMaxMaskBytes;

using Name = fd::Text<30>;
using MaskName = fd::Text<12>;
using MaskImage = std::array<uint8_t, kMaskBytes>;

// One slot of the zone table. start is 1-based into the zone buffer, 0 when
// the zone is empty; a zone with an image but a blank name is closed.
struct ZoneEntry {
  uint16_t start = 0;
  uint16_t length = 0;
  fd::Position position{"0000"};
  MaskName mask_name;
};

class Adapter {
 public:
  explicit Adapter(fd::FormLibrary& library);
  ~Adapter();
  Adapter(const Adapter&) = delete;
  Adapter& operator=(const Adapter&) = delete;

  // Fields the calling program reads and writes.
  Name object_name{"F000"};
  Name hit_name;
  fd::ValueItem value_text;
  fd::Text<20> answer_text;
  fd::Digits<2> key_number{key::kNone};
  fd::Digits<2> event_qualifier{qualifier::kNone};
  fd::Digits<3> edit_code{fd::action::kType};
  uint8_t colour = 0x07;
  uint8_t colour_flag = 0;
  fd::Digits<2> zone_number{"01"};
  MaskName mask_name_in;
  fd::Position position_in{"0000"};
  fd::Text<1> session_owned{"N"};
  HelpBlock help;
  fd::Text<64> mask_library_name{"forms.frm"};

  // Library working fields.
  fd::Status status;
  fd::Digits<2> repeat_flag{repeat::kNone};
  fd::OptionFlags session_options{"1111"};
  fd::Position window_position{"0000"};
  fd::Position mouse_position{"0000"};
  fd::ObjectType object_type;
  fd::CursorOffset cursor_offset{"00"};
  fd::CursorOffset saved_cursor_offset{"00"};
  fd::ValueItem lib_value;
  fd::ObjectName lib_object_name;
  MaskImage mask_buffer{};
  // Key record.
  fd::FunctionCode function_code{fd::kNoFunction};
  fd::KeyCode key_code{"000"};
  fd::WaitLimit wait_limit{"0000"};
  fd::ExtFlag ext_flag{"n"};

  // Session.
  void tmstart();
  void tmstartlibrary();
  void tmend();
  void tmdefinekeys();
  void tmdefinekey();  // key_number, key_code, ext_flag

  // Zones. tmopenzone takes the caller's built-in image for mask_name_in.
  void tmopenzone(std::span<const uint8_t> image);
  void tmloadmask();
  void tmfreezone();
  void tmshowform();
  void tmclosezone();
  void tmredraw();

  // Objects by name.
  void tmputvalue();
  void tmshowvalue();
  void tmgetvalue();
  void tmcolouron() { colour_flag = 1; }
  void tmcolouroff() { colour_flag = 0; }

  // Message line.
  void tmmessage();
  void tmerror();  // shows lib_value until a key
  void tmlibraryerror();
  void tmask();

  // Entry, keys, help (adapter_entry.cpp).
  void tmentry();
  void tmgetkey();
  void tmkeyname();  // hit_name -> key_number, edit_code
  void tmhelp();

  // Inspection.
  const ZoneEntry& zone(int number) const { return zones_[static_cast<std::size_t>(number - 1)]; }
  // A caller that moves its window writes the zone's position itself.
  ZoneEntry& zone(int number) { return zones_[static_cast<std::size_t>(number - 1)]; }
  std::span<const uint8_t, kBufferSize> zone_buffer() const { return zone_buffer_; }
  // The message mask of this instance, read and written in place by the library.
  std::span<uint8_t, kMaskBytes> message_mask() { return message_mask_; }
  const fd::Digits<2>& last_checked_zone() const { return last_checked_zone_; }
  fd::FormLibrary& library() { return lib_; }

 private:
  // Internal steps.
  void tmzonecheck();
  void tmfind();
  // tmputvalue's and tmshowvalue's work; the field is drawn when `show`.
  void put_value(bool show);
  // The current zone's mask fetched and object_name found in it; false after a fault.
  bool find_in_zone();
  void tmstoremask();
  void tmfetch();
  void tmsave();
  void tmevaluate();
  void tmclick();
  void tmpositiontest();
  void tmhotkey();
  void tmmenu();

  // tmstart's work; true when this instance started the session.
  bool start_session(bool with_exit_entry);
  void read_environment();
  // The current zone's entry, nullptr when zone_number is not 01 to 10.
  ZoneEntry* current_zone();
  void clear_zone(ZoneEntry& z);
  void clear_zone_table();
  // Finds `name` in the message mask and makes it the current object.
  bool find_message_field(std::string_view name);
  // Puts text into a message-mask field (made current) and shows it.
  void show_message_field(std::string_view name, const fd::ValueItem& text, bool use_colour);
  void delay(uint32_t hundredths);
  // The end of an entry or key wait shared by tmentry, tmgetkey and tmask:
  // false when the wait must run again.
  bool finish_wait(bool entry, std::string_view help_object);
  // Reads a mask from the mask library into `image`: the empty mask, with
  // its message, when the library has no such mask (for a menu also when
  // the library cannot be read); the file status.
  pc::FileStatus read_library_mask(const MaskName& name, MaskImage& image, bool for_menu = false);

  // Menus (adapter_menu.cpp).
  struct MenuEntry {
    Name name;
    uint8_t letter = ' ';  // first character of the value, upper case
    fd::Position cell;     // screen cell of the object
  };
  struct Pulldown {
    MaskImage mask{};
    fd::Position position;
    std::vector<MenuEntry> items;
    std::size_t current = 0;
  };
  std::vector<MenuEntry> collect_entries(std::span<uint8_t> mask, const fd::Position& at, char prefix,
                                         std::size_t limit);
  bool make_current(std::span<uint8_t> mask, const fd::Position& at, const Name& name);
  void show_entry(std::span<uint8_t> mask, const fd::Position& at, const Name& name, bool highlight);
  bool open_pulldown(const MenuEntry& owner, std::vector<Pulldown>& open);
  // Runs the open menu until an item is chosen or the menu is closed.
  void run_menu(std::vector<MenuEntry>& titles, std::size_t title);
  bool menu_hit(const fd::Position& at, std::span<uint8_t> mask, const fd::Position& cell, Name& hit);

  fd::FormLibrary& lib_;
  pc::Machine& m_;
  std::array<ZoneEntry, kZoneCount> zones_{};
  std::array<uint8_t, kBufferSize> zone_buffer_{};
  MaskImage message_mask_{};
  fd::Digits<2> last_checked_zone_{kNoZoneChecked};
  Timer delay_timer_{0, 5};
  Timer click_timer_{0, 20};
  MaskLibraryFile mask_library_;
  MaskRecord record_area_;
  bool exit_entry_installed_ = false;
};

}  // namespace adapter
