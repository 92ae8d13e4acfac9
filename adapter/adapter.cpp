/*
 * Keeps one calling program's masks and carries its requests to the form library: session start
 * and end, object values, the message line. Up to ten mask images lie packed end to end in the
 * zone buffer. Work on an object copies the current zone's image into mask_buffer, lets the
 * library act on that copy and saves it back after a change. zone_number picks the zone, and
 * tmzonecheck validates it and restarts the library's search when the zone changes. Results travel
 * through member fields, above all status, which library calls overwrite, so it must be read or
 * saved before the next call.
 */
#include "adapter/adapter.h"

#include <algorithm>
#include <cstring>

#include "adapter/formdlg_module.h"
#include "adapter/message_mask.h"
#include "adapter/codes.h"
#include "adapter/status.h"
#include "formlib/keytable.h"
#include "adapter/texts.h"
#include "formlib/lookup_exit.h"
#include "formlib/mask.h"

namespace adapter {
namespace {

constexpr int kNotLoadableExitCode = 1;

// The length without the trailing spaces, eight bytes at a time over the
// padding that fills most of a mask buffer.
std::size_t trimmed_length(std::span<const uint8_t> bytes) {
  // Eight at a time: bench/adapter BM_ReopenTheLowestOfTenZones takes ten times as long byte by byte.
  constexpr uint64_t kEightSpaces = 0x2020202020202020;
  // With 5 bytes of text and 15 spaces, the word at 12 to 19 is blank and n falls to 12; the next
  // word reaches the text, so the byte loop finishes from 12 down to 5.
  std::size_t n = bytes.size();
  for (uint64_t word; n >= 8; n -= 8) {
    std::memcpy(&word, bytes.data() + n - 8, 8);
    if (word != kEightSpaces) break;
  }
  while (n > 0 && bytes[n - 1] == ' ') --n;
  return n;
}

}  // namespace

Adapter::Adapter(fd::FormLibrary& library) : lib_(library), m_(library.machine()) {
  message_mask_.fill(' ');
  const auto image = adapter::message_mask();
  std::copy_n(image.begin(), std::min(image.size(), message_mask_.size()), message_mask_.begin());
  mask_buffer.fill(' ');
  clear_zone_table();
}

Adapter::~Adapter() {
  if (exit_entry_installed_) fd::remove_exit_entry(lib_);
}

// ---------------------------------------------------------------- session

void Adapter::tmstart() { start_session(false); }

bool Adapter::start_session(bool with_exit_entry) {
  clear_zone_table();
  zone_number.set_value(1);

  // A probe: a running session answers it.
  if (m_.modules().loadable(kLibraryModule)) {
    lib_.fdfindstart(status);
  } else {
    status.set(kFailed);
  }
  // A session that another instance started is shared: no ownership, keys or exit entry are set up
  // here, so tmend leaves it running.
  if (!failed(status)) return false;

  session_owned.set("J");
  session_options[0] = '0';
  if (!m_.modules().loadable(kLibraryModule)) {
    m_.console_write(texts::kNotLoadable);
    m_.end_program(kNotLoadableExitCode);
  }
  lib_.formdlg(status, session_options);
  if (failed(status)) {
    tmlibraryerror();
    return true;
  }

  // The environment is read with output through the BIOS, then the library
  // starts again with the settings found.
  session_options[0] = '1';
  // The '1' set above is the default and has to come first: FDDISP may replace it here, and the
  // second start takes what is left.
  read_environment();
  lib_.formdlg(status, session_options);
  if (with_exit_entry) {
    fd::install_exit_entry(lib_);
    exit_entry_installed_ = true;
  }

  wait_limit.set("0000");
  tmdefinekeys();
  return true;
}

void Adapter::read_environment() {
  lib_.fdstartenv(status);
  while (!failed(status)) {
    fd::EnvString env_line;
    lib_.fdreadenv(status, env_line);
    if (failed(status)) env_line.fill(' ');
    const std::string_view line = env_line.view();
    const std::size_t eq = line.find('=');
    // Without an '=' the name takes the whole line and the value stays blank. FDDISP=bios gives
    // the value BIOS after the capitals step; a second '=' would end the value.
    fd::Text<80> name(line.substr(0, eq));
    fd::Text<20> value;
    if (eq != std::string_view::npos) {
      std::string_view rest = line.substr(eq + 1);
      value.set(rest.substr(0, rest.find('=')));
    }
    pc::cp437_upper(value.bytes());
    if (name == "FDDISP") {
      if (value == "BIOS") session_options[0] = '0';
      if (value == "COMPATIBLE") session_options[0] = '1';
    } else if (name == "FDGRAPH") {
      if (value == "FALSE") session_options[3] = '0';
      if (value == "TRUE") session_options[3] = '1';
    }
  }
}

void Adapter::tmstartlibrary() {
  start_session(true);
  const auto open = mask_library_.open(m_.directory() / std::string(mask_library_name.trimmed()));
  if (open.failed()) {
    value_text.set(texts::kNoMaskLibrary);
    tmmessage();
    // No zone holds a mask yet, so the key is read without one.
    fd::KeyChar key_char;
    do {
      lib_.fdgetkey(status, wait_limit, key_char, key_code, function_code, mouse_position);
    } while (status == fd::Status::kTimeOut);
    tmend();
    m_.end_program(kNotLoadableExitCode);
  }
}

void Adapter::tmend() {
  if (session_owned == "J") {
    if (exit_entry_installed_) {
      fd::remove_exit_entry(lib_);
      exit_entry_installed_ = false;
    }
    lib_.fdend(status);
  }
  mask_library_.close();
}

// ---------------------------------------------------------------- zones

ZoneEntry* Adapter::current_zone() {
  // The program writes this field itself, so both places are checked as digits first. "10" gives
  // index 9; "00", "11" and " 1" give nullptr.
  const char a = zone_number[0], b = zone_number[1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return nullptr;
  const int n = (a - '0') * 10 + (b - '0');
  if (n < 1 || n > kZoneCount) return nullptr;
  return &zones_[static_cast<std::size_t>(n - 1)];
}

void Adapter::clear_zone(ZoneEntry& z) {
  // Start 0 marks the slot empty, since images begin at 1. The length goes too, because
  // tmstoremask adds start and length to find the free space.
  z.start = 0;
  z.length = 0;
  z.position = fd::Position("0000");
  z.mask_name.fill(' ');
}

void Adapter::clear_zone_table() {
  for (ZoneEntry& z : zones_) clear_zone(z);
}

void Adapter::tmzonecheck() {
  status.set(fd::Status::kDone);
  const bool in_range = current_zone() != nullptr;
  // Only a zone in range may skip the check: tmerror leaves kCheckZoneAgain
  // in last_checked_zone and kNoZoneChecked is its first value.
  if (in_range && zone_number == last_checked_zone_) return;
  lib_.fdfindstart(status);
  if (!in_range) {
    status.set(kFailed);
    key_number.set_value(key::kEsc);
    lib_value.set(texts::kZoneRange);
    tmerror();
    // The library calls in tmerror changed status, and the callers stop on kFailed.
    status.set(kFailed);
    return;
  }
  last_checked_zone_ = zone_number;
}

void Adapter::tmopenzone(std::span<const uint8_t> image) {
  tmzonecheck();
  if (status == kFailed) return;
  ZoneEntry* z = current_zone();
  // The old image goes first: tmfreezone moves images through mask_buffer and clears the slot, so
  // the new image, name and position can be set only afterwards.
  if (z->start != 0) tmfreezone();
  mask_buffer.fill(' ');
  std::copy_n(image.begin(), std::min(image.size(), mask_buffer.size()), mask_buffer.begin());
  tmstoremask();
  z->mask_name = mask_name_in;
  z->position = position_in;
}

// Appends mask_buffer to the packed images. The current zone must be empty by now, or its old
// image would count as taken space.
void Adapter::tmstoremask() {
  ZoneEntry* z = current_zone();
  if (!z) return;
  std::size_t length = trimmed_length(mask_buffer);
  if (length == 0) {
    lib_value.set(texts::kMaskInvalid);
    tmerror();
    return;
  }
  std::size_t free_start = 1;
  // With images at 1 (100 bytes) and 101 (50 bytes) the next free start is 151. Empty slots add up
  // to 0 and change nothing.
  for (const ZoneEntry& e : zones_) free_start = std::max<std::size_t>(free_start, e.start + e.length);
  // Blanks inside the objects are kept: the library writes values there, and
  // tmsave copies back only the stored length.
  fd::MaskWalker walk(mask_buffer);
  // An object can reach past the last visible text: with text up to 300 and an object at offset
  // 290 of 40 bytes, 330 bytes are stored.
  for (fd::Record rec; walk.next(rec);)
    if (rec.is_object()) length = std::max(length, rec.offset + rec.length);
  if (free_start + length > kBufferSize) {
    clear_zone(*z);
    lib_value.set(texts::kOverflow);
    tmerror();
    return;
  }
  z->start = static_cast<uint16_t>(free_start);
  z->length = static_cast<uint16_t>(length);
  std::copy_n(mask_buffer.begin(), length, zone_buffer_.begin() + static_cast<std::ptrdiff_t>(free_start - 1));
}

// Removes the current image and closes the gap, so that the images stay packed. It may overwrite
// mask_buffer, so a caller that needs a mask there must fetch it again.
void Adapter::tmfreezone() {
  tmzonecheck();
  if (status == kFailed) return;
  ZoneEntry* z = current_zone();
  if (z->start == 0) return;
  std::size_t gap_start = z->start;
  std::size_t gap_end = z->start + z->length;
  clear_zone(*z);
  for (;;) {
    // Packing makes the next image start exactly at the gap's end. Freeing the first of 1+100,
    // 101+50 and 151+30 moves the second to 1 and the third to 51; nothing starts at 181, which
    // ends the loop.
    auto next = std::find_if(zones_.begin(), zones_.end(), [&](const ZoneEntry& e) { return e.start == gap_end; });
    if (next == zones_.end()) return;
    // Through the mask buffer, as the other moves of images go.
    mask_buffer.fill(' ');
    std::copy_n(zone_buffer_.begin() + (next->start - 1), next->length, mask_buffer.begin());
    std::copy_n(mask_buffer.begin(), next->length, zone_buffer_.begin() + static_cast<std::ptrdiff_t>(gap_start - 1));
    next->start = static_cast<uint16_t>(gap_start);
    gap_start += next->length;
    gap_end += next->length;
  }
}

void Adapter::tmfetch() {
  ZoneEntry* z = current_zone();
  if (!z || z->start == 0) {
    lib_value.set(texts::kZoneEmpty);
    tmerror();
    mask_buffer.fill(' ');
    return;
  }
  mask_buffer.fill(' ');
  std::copy_n(zone_buffer_.begin() + (z->start - 1), z->length, mask_buffer.begin());
}

void Adapter::tmsave() {
  ZoneEntry* z = current_zone();
  if (!z || z->start == 0) {
    lib_value.set(texts::kZoneEmpty);
    tmerror();
    return;
  }
  // mask_buffer must still hold this zone's image: a change of zone_number between tmfetch and
  // tmsave would store one mask over another.
  std::copy_n(mask_buffer.begin(), z->length, zone_buffer_.begin() + (z->start - 1));
}

void Adapter::tmshowform() {
  tmzonecheck();
  if (status == kFailed) return;
  tmfetch();
  ZoneEntry* z = current_zone();
  window_position = z->position;
  lib_.fdshowform(status, window_position, mask_buffer);
  if (failed(status)) {
    // The library corrected the position of a window that did not fit.
    lib_.fdshowform(status, window_position, mask_buffer);
    z->position = window_position;
    if (failed(status)) tmlibraryerror();
  }
}

void Adapter::tmclosezone() {
  tmzonecheck();
  if (status == kFailed) return;
  // The blank name makes tmredraw pass over the zone. The image stays stored, so its space is not
  // released.
  current_zone()->mask_name.fill(' ');
  tmredraw();
}

void Adapter::delay(uint32_t hundredths) {
  delay_timer_.interval = hundredths;
  delay_timer_.start = time_in_hundredths(m_);
  while (!delay_timer_.check(time_in_hundredths(m_))) {
    // With start 1000, interval 5 and now 1003 the sleep is 3. The minimum of 1 keeps time moving
    // when the rest comes out as zero or less.
    const int64_t left = delay_timer_.start + delay_timer_.interval + 1 - time_in_hundredths(m_);
    m_.sleep_until(m_.ticks() + static_cast<uint64_t>(std::max<int64_t>(left, 1)));
  }
}

void Adapter::tmredraw() {
  lib_.fdhidescreen(status);
  if (!failed(status)) delay(5);
  window_position = fd::Position(kMessagePosition);
  lib_.fdshowform(status, window_position, message_mask_);
  if (failed(status)) tmlibraryerror();
  // tmshowform works on the current zone, so zone_number is borrowed and put back. Drawing goes in
  // rising order, so a higher zone lies over a lower one.
  const fd::Digits<2> remembered = zone_number;
  for (int n = 1; n <= kZoneCount; ++n) {
    if (zones_[static_cast<std::size_t>(n - 1)].mask_name.trimmed().empty()) continue;
    zone_number.set_value(n);
    tmshowform();
  }
  zone_number = remembered;
  // The loop left another zone's image in mask_buffer, and run_menu goes on using the current
  // zone's after a redraw.
  tmfetch();
  if (ZoneEntry* z = current_zone()) window_position = z->position;
}

// ---------------------------------------------------------------- objects

void Adapter::tmfind() {
  tmzonecheck();
  if (status == kFailed) return;
  const fd::ObjectName wanted(object_name.view());
  // The first pass goes on from the present place, the second from the top. In a mask A, B, C with
  // B current, the first pass misses A and the second finds it.
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) lib_.fdfindstart(status);
    for (;;) {
      lib_.fdfindnext(status, window_position, mask_buffer, lib_object_name, object_type);
      if (failed(status)) break;
      if (lib_object_name == wanted) {
        status.set(fd::Status::kDone);
        return;
      }
    }
  }
  tmlibraryerror();
  status.set(kFailed);
}

