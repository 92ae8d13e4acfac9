/*
 * Turns the help source into mask images and an index, and writes both to disk. Compiler::run
 * parses the whole text into sections of blocks, lays the sections out into pages, and resolves
 * the includes last, because an @seiten line may name a section that comes later. Pages are
 * referred to by their position in pages_, so several keys and topics can share one page, and the
 * position also gives the page its name. Mistakes in the source are thrown as SourceError, while a
 * failed write is returned as false with a message.
 */
#include "help/source.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <set>

#include "adapter/mask_library.h"
#include "formlib/mask_builder.h"
#include "help/page.h"
#include "platform/cp437.h"
#include "platform/files.h"

namespace help {
namespace {

// An empty object stands for the mask as a whole, and the mask "*" for the general help. The
// default comparison lets Key serve in std::map and std::set.
struct Key {
  std::string mask, object;
  auto operator<=>(const Key&) const = default;
};

std::string describe(const Key& k) { return "[" + k.mask + (k.object.empty() ? "" : " " + k.object) + "]"; }

enum class BlockKind { Paragraph, Verbatim, Blank, PageBreak, Include };

struct Block {
  BlockKind kind;
  std::string text;  // paragraph or verbatim line; title of a page break
  Key include;
  int line;
};

struct Section {
  // Holds at least one key once the section is stored; lay_out relies on that when it calls
  // keys.front().
  std::vector<Key> keys;
  bool range = false;  // each key its own pages, {NN} its number; else the keys share them
  std::string title;
  std::vector<Block> blocks;
  int line = 0;
};

// What a topic shows of its own, in order: pages and the sections it includes.
struct Item {
  // When this is empty, the item is an include and the key below says whose pages go here.
  std::optional<std::size_t> page;  // into the page list
  Key include;
  int line = 0;
};

// Compiles one source text. Source and file name are kept as views, so both must outlive the
// object. The steps build on each other's members: parse fills sections_ and order_, lay_out
// appends to pages_ and page_lines_ in step, and topic needs items_ complete.
class Compiler {
 public:
  Compiler(std::string_view source, std::string_view file_name) : source_(source), file_(file_name) {}
  HelpFiles run();

 private:
  [[noreturn]] void fail(int line, const std::string& what) const {
    throw SourceError(std::string(file_) + ":" + std::to_string(line) + ": " + what);
  }
  void parse();
  void header(std::string_view line, int number);
  std::vector<Item> lay_out(const Section& section, const std::string& number);
  void own_pages(const Key& key, std::vector<std::size_t>& out, std::set<Key>& visiting, int line) const;
  std::vector<std::size_t> topic(const Key& key) const;

  std::string_view source_, file_;
  std::vector<Section> sections_;
  std::map<Key, std::vector<Item>> items_;
  // Also the list that header searches for duplicates. The index follows this order, not the
  // sorted order of items_.
  std::vector<Key> order_;  // keys in source order
  std::vector<PageText> pages_;
  std::vector<int> page_lines_;  // source line of each page, for errors
  bool header_open_ = false;     // the last line was a header: the next one shares its text
};

// Counts the bytes that are not UTF-8 continuation bytes (binary 10xxxxxx), so "für" counts 3
// although it has 4 bytes.
std::size_t characters(std::string_view utf8) {
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<uint8_t>(c) & 0xC0) != 0x80;
  }));
}

