// Pull-down menus: the "_" objects of the current zone form the menu bar;
// each title opens the mask of its name from the mask library below it,
// whose objects are the items. An item named "_..." opens a further menu.
#include <algorithm>

#include "adapter/adapter.h"
#include "adapter/codes.h"
#include "adapter/status.h"
#include "formlib/keytable.h"

namespace adapter {
namespace {

// Titles past the tenth are not collected, so a click on one finds no entry and the wait starts
// over.
constexpr std::size_t kMaxTitles = 10;
constexpr std::size_t kMaxItems = 20;
constexpr fd::Colour kHighlight = 0x0F;

// a-z and the umlauts compare as their capitals.
uint8_t menu_upper(uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 'a' + 'A');
  switch (c) {
    case 0x84: return 0x8E;  // ä
    case 0x94: return 0x99;  // ö
    case 0x81: return 0x9A;  // ü
    default: return c;
  }
}

// One row below and one column left: the position plus 99, digit by digit.
fd::Position below_left(const fd::Position& cell) {
  // A position is row and column with two digits each: 0510 plus 99 gives 0609, row 6 and column
  // 9. The cell needs a column of at least 1.
  fd::Position p;
  p.set_value(cell.value() + 99);
  return p;
}

bool is_field_kind(uint8_t kind) {
  return kind == '1' || kind == '2' || kind == '3' || kind == '9' || kind == 'T';
}

}  // namespace