bool Adapter::find_in_zone() {
  tmzonecheck();
  if (status == kFailed) return false;
  tmfetch();
  window_position = current_zone()->position;
  lib_object_name.set(object_name.view());
  tmfind();
  return status != kFailed;
}

void Adapter::put_value(bool show) {
  if (!find_in_zone()) return;
  if (show && colour_flag == 1) lib_.fdsetcolor(status, colour);
  lib_value = value_text;
  lib_.fdputvalue(status, mask_buffer, lib_value);
  if (show) lib_.fdshowfield(status, mask_buffer);
  // The library changed the copy in mask_buffer; without saving, the next tmfetch would bring the
  // old value back.
  tmsave();
  if (show && failed(status)) tmlibraryerror();
}

void Adapter::tmputvalue() { put_value(false); }

void Adapter::tmshowvalue() { put_value(true); }

void Adapter::tmgetvalue() {
  if (!find_in_zone()) return;
  lib_.fdgetvalue(status, mask_buffer, lib_value);
  value_text = lib_value;
}

// ---------------------------------------------------------------- messages

bool Adapter::find_message_field(std::string_view name) {
  // This uses the same library search as the zones do, so the place in the zone's mask is lost and
  // window_position changes. find_in_zone sets the position again, and tmfind's second pass starts
  // from the top.
  window_position = fd::Position(kMessagePosition);
  lib_.fdfindstart(status);
  const fd::ObjectName wanted(name);
  for (;;) {
    lib_.fdfindnext(status, window_position, message_mask_, lib_object_name, object_type);
    if (failed(status)) return false;
    if (lib_object_name == wanted) return true;
  }
}

