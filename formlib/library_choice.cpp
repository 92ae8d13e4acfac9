// fdchoice: a framed list of items drawn straight onto the screen, chosen
// from with the navigation functions, by initial letter or with the mouse.
#include <algorithm>
#include <string>
#include <vector>

#include "formlib/entry_wait.h"
#include "formlib/keytable.h"
#include "formlib/library.h"
#include "platform/mouse.h"

namespace fd {

namespace {

// Decodes a fixed-layout definition into a ChoiceList cut to fit the screen, then lets a Choice
// draw and highlight it while fdchoice waits for keys and mouse presses. Items count from 1;
// leading headings are shown but cannot be chosen, so the result counts from the first choosable
// item. parse rejects nothing: fdchoice must check row, column and item count before drawing. The
// list is left standing on the screen afterwards.
constexpr int kMaxItems = 22;
constexpr int kLastRow = 24;  // the list stays above the message line
constexpr int kLastTopRow = 22, kLastLeftCol = 73;

struct ChoiceList {
  uint8_t normal = 0x07, highlight = 0x70;
  int start = 1;     // among the choosable items
  int row = 1, col = 1;
  std::vector<std::string> items;
  int first = 1;     // f: the first choosable item, from 1
  int n = 0;         // items shown
  int w = 0;         // text width
  bool heading(int i) const { return i < first; }
};

// A digit string; a character that is not a digit counts as 0.
int number(std::string_view digits) {
  int v = 0;
  for (char c : digits) v = v * 10 + (c >= '0' && c <= '9' ? c - '0' : 0);
  return v;
}

// Three digits each give the normal and highlight colours, two each start, row and column; the
// rest is text. There # begins the next item and $ makes the items so far headings:
// Menu$#Open#Quit gives three items with first = 2.
ChoiceList parse(const ChoiceDefinition& def) {
  const std::string_view v = def.view();
  ChoiceList list;
  list.normal = static_cast<uint8_t>(number(v.substr(0, 3)));
  list.highlight = static_cast<uint8_t>(number(v.substr(3, 3)));
  list.start = number(v.substr(6, 2));
  list.row = number(v.substr(8, 2));
  list.col = number(v.substr(10, 2));
  std::string_view text = v.substr(12);
  // For all-blank text find_last_not_of answers npos, and npos + 1 wraps to 0, which leaves one
  // empty item.
  text = text.substr(0, text.find_last_not_of(' ') + 1);

  list.items.emplace_back();
  for (char c : text) {
    if (c == '#') {
      if (static_cast<int>(list.items.size()) < kMaxItems) list.items.emplace_back();
      else list.items.back().clear();  // the 22nd item begins anew
    } else if (c == '$') {
      list.first = static_cast<int>(list.items.size()) + 1;
    } else {
      list.items.back() += c;
    }
  }
  for (const std::string& item : list.items) list.w = std::max(list.w, static_cast<int>(item.size()));
  list.n = static_cast<int>(list.items.size());
  // The frame takes w + 4 columns from col and must end before the screen's last column; each
  // column too many comes off the text width.
  if (list.col + list.w + 4 > pc::kCols) list.w -= list.col + list.w + 4 - pc::kCols;
  // Items that do not fit are dropped from the end: row 20 with 5 items gives 27, 3 too many, so n
  // becomes 2 and the bottom border lands on row 23.
  if (list.row + list.n + 2 > kLastRow) list.n -= list.row + list.n + 2 - kLastRow;
  // With $ after the last item, or with the choosable items cut off, the last item shown becomes
  // choosable.
  list.first = std::min(list.first, list.n);
  return list;
}

uint8_t choice_upper(uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 0x20);
  switch (c) {
    case 0x84: return 0x8E;  // ä
    case 0x94: return 0x99;  // ö
    case 0x81: return 0x9A;  // ü
    default: return c;
  }
}

class Choice {
 public:
  Choice(FormLibrary& lib, ChoiceList list) : lib_(lib), l_(std::move(list)) {}

  void draw() {
    const int width = l_.w + 4;
    std::vector<uint8_t> line(static_cast<std::size_t>(width));
    auto frame = [&](int row, uint8_t left, uint8_t fill, uint8_t right) {
      std::fill(line.begin(), line.end(), fill);
      line.front() = left;
      line.back() = right;
      put(row, 0, line, l_.normal);
    };
    frame(l_.row + l_.n + 1, 0xC8, 0xCD, 0xBC);
    for (int i = l_.n; i >= 1; --i) {
      const std::string& item = l_.items[static_cast<std::size_t>(i - 1)];
      if (item.empty() && l_.heading(i)) {
        frame(l_.row + i, 0xBA, 0xC4, 0xBA);
        continue;
      }
      std::fill(line.begin(), line.end(), ' ');
      line.front() = line.back() = 0xBA;
      std::copy_n(item.begin(), std::min<std::size_t>(item.size(), static_cast<std::size_t>(l_.w)), line.begin() + 2);
      put(l_.row + i, 0, line, l_.normal);
    }
    frame(l_.row, 0xC9, 0xCD, 0xBB);
  }

