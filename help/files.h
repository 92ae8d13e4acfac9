// The two help files.
//
// The page library ("ueberhlp.frm") is a mask library in the adapter's
// format: records of 4108 bytes back to back, each a 12-character page name
// padded with spaces and the page's 4096-byte mask image padded with spaces.
// A file whose size is not a whole number of records is broken.
//
// The index ("ueberref.idd") is plain text in code page 437, one line per
// page of a topic, lines ended by CR LF (a bare LF is read too):
//
//   columns  1-12  mask name    ("ueber", "druck-fehl"; "*" see below)
//   columns 13-34  object name  (blank: the topic of the whole mask)
//   columns 35-46  page name    (a record of the page library)
//
// Names are padded with spaces and compared over their whole width, case
// mattering. The pages of one topic are all lines with its mask and object
// name, in file order. Mask name "*" holds the general page (object blank),
// the last resort of every help request, and the page on using the help
// (object "F1"). Trailing spaces are cut; a line that begins with ";" is a
// comment; an empty line is skipped. Anything else is a broken index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formlib/items.h"

namespace help {

using MaskName = fd::Text<12>;
using ObjectName = fd::Text<22>;
using PageName = fd::Text<12>;

inline const MaskName kGeneralMask{"*"};
inline const ObjectName kUsingHelp{"F1"};

struct IndexLine {
  MaskName mask;
  ObjectName object;
  PageName page;
};

// Takes the next line off `rest`, without its LF or CR LF.
std::string_view next_line(std::string_view& rest);

// One index line as the file holds it, without its line end.
std::string format_index_line(const IndexLine& line);

class HelpIndex {
 public:
  // False with `error` naming the first broken line ("Zeile 12").
  bool parse(std::string_view bytes, std::string& error);
  // The pages of a topic in order; nullptr when the index has none.
  const std::vector<PageName>* topic(const MaskName& mask, const ObjectName& object) const;
  std::size_t lines() const { return lines_; }

 private:
  std::map<std::string, std::vector<PageName>, std::less<>> topics_;
  std::size_t lines_ = 0;
};

// A page as the library holds it, checked once when the library is read.
struct Page {
  std::span<const uint8_t> image;  // 4096 bytes
  bool valid = false;              // a header and records up to the end marker
  std::size_t used = 0;            // bytes up to and with the end marker
  int rows = 0, cols = 0;
  // Content of the counter field, when the page has one.
  std::optional<std::size_t> counter_at;
  std::size_t counter_length = 0;
};

class PageLibrary {
 public:
  PageLibrary() = default;
  // The pages point into the bytes held here.
  PageLibrary(const PageLibrary&) = delete;
  PageLibrary& operator=(const PageLibrary&) = delete;

  // Takes the whole file. False with `error` saying what is wrong.
  bool load(std::vector<uint8_t> bytes, std::string& error);
  // nullptr when there is no page of that name; the first record counts.
  const Page* page(const PageName& name) const;
  std::size_t size() const { return pages_.size(); }

 private:
  std::vector<uint8_t> bytes_;
  std::map<std::string, Page, std::less<>> pages_;
};

// Checks one page image and finds its counter field.
Page inspect_page(std::span<const uint8_t> image);

}  // namespace help