void Adapter::show_message_field(std::string_view name, const fd::ValueItem& text, bool use_colour) {
  find_message_field(name);
  if (use_colour && colour_flag == 1) lib_.fdsetcolor(status, colour);
  lib_.fdputvalue(status, message_mask_, text);
  lib_.fdshowfield(status, message_mask_);
}

void Adapter::tmmessage() {
  lib_value = value_text;
  show_message_field("tmline", lib_value, true);
}

void Adapter::tmerror() {
  // Forces the next tmzonecheck to restart the search, which the lookup of tmline moves into the
  // message mask.
  last_checked_zone_.set_value(kCheckZoneAgain);
  if (!find_message_field("tmline")) {
    m_.console_write(lib_value.view());
    m_.console_read_key();
    return;
  }
  fd::Colour saved = 0x07;
  lib_.fdgetcolor(status, saved);
  lib_.fdsetcolor(status, 0x4C);
  lib_.fdputvalue(status, message_mask_, lib_value);
  lib_.fdshowfield(status, message_mask_);

  status.set(fd::Status::kTimeOut);
  fd::KeyChar key_char(value_text.view().substr(0, 1));
  while (status == fd::Status::kTimeOut) lib_.fdgetkey(status, wait_limit, key_char, key_code, function_code, mouse_position);
  // The key that ended the message replaces the first character of value_text, so a value waiting
  // there does not survive an error whole.
  value_text[0] = key_char[0];

  lib_value.fill(' ');
  lib_.fdsetcolor(status, saved);
  lib_.fdputvalue(status, message_mask_, lib_value);
  lib_.fdshowfield(status, message_mask_);
}

