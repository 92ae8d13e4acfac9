#include "formlib/entry_text.h"

#include <algorithm>

#include "formlib/keytable.h"

namespace fd {

namespace {

constexpr uint8_t kBlank = ' ';

bool blank(const TextEdit& e, int i) { return i >= e.length() || e.s[i] == kBlank; }

// Removes [from, to) and fills the end with blanks.
void remove_range(TextEdit& e, int from, int to) {
  int L = e.length();
  from = std::clamp(from, 0, L);
  to = std::clamp(to, from, L);
  std::copy(e.s.begin() + to, e.s.end(), e.s.begin() + from);
  std::fill(e.s.end() - (to - from), e.s.end(), kBlank);
}

void cancel_selection(TextEdit& e) {
  e.selection_active = false;
  e.anchor = e.end = 1;
}

void delete_selection(TextEdit& e) {
  int first = e.selection_first(), last = e.selection_last();
  remove_range(e, first, last);
  e.cursor = first;
  cancel_selection(e);
}

void copy_selection(const TextEdit& e, CopyBuffer& copy) {
  int first = e.selection_first();
  int n = std::min(e.selection_last() - first, static_cast<int>(copy.chars.size()));
  std::copy_n(e.s.begin() + first, n, copy.chars.begin());
  copy.length = n;
}

// Applied before and after every cursor movement.
void selection_rule(TextEdit& e, bool shift) {
  if (!shift) {
    if (e.selection_active) cancel_selection(e);
  } else if (!e.selection_active) {
    e.selection_active = true;
    e.anchor = e.end = e.cursor + 1;
  } else {
    e.end = e.cursor + 1;
  }
}

// The offset `end` moves to; the caller has checked cursor < L.
int end_offset(const TextEdit& e) {
  int L = e.length();
  if (!blank(e, L - 1)) return L;
  for (int k = L - 1; k >= 1; --k)
    if (!blank(e, k)) return k + 1;
  return L - 1;
}

int word_left(const TextEdit& e) {
  int i = e.cursor - 1;
  while (i >= 0 && blank(e, i)) --i;
  while (i >= 0 && !blank(e, i)) --i;
  return i + 1;  // one right of the blank that stopped the scan, or 0
}

int word_right(const TextEdit& e) {
  int L = e.length();
  int i = e.cursor;
  if (!blank(e, i))
    while (i < L && !blank(e, i)) ++i;
  while (i < L && blank(e, i)) ++i;
  return i < L ? i : end_offset(e);
}

// Start of the word that ends before offset c (c > 0).
int word_start_before(const TextEdit& e, int c) {
  int i = c - 1;
  while (i > 0 && blank(e, i)) --i;
  while (i > 0 && !blank(e, i)) --i;
  if (i > 0) return i + 1;
  return blank(e, 0) ? 1 : 0;  // offset 0 reached: the word starts there unless it is a blank
}

void delete_word(TextEdit& e) {
  int L = e.length();
  cancel_selection(e);
  if (e.cursor >= L) {
    // Behind the field: remove the last word and the blanks after it.
    int last = L - 1;
    while (last >= 0 && blank(e, last)) --last;
    if (last < 0) return;
    int w = word_start_before(e, last + 1);
    remove_range(e, w, L);
    e.cursor = w;
    return;
  }
  int c = e.cursor;
  if (blank(e, c)) {
    // On a blank: the blanks up to the next word go; at the end of the text nothing.
    int m = c;
    while (c < L && blank(e, c)) ++c;
    if (c >= L) return;
    remove_range(e, m, c);
    e.cursor = m;
    return;
  }
  // On a word: the word and the blanks behind it go.
  while (c < L && !blank(e, c)) ++c;
  while (c < L && blank(e, c)) ++c;
  int w = word_start_before(e, c);
  remove_range(e, w, c);
  e.cursor = w;
}

}  // namespace

TextResult text_action(TextEdit& e, CopyBuffer& copy, int value, uint8_t ch, bool shift, bool overwrite) {
  TextResult r;
  const int L = e.length();
  int& c = e.cursor;
  switch (value) {
    case action::kType:
      if (e.selection_active) delete_selection(e);
      if (c >= L) {
        r.bell = true;
        break;
      }
      if (!overwrite) {
        if (!blank(e, L - 1)) break;  // full: ignored, without a bell
        std::copy_backward(e.s.begin() + c, e.s.end() - 1, e.s.end());
      }
      e.s[c++] = ch;
      r.ended = c >= L;
      break;
    case action::kBackspace:
      if (c == 0) break;
      cancel_selection(e);
      remove_range(e, c - 1, c);
      --c;
      break;
    case action::kPaste: {
      if (c >= L || !shift) break;
      if (e.selection_active) delete_selection(e);
      int n = std::min(copy.length, L - c);
      std::copy_backward(e.s.begin() + c, e.s.end() - n, e.s.end());
      std::copy_n(copy.chars.begin(), n, e.s.begin() + c);
      cancel_selection(e);
      break;
    }
    case action::kHome:
    case action::kEnd:
    case action::kLeft:
    case action::kRight:
    case action::kWordLeft:
    case action::kWordRight: {
      if (value == action::kEnd && c >= L) {
        r.bell = true;
        break;
      }
      if (value == action::kWordRight && c >= L) break;
      selection_rule(e, shift);
      switch (value) {
        case action::kHome: c = 0; break;
        case action::kEnd: c = end_offset(e); break;
        case action::kLeft: if (c > 0) --c; break;
        case action::kRight: c = std::min(c + 1, L); break;
        case action::kWordLeft: c = word_left(e); break;
        case action::kWordRight: c = word_right(e); break;
      }
      selection_rule(e, shift);
      break;
    }
    case action::kDelete:
      if (e.has_selection()) {
        if (shift) copy_selection(e, copy);
        delete_selection(e);
      } else if (c >= L) {
        r.bell = true;
      } else {
        cancel_selection(e);
        remove_range(e, c, c + 1);
      }
      break;
    case action::kCopy:
      if (e.has_selection()) copy_selection(e, copy);
      break;
    case action::kDeleteToStart:
      cancel_selection(e);
      remove_range(e, 0, std::min(c + 1, L));
      c = 0;
      break;
    case action::kDeleteToEnd:
      if (c >= L) {
        r.bell = true;
        break;
      }
      cancel_selection(e);
      std::fill(e.s.begin() + c, e.s.end(), kBlank);
      break;
    case action::kDeleteWord:
      delete_word(e);
      break;
    case action::kAccept:
      r.ended = true;
      break;
    default:
      break;  // up, down and unassigned values
  }
  return r;
}

}  // namespace fd