std::vector<Adapter::MenuEntry> Adapter::collect_entries(std::span<uint8_t> mask, const fd::Position& at,
                                                         char prefix, std::size_t limit) {
  // Two searches are needed: the first gives names and values, the second the screen cells. The
  // limit counts distinct names, and a prefix of 0 takes objects of any name.
  std::vector<MenuEntry> entries;
  fd::ObjectName name;
  fd::ObjectType type;
  lib_.fdfindstart(status);
  while (entries.size() < limit) {
    lib_.fdfindnext(status, at, mask, name, type);
    if (failed(status)) break;
    if (prefix != 0 && name[0] != prefix) continue;
    MenuEntry e;
    e.name.set(name.view().substr(0, Name::size()));
    // Objects of one name are one entry: a title made of its word and, over
    // its first letter, the hot letter in a colour of its own.
    if (std::any_of(entries.begin(), entries.end(), [&](const MenuEntry& o) { return o.name == e.name; })) continue;
    fd::ValueItem value;
    lib_.fdgetvalue(status, mask, value);
    e.letter = menu_upper(value.byte(0));
    entries.push_back(e);
  }
  // Their cells, from the object search, which reports every record's place.
  lib_.fdfindsobj(status);
  fd::Position cell;
  fd::Digits<4> record_start, record_end, length;
  fd::Colour record_colour = 0;
  // The first field record of a name gives the entry its cell; the flag keeps a later record of
  // the same name from moving it.
  std::vector<bool> placed(entries.size(), false);
  for (;;) {
    lib_.fdfindobject(status, at, mask, cell, name, type, record_start, record_end, length, record_colour);
    if (failed(status)) break;
    if (!is_field_kind(type.byte(0))) continue;
    const Name short_name(name.view().substr(0, Name::size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (!placed[i] && entries[i].name == short_name) {
        entries[i].cell = cell;
        placed[i] = true;
        break;
      }
    }
  }
  return entries;
}

bool Adapter::make_current(std::span<uint8_t> mask, const fd::Position& at, const Name& name) {
  const fd::ObjectName wanted(name.view());
  fd::ObjectName found;
  fd::ObjectType type;
  lib_.fdfindstart(status);
  for (;;) {
    lib_.fdfindnext(status, at, mask, found, type);
    if (failed(status)) return false;
    if (found == wanted) return true;
  }
}

void Adapter::show_entry(std::span<uint8_t> mask, const fd::Position& at, const Name& name, bool highlight) {
  // The search leaves the mask's own colour for the object current.
  if (!make_current(mask, at, name)) return;
  if (highlight) lib_.fdsetcolor(status, kHighlight);
  lib_.fdshowfield(status, mask);
  lib_.mark_current(highlight);
}

bool Adapter::open_pulldown(const MenuEntry& owner, std::vector<Pulldown>& open) {
  Pulldown p;
  // The first 12 characters of the owner's name are the mask's name. If the mask cannot be read,
  // the empty one is opened instead, so run_menu has to cope with a pull-down without items.
  read_library_mask(MaskName(owner.name.view().substr(0, MaskName::size())), p.mask, true);
  p.position = below_left(owner.cell);
  window_position = p.position;
  lib_.fdshowform(status, window_position, p.mask);
  if (failed(status)) {
    lib_.fdshowform(status, window_position, p.mask);
    if (failed(status)) {
      tmlibraryerror();
      return false;
    }
  }
  // The library may have moved the pull-down to make it fit; mouse tests and later redraws need
  // the place it really has.
  p.position = window_position;
  p.items = collect_entries(p.mask, p.position, 0, kMaxItems);
  // This can move the pull-downs already in the vector, so a reference to one must not be used
  // after the call.
  open.push_back(std::move(p));
  return true;
}

bool Adapter::menu_hit(const fd::Position& at, std::span<uint8_t> mask, const fd::Position& cell, Name& hit) {
  fd::ObjectName name;
  fd::CursorOffset offset;
  fd::ObjectType type;
  lib_.fdtestposition(status, at, mask, cell, name, offset, type);
  hit.set(name.view().substr(0, Name::size()));
  return !failed(status);
}

// Expects mask_buffer to hold the current zone's mask and hit_name the title, as tmclick and
// tmhotkey leave them.
void Adapter::tmmenu() {
  ZoneEntry* z = current_zone();
  if (!z || z->start == 0) {
    // finish_wait returns false on this flag, so the entry or key wait begins again.
    repeat_flag.set_value(repeat::kStartOver);
    return;
  }
  window_position = z->position;
  std::vector<MenuEntry> titles = collect_entries(mask_buffer, window_position, '_', kMaxTitles);
  auto chosen = std::find_if(titles.begin(), titles.end(), [&](const MenuEntry& t) { return t.name == hit_name; });
  if (chosen == titles.end()) {
    repeat_flag.set_value(repeat::kStartOver);
    return;
  }
  run_menu(titles, static_cast<std::size_t>(chosen - titles.begin()));
}

void Adapter::run_menu(std::vector<MenuEntry>& titles, std::size_t title) {
  const fd::Position bar_at = current_zone()->position;
  // Used as a stack: the last element is the active pull-down, and those before it are its
  // parents.
  std::vector<Pulldown> open;

  // Closes whatever is open, then opens title t with its pull-down.
  auto open_title = [&](std::size_t t, bool redraw) {
    // Clears the old pull-downs from the screen; the first opening has none to clear. tmredraw
    // also brings the zone's mask back into mask_buffer, which show_entry needs.
    if (redraw) tmredraw();
    title = t;
    open.clear();
    show_entry(mask_buffer, bar_at, titles[t].name, true);
    return open_pulldown(titles[t], open);
  };
  // Draws the menu again with only the first `levels` pull-downs open.
  auto close_to = [&](std::size_t levels) {
    if (open.size() <= levels) return;
    open.resize(levels);
    tmredraw();
    show_entry(mask_buffer, bar_at, titles[title].name, true);
    for (Pulldown& p : open) {
      // A copy, since the library may correct the position it is given.
      fd::Position at = p.position;
      lib_.fdshowform(status, at, p.mask);
    }
  };
  auto close_menu = [&](int flag) {
    m_.display().set_highlight(std::nullopt);
    tmredraw();
    repeat_flag.set_value(flag);
  };
  // Chooses item i of the pull-down at `level`: true when the menu is done.
  auto choose = [&](std::size_t level, std::size_t i) {
    // Choosing in a parent first closes the menus opened from it: a choice at level 0 of three
    // leaves one open.
    close_to(level + 1);
    Pulldown& p = open[level];
    p.current = i;
    // A copy, because open_pulldown adds to the vector this item lives in.
    const MenuEntry item = p.items[i];
    if (item.name[0] == '_') {
      show_entry(p.mask, p.position, item.name, true);
      open_pulldown(item, open);
      return false;
    }
    hit_name = item.name;
    // This flag differs from kStartOver, so finish_wait does not repeat the wait for it, and the
    // key that tmkeyname derives from the item reaches the program.
    close_menu(repeat::kSkipPositionTest);
    tmkeyname();
    return true;
  };

  if (!open_title(title, false)) {
    close_menu(repeat::kStartOver);
    return;
  }
  for (;;) {
    // Taken again in each round, because choosing an item or changing the title alters the vector.
    Pulldown& top = open.back();
    const std::size_t n = top.items.size();
    if (n > 0) show_entry(top.mask, top.position, top.items[top.current].name, true);

    fd::KeyChar key_char;
    lib_.fdgetkey(status, wait_limit, key_char, key_code, function_code, mouse_position);
    auto move_to = [&](std::size_t i) {
      if (n == 0) return;
      // Puts the old item back in its own colour; the next round highlights the new one.
      show_entry(top.mask, top.position, top.items[top.current].name, false);
      top.current = i;
    };

    // A time-out does not close the menu; the wait simply goes on.
    if (status == fd::Status::kTimeOut || status == fd::Status::kMouseDragged || status == fd::Status::kMouseReleased) continue;
    if (status == fd::Status::kMousePressed) {
      Name hit;
      bool handled = false;
      // Goes from the newest pull-down to the oldest, since later ones are drawn over earlier
      // ones. With two open, level is 1 and then 0.
      for (std::size_t level = open.size(); level-- > 0 && !handled;) {
        Pulldown& p = open[level];
        if (!menu_hit(p.position, p.mask, mouse_position, hit)) continue;
        // A hit on an object that is no collected item still counts, so the menu stays open
        // instead of closing as for a click outside.
        handled = true;
        auto it = std::find_if(p.items.begin(), p.items.end(), [&](const MenuEntry& e) { return e.name == hit; });
        if (it != p.items.end() && choose(level, static_cast<std::size_t>(it - p.items.begin()))) return;
      }
      if (handled) continue;
      if (menu_hit(bar_at, mask_buffer, mouse_position, hit)) {
        auto it = std::find_if(titles.begin(), titles.end(), [&](const MenuEntry& t) { return t.name == hit; });
        if (it != titles.end()) {
          if (!open_title(static_cast<std::size_t>(it - titles.begin()), true)) {
            close_menu(repeat::kStartOver);
            return;
          }
          continue;
        }
      }
      close_menu(repeat::kStartOver);
      return;
    }
    if (status != fd::Status::kDone) {
      close_menu(repeat::kStartOver);
      tmlibraryerror();
      return;
    }

    // An edit action counts only when the library reported no function key, hence the kNone tests
    // below.
    const int64_t key = function_code.value();
    const int64_t edit = key_code.value();
    const std::size_t nt = titles.size();
    if (key == key::kEsc) {
      close_menu(repeat::kStartOver);
      return;
    }
    if (key == key::kF1) {  // in a menu the help program is asked even without a help library
      help.mask_name.set(titles[title].name.view().substr(0, help.mask_name.size()));
      help.object_name.set(n > 0 ? top.items[top.current].name.view().substr(0, help.object_name.size()) : "");
      tmhelp();
      continue;
    }
    if (key == key::kUp || (key == key::kNone && edit == fd::action::kUp)) {
      // Wraps round: from item 0 of 5 the result is 4, the last one. Without items the divisor is
      // 1 instead of 0, and move_to does nothing.
      move_to((top.current + n - 1) % std::max<std::size_t>(n, 1));
    } else if (key == key::kDown || (key == key::kNone && edit == fd::action::kDown)) {
      move_to((top.current + 1) % std::max<std::size_t>(n, 1));
    } else if (key == key::kPageUp || (key == key::kNone && edit == fd::action::kHome)) {
      move_to(0);
    } else if (key == key::kPageDown || (key == key::kNone && edit == fd::action::kEnd)) {
      move_to(n > 0 ? n - 1 : 0);
    } else if (key == key::kNone && (edit == fd::action::kRight || edit == fd::action::kLeft)) {
      // With four titles, right from 3 gives 0 and left from 0 gives 3. nt is at least 1, as
      // tmmenu found the title in this list.
      const std::size_t next = edit == fd::action::kRight ? (title + 1) % nt : (title + nt - 1) % nt;
      if (!open_title(next, true)) {
        close_menu(repeat::kStartOver);
        return;
      }
    } else if (key == key::kNone && edit == fd::action::kAccept) {
      if (n > 0 && choose(open.size() - 1, top.current)) return;
    } else if (key == key::kNone && edit == fd::action::kType) {
      // The first item with the letter wins, and it is chosen at once, not just highlighted.
      const uint8_t letter = menu_upper(key_char.byte(0));
      auto it = std::find_if(top.items.begin(), top.items.end(), [&](const MenuEntry& e) { return e.letter == letter; });
      if (it != top.items.end() && choose(open.size() - 1, static_cast<std::size_t>(it - top.items.begin()))) return;
    }
  }
}

}  // namespace adapter
