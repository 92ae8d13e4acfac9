// The readable help source and how both help files are made from it.
//
// The source is UTF-8 text, one section per screen and field:
//
//   # a comment (only at the start of a line)
//   [ueber F060] Empfänger: Name        a section: mask, object, title
//   [ueber] Das Überweisungsformular    the topic of the whole mask
//   [ueber1 F010..F500] Listenplatz {NN}  one section each for F010, F020 ...
//                                       F500; {NN} is the two-digit number
//   [*] Allgemeine Hilfe                the general page
//   [* F1] Bedienung der Hilfe          the page on using the help
//
// Headers that follow each other without text between them share the text
// that follows. In the text, lines are joined into paragraphs and wrapped to
// the page; an empty line separates paragraphs; a line that begins with a
// space is kept as it stands (when too long it wraps under the column after
// its first gap of two spaces, so key tables keep their columns). A line
// "---" starts a new page, "--- Title" one with a title of its own;
// "@seiten MASK [OBJECT]" puts the pages of that section here. Text that does
// not fit on a page goes on to the next one by itself.
//
// A topic shows its own pages, then those of its mask, then the general
// pages, so Page down leads from the field to the screen to the program.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "help/files.h"
#include "help/page.h"

namespace help {

// "FILE:LINE: what is wrong"
struct SourceError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct HelpFiles {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> pages;  // page name, mask image
  std::vector<PageText> texts;                                      // what each page shows
  std::vector<IndexLine> index;
  std::string comment;  // first line of the index, saying where it comes from
};

HelpFiles compile_help(std::string_view source, std::string_view file_name);

// Writes the page library and the index, each replaced whole or not at all.
bool write_help_files(const HelpFiles& files, const std::filesystem::path& library,
                      const std::filesystem::path& index, std::string& error);

// Breaks `text` into lines of at most `width` characters at its blanks; a
// word wider than a line is cut.
std::vector<std::string> wrap_text(std::string_view text, int width);

}  // namespace help