void Adapter::tmlibraryerror() {
  std::string text = texts::kLibraryError;
  text += status.view();
  text += '/';
  text += object_name.view();
  lib_value.set(text);
  tmerror();
}

// ---------------------------------------------------------------- mask library

pc::FileStatus Adapter::read_library_mask(const MaskName& name, MaskImage& image, bool for_menu) {
  const pc::FileStatus file = mask_library_.read(name, record_area_);
  if (file == library_status::kNoSuchMask || (for_menu && !file.ok())) {
    lib_value.set(texts::mask_missing(name.view()));
    tmerror();
    record_area_.image.fill(' ');
    record_area_.image[0] = 0x01;
    record_area_.image[1] = 0x01;
  }
  // Other failures use the record area as it stands.
  image = record_area_.image;
  return file;
}

void Adapter::tmloadmask() {
  tmzonecheck();
  if (status == kFailed) return;
  // Kept apart from mask_buffer until the old image is freed, because tmfreezone uses that buffer
  // for its moves.
  MaskImage image;
  const pc::FileStatus file = read_library_mask(mask_name_in, image);
  ZoneEntry* z = current_zone();
  if (z->start != 0) tmfreezone();
  mask_buffer = image;
  tmstoremask();
  z->mask_name = mask_name_in;
  z->position = position_in;
  // The zone number is unchanged, so tmzonecheck would skip the restart, yet the old search place
  // belongs to the replaced mask.
  lib_.fdfindstart(status);
  if (!file.ok()) status.set(kFailed);
}

}  // namespace adapter