  // The old item goes back to the normal colour before the new one is coloured, so repeating the
  // same s still ends highlighted. The display's area counts from 0, hence the - 1 on the row.
  void highlight(int s) {
    if (shown_) text_cells(shown_, l_.normal);
    text_cells(s, l_.highlight);
    shown_ = s;
    const pc::CellArea item{static_cast<uint8_t>(l_.row + s - 1), static_cast<uint8_t>(l_.col + 1), 1,
                            static_cast<uint8_t>(std::max(l_.w, 1))};
    lib_.machine().display().set_highlight(item);
  }
  // Runs on every return once the list is drawn, so the display's highlight does not outlive the
  // choice.
  ~Choice() { lib_.machine().display().set_highlight(std::nullopt); }

  int previous(int s) const { return s > l_.first ? s - 1 : l_.n; }
  int next(int s) const { return s < l_.n ? s + 1 : l_.first; }

  // Starts behind s and wraps round, so typing a letter again steps through the items that share
  // it. Without another match s itself comes back.
  int search(int s, uint8_t typed) const {
    const uint8_t want = choice_upper(typed);
    for (int i = next_any(s); i != s; i = next_any(i)) {
      const std::string& item = l_.items[static_cast<std::size_t>(i - 1)];
      if (i < l_.first || item.empty()) continue;
      if (choice_upper(static_cast<uint8_t>(item[0])) == want) return i;
    }
    return s;
  }

  // The item under a screen cell, or 0.
  int item_at(int r, int c) const {
    if (c < l_.col + 1 || c > l_.col + l_.w + 1) return 0;
    if (r < l_.row + l_.first || r > l_.row + l_.n) return 0;
    return r - l_.row;
  }

  const ChoiceList& list() const { return l_; }

 private:
  int next_any(int i) const { return i < l_.n ? i + 1 : 1; }

  void put(int row, int offset, std::span<const uint8_t> chars, uint8_t attr) {
    lib_.render().write_text(row, l_.col + offset, chars, attr);
  }

  void text_cells(int i, uint8_t attr) {
    const std::string& item = l_.items[static_cast<std::size_t>(i - 1)];
    std::vector<uint8_t> cells(static_cast<std::size_t>(l_.w), ' ');
    std::copy_n(item.begin(), std::min(item.size(), cells.size()), cells.begin());
    put(l_.row + i, 2, cells, attr);
  }

  FormLibrary& lib_;
  ChoiceList l_;
  int shown_ = 0;
};

}  // namespace

void FormLibrary::fdchoice(Status& status, const WaitLimit& wait_limit, const ChoiceDefinition& choice_definition,
                           ChoiceResult& choice_result) {
  if (!check_started(status)) return;
  status.set(Status::kDone);
  ChoiceList list = parse(choice_definition);
  // Beyond the last row and column, at row or column 0, or so low that no
  // item fits: nothing is drawn.
  if (list.row > kLastTopRow || list.col > kLastLeftCol || list.row < 1 || list.col < 1 || list.n < 1) {
    status.set(Status::kWindowMisfit);
    return;
  }
  Choice choice(*this, std::move(list));
  const ChoiceList& l = choice.list();
  choice.draw();
  // start 1 means the first choosable item; 0 or a number past the end falls back to it.
  int s = l.first + l.start - 1;
  if (s > l.n || s < l.first) s = l.first;

  reveal_hidden_screen(*this);
  WaitOptions options;
  options.wait_limit = static_cast<int>(wait_limit.value());
  // No caller's item holds the last mouse cell: it is where the mouse is now,
  // so that a button held from before is not taken for a move.
  Position mouse_position(m_.mouse().y() / 8 + 1, m_.mouse().x() / 8 + 1);
  for (;;) {
    choice.highlight(s);
    WaitEvent ev;
    wait_event(*this, options, mouse_position, ev);
    // Comes before the general status test, so that a press neither ends the choice with its own
    // status nor is looked up as a key.
    if (ev.status == Status::kMousePressed) {
      if (st_.mouse.buttons & pc::button::kRight) {
        choice_result.set_value(0);
        return;
      }
      const int hit = choice.item_at(mouse_position.row(), mouse_position.col());
      if (!hit) continue;
      s = hit;
      choice.highlight(s);
      break;
    }
    if (!ev.status.ok()) {
      status = ev.status;
      return;
    }
    // The table turns the key into an action: 256 gives up with result 0, 257 to 260 go to the
    // previous, next, first and last item. A value not tested below leaves s as it is.
    const int value = st_.key_table[static_cast<std::size_t>(ev.key_code)];
    if (value == 256) {
      choice_result.set_value(0);
      return;
    }
    if (value == action::kAccept) break;
    if (value == 257) s = choice.previous(s);
    else if (value == 258) s = choice.next(s);
    else if (value == 259) s = l.first;
    else if (value == 260) s = l.n;
    else if (value == action::kType) s = choice.search(s, ev.ch);
  }
  // With first = 2, item 3 gives 2; 0 is kept for giving up.
  choice_result.set_value(s - l.first + 1);
}

}  // namespace fd