std::string trim(std::string_view s) {
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

std::vector<std::string_view> words(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t at = 0;
  while ((at = s.find_first_not_of(' ', at)) != std::string_view::npos) {
    // For the last word find returns npos, which min turns into the end of the text.
    const std::size_t end = std::min(s.find(' ', at), s.size());
    out.push_back(s.substr(at, end - at));
    at = end;
  }
  return out;
}

// The first `n` characters of a UTF-8 text, in bytes.
std::size_t prefix_bytes(std::string_view utf8, std::size_t n) {
  // Stops at the first byte of character n + 1, so a character of several bytes is not split: for
  // "für" and n = 2 the result is 3.
  std::size_t i = 0;
  for (; i < utf8.size(); ++i) {
    if ((static_cast<uint8_t>(utf8[i]) & 0xC0) == 0x80) continue;
    if (n-- == 0) break;
  }
  return i;
}

// Field names of a range end in a two-digit number and "0": F010 .. F500.
std::optional<int> field_number(std::string_view name) {
  if (name.size() != 4 || name[0] != 'F' || name[3] != '0' || name[1] < '0' || name[1] > '9' || name[2] < '0' ||
      name[2] > '9')
    return std::nullopt;
  return (name[1] - '0') * 10 + (name[2] - '0');
}

std::string two_digits(int n) {
  char buf[3];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

std::string replace_number(std::string text, const std::string& nn) {
  // Each search starts again at the front, so nn must not itself contain "{NN}", or the loop would
  // not end.
  for (std::size_t at; (at = text.find("{NN}")) != std::string::npos;) text.replace(at, 4, nn);
  return text;
}

}  // namespace

// Widths count characters, not bytes, and runs of blanks shrink to one. Text without words gives
// no lines. The width must be at least 1, or cutting a long word would make no progress. With
// width 5, "aa bbbbbbb c" becomes "aa", "bbbbb" and "bb c".
std::vector<std::string> wrap_text(std::string_view text, int width) {
  std::vector<std::string> lines;
  std::string line;
  auto room = [&] { return static_cast<std::size_t>(width); };
  auto flush = [&] {
    lines.push_back(line);
    line.clear();
  };
  for (std::string_view word : words(text)) {
    if (!line.empty() && characters(line) + 1 + characters(word) > room()) flush();
    while (characters(word) > room()) {
      // A word wider than a line: cut it.
      if (!line.empty()) flush();
      const std::size_t cut = prefix_bytes(word, room());
      line = std::string(word.substr(0, cut));
      word.remove_prefix(cut);
      flush();
    }
    if (word.empty()) continue;
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) flush();
  return lines;
}

// Reads the source line by line; the first characters of a line decide what it is. Text lines
// gather in `paragraph` until something else ends it, and blocks go to the section begun last.
void Compiler::parse() {
  int number = 0;
  std::string_view rest = source_;
  std::string paragraph;
  int paragraph_line = 0;
  // Has to run before another block or section is added, or the gathered text would land behind it
  // or in the wrong section.
  auto end_paragraph = [&] {
    if (paragraph.empty()) return;
    sections_.back().blocks.push_back({BlockKind::Paragraph, paragraph, {}, paragraph_line});
    paragraph.clear();
  };
  while (!rest.empty()) {
    std::string_view line = next_line(rest);
    ++number;
    // Skipped before anything else is looked at, so a comment neither ends a paragraph nor
    // separates headers that share their text.
    if (!line.empty() && line.front() == '#') continue;
    if (!line.empty() && line.front() == '[') {
      end_paragraph();
      header(line, number);
      continue;
    }
    const bool blank = line.find_first_not_of(' ') == std::string_view::npos;
    if (sections_.empty()) {
      if (blank) continue;
      fail(number, "text before the first section");
    }
    if (blank) {
      end_paragraph();
      // Blank lines right after a header are dropped and leave header_open_ set, so headers with
      // only blank lines between them still share their text.
      if (!header_open_) sections_.back().blocks.push_back({BlockKind::Blank, {}, {}, number});
      continue;
    }
    // From here on the section has text, so the next header begins a new one.
    header_open_ = false;
    Section& s = sections_.back();
    if (line.substr(0, 3) == "---") {
      end_paragraph();
      s.blocks.push_back({BlockKind::PageBreak, trim(line.substr(3)), {}, number});
    } else if (line.substr(0, 8) == "@seiten ") {
      end_paragraph();
      const auto w = words(line.substr(8));
      if (w.empty() || w.size() > 2) fail(number, "@seiten takes a mask and an optional object");
      s.blocks.push_back({BlockKind::Include, {}, {std::string(w[0]), w.size() > 1 ? std::string(w[1]) : ""}, number});
    } else if (line.front() == '@') {
      fail(number, "unknown directive " + std::string(line));
    } else if (line.front() == ' ') {
      end_paragraph();
      s.blocks.push_back({BlockKind::Verbatim, std::string(line), {}, number});
    } else {
      if (paragraph.empty()) paragraph_line = number;
      if (!paragraph.empty()) paragraph += ' ';
      paragraph += trim(line);
    }
  }
  end_paragraph();
}

// Reads "[mask object] title" and either begins a section or, straight after another header, adds
// a further key to that section.
void Compiler::header(std::string_view line, int number) {
  const std::size_t close = line.find(']');
  if (close == std::string_view::npos) fail(number, "header without ]");
  const auto names = words(line.substr(1, close - 1));
  if (names.empty() || names.size() > 2) fail(number, "a header names a mask and an optional object");
  const std::string title = trim(line.substr(close + 1));
  Section fresh{{}, false, title, {}, number};
  const std::string mask(names[0]), object(names.size() > 1 ? names[1] : "");
  if (const std::size_t dots = object.find(".."); dots != std::string::npos) {
    // "F010..F030" gives first = 1 and last = 3, and the loop makes the keys F010, F020 and F030.
    const auto first = field_number(object.substr(0, dots)), last = field_number(object.substr(dots + 2));
    if (!first || !last || *first > *last) fail(number, "a range runs from Fnn0 to Fmm0");
    for (int n = *first; n <= *last; ++n) fresh.keys.push_back({mask, "F" + two_digits(n) + "0"});
    fresh.range = true;
  } else {
    fresh.keys.push_back({mask, object});
  }

  if (header_open_) {
    // Another name for the section just begun.
    Section& s = sections_.back();
    // A range is laid out anew for each key with its own number, while shared keys point to the
    // same pages, so the two cannot be mixed.
    if (fresh.range || s.range) fail(number, "a range cannot share its text");
    s.keys.push_back(fresh.keys.front());
    if (s.title.empty()) s.title = title;
  } else {
    // Only the header that begins a section has to carry a title; one that adds a name may leave
    // it out.
    if (title.empty()) fail(number, "a section needs a title");
    sections_.push_back(std::move(fresh));
  }
  const std::vector<Key>& keys = sections_.back().keys;
  // After a shared header only the last key is new. The ones before it are in order_ already and
  // would be reported as duplicates.
  for (std::size_t i = header_open_ ? keys.size() - 1 : 0; i < keys.size(); ++i) {
    if (std::find(order_.begin(), order_.end(), keys[i]) != order_.end())
      fail(number, describe(keys[i]) + " is already a section");
    order_.push_back(keys[i]);
  }
  header_open_ = true;
}

// Appends the section's pages to pages_ and returns, in source order, their positions and the
// includes between them. For a range it is called once per key, with `number` put in for {NN} in
// titles and text; otherwise `number` is not used.
std::vector<Item> Compiler::lay_out(const Section& section, const std::string& number) {
  std::vector<Item> items;
  PageText page;
  page.title = section.range ? replace_number(section.title, number) : section.title;
  page.f1_hint = !(section.keys.front().mask == "*" && section.keys.front().object == "F1");
  int page_line = section.line;
  bool blank_pending = false;

  auto finish = [&] {
    while (!page.lines.empty() && page.lines.back().empty()) page.lines.pop_back();
    // Nothing to show makes no page, so breaks or includes in a row leave no empty ones. The title
    // is kept for the pages that follow.
    if (page.lines.empty()) return;
    items.push_back({pages_.size(), {}, page_line});
    pages_.push_back(page);
    page_lines_.push_back(page_line);
    page.lines.clear();
  };
  // Lines that belong together go onto one page when they fit on one.
  auto add = [&](const std::vector<std::string>& lines, int line) {
    // A blank is held back until text follows it. At the top of a page it vanishes, and several in
    // a row count as one.
    const std::size_t gap = blank_pending && !page.lines.empty() ? 1 : 0;
    blank_pending = false;
    // With 10 lines on the page, a blank and a block of 5, 16 exceeds 14 and the block moves to a
    // new page. A block of more than 14 lines fits on no page whole, so it starts on the current
    // one.
    if (page.lines.size() + gap + lines.size() > static_cast<std::size_t>(kTextLines) &&
        lines.size() <= static_cast<std::size_t>(kTextLines))
      finish();
    else if (gap)
      page.lines.emplace_back();
    if (page.lines.empty()) page_line = line;
    for (const std::string& l : lines) {
      if (page.lines.size() == static_cast<std::size_t>(kTextLines)) {
        finish();
        page_line = line;
      }
      page.lines.push_back(l);
    }
  };

  // Gathered so that add sees a key table as one block and can keep it together on a page.
  std::vector<std::string> table;  // verbatim lines in a row
  int table_line = 0;
  auto end_table = [&] {
    if (!table.empty()) add(table, table_line);
    table.clear();
  };
  for (const Block& b : section.blocks) {
    // The gathered table must go out before the next block of another kind, or the order of the
    // text would change.
    if (b.kind != BlockKind::Verbatim) end_table();
    const std::string text = section.range ? replace_number(b.text, number) : b.text;
    switch (b.kind) {
      case BlockKind::Paragraph:
        add(wrap_text(text, kTextWidth), b.line);
        break;
      case BlockKind::Verbatim: {
        if (table.empty()) table_line = b.line;
        // Continuations go under the column after the first gap of two blanks.
        const std::size_t lead = text.find_first_not_of(' ');
        // In "  F1      Hilfe" the gap starts at 4 and the body at 10. The body is wrapped to 66 -
        // 10 = 56 characters, and continuation lines begin with 10 blanks. Without a gap they
        // align with the first word.
        const std::size_t gap = text.find("  ", lead);
        const std::size_t body = gap == std::string::npos ? lead : text.find_first_not_of(' ', gap);
        const std::string head = text.substr(0, body);
        const int indent = static_cast<int>(characters(head));
        // The largest indent let through is 55, which leaves 11 columns for the text.
        if (indent >= kTextWidth - 10) fail(b.line, "the line is indented too far");
        const auto lines = wrap_text(text.substr(body), kTextWidth - indent);
        for (std::size_t i = 0; i < lines.size(); ++i)
          table.push_back((i == 0 ? head : std::string(static_cast<std::size_t>(indent), ' ')) + lines[i]);
        break;
      }
      case BlockKind::Blank:
        blank_pending = true;
        break;
      case BlockKind::PageBreak:
        finish();
        blank_pending = false;
        // A bare "---" keeps the title in force; a new one holds for the pages after it until the
        // next titled break.
        if (!text.empty()) page.title = text;
        page_line = b.line;
        break;
      case BlockKind::Include:
        // The text so far becomes a page first, so that it stands before the included ones.
        finish();
        blank_pending = false;
        items.push_back({std::nullopt, b.include, b.line});
        break;
    }
  }
  end_table();
  finish();
  // A section made up of includes alone has items and passes.
  if (items.empty()) fail(section.line, describe(section.keys.front()) + " has no text");
  return items;
}


// Expands a key into page positions, depth first, replacing each include by the pages of its
// section. `visiting` holds the keys on the current path and each is taken off on return, so
// including a section twice is allowed but a loop fails. `line` is where the key was named, for
// the error.
void Compiler::own_pages(const Key& key, std::vector<std::size_t>& out, std::set<Key>& visiting, int line) const {
  auto it = items_.find(key);
  if (it == items_.end()) fail(line, "@seiten names " + describe(key) + ", which is no section");
  if (!visiting.insert(key).second) fail(line, "@seiten leads back to " + describe(key));
  for (const Item& item : it->second) {
    if (item.page) {
      out.push_back(*item.page);
    } else {
      own_pages(item.include, out, visiting, item.line);
    }
  }
  visiting.erase(key);
}

// For "ueber F060" the chain is that key, "ueber" if it has a section, and "*". A key of mask "*"
// shows just its own pages. The general section is added unchecked, so run must have made sure of
// it before.
std::vector<std::size_t> Compiler::topic(const Key& key) const {
  std::vector<Key> chain{key};
  const Key screen{key.mask, ""}, general{"*", ""};
  if (key.mask != "*") {
    if (!key.object.empty() && items_.count(screen)) chain.push_back(screen);
    chain.push_back(general);
  }
  std::vector<std::size_t> pages;
  for (const Key& k : chain) {
    std::set<Key> visiting;
    own_pages(k, pages, visiting, 0);
  }
  // A page that turns up twice is shown where it first came.
  std::vector<std::size_t> out;
  for (std::size_t p : pages)
    if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
  return out;
}

// Parses, lays out, checks, builds the images and then writes the index lines. The order matters:
// own_pages needs the items of all sections, and the index needs the page names.
HelpFiles Compiler::run() {
  parse();
  for (const Section& s : sections_) {
    if (s.range) {
      // The two digits after the F replace {NN}: "F120" gives "12".
      for (const Key& k : s.keys) items_[k] = lay_out(s, k.object.substr(1, 2));
    } else {
      // Laid out once for all keys of the section, so that they share the same page positions
      // instead of getting copies.
      const std::vector<Item> items = lay_out(s, "");
      for (const Key& k : s.keys) items_[k] = items;
    }
  }
  for (const Key& needed : {Key{"*", ""}, Key{"*", "F1"}})
    if (!items_.count(needed)) fail(1, "no section " + describe(needed));
  // Includes are checked for every section, reached or not.
  for (const auto& entry : items_) {
    std::vector<std::size_t> unused;
    std::set<Key> visiting;
    own_pages(entry.first, unused, visiting, 0);
  }

  HelpFiles files;
  files.comment = "; Erzeugt aus " + std::filesystem::path(file_).filename().string() + " - Maske, Objekt, Seite ab Spalte 1, 13, 35";
  // Names are "S" and four digits, and a further page would need a fifth.
  if (pages_.size() > 9999) fail(1, "more than 9999 pages");
  files.texts = pages_;
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    char name[24];
    std::snprintf(name, sizeof name, "S%04zu", i + 1);
    try {
      // build_page is where titles, line widths and characters are checked; a failure is reported
      // at the source line kept for this page.
      files.pages.emplace_back(name, build_page(pages_[i]));
    } catch (const fd::MaskError& e) {
      fail(page_lines_[i], e.what());
    }
  }
  for (const Key& key : order_) {
    IndexLine line;
    std::string mask, object;
    try {
      // Converted before the lengths are compared, so the limits apply to the names as they go
      // into the index.
      mask = fd::mask_text(key.mask);
      object = fd::mask_text(key.object);
    } catch (const fd::MaskError& e) {
      fail(1, e.what());
    }
    if (mask.size() > MaskName::size() || object.size() > ObjectName::size())
      fail(1, describe(key) + ": a mask name has at most 12 characters, an object name 22");
    line.mask.set(mask);
    line.object.set(object);
    // Writes one line per page in the order of showing; mask and object stay the same and only the
    // page name changes.
    for (std::size_t p : topic(key)) {
      line.page.set(files.pages[p].first);
      files.index.push_back(line);
    }
  }
  return files;
}

HelpFiles compile_help(std::string_view source, std::string_view file_name) {
  return Compiler(source, file_name).run();
}

// Writes the page library first; if that fails, the index is not touched.
bool write_help_files(const HelpFiles& files, const std::filesystem::path& library,
                      const std::filesystem::path& index, std::string& error) {
  std::vector<std::pair<std::string, std::span<const uint8_t>>> masks;
  // The spans point into files.pages, so the images are not copied.
  for (const auto& [name, image] : files.pages) masks.emplace_back(name, image);
  if (!adapter::write_mask_library(library, masks, error)) return false;

  pc::TextFile out(index.parent_path().empty() ? std::filesystem::path(".") : index.parent_path());
  bool ok = out.open_output(index.filename().string()).ok();
  ok = ok && out.write_line(pc::cp437_from_utf8(files.comment)).ok();
  // After the first failure ok stays false and the remaining lines are skipped.
  for (const IndexLine& line : files.index) ok = ok && out.write_line(format_index_line(line)).ok();
  // close stands first in the condition so that it also runs after a failed write, and its own
  // failure counts too.
  ok = out.close().ok() && ok;
  if (!ok) error = "cannot write " + index.string() + ": " + std::strerror(out.error());
  return ok;
}

}  // namespace help
