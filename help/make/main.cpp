// make_help_files SOURCE LIBRARY INDEX
//   builds the help page library and its index from the readable help source
// make_help_files --preview SOURCE [MASK [OBJECT]]
//   shows the pages of every topic, or of one, as text: for the writers
// Exit code 1 with "SOURCE:LINE: what is wrong" when the source has a fault.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "help/source.h"
#include "platform/cp437.h"

namespace {

// Leaves the right border to the caller. text_cells must include the cells `left` takes after the
// border character: one for the title line, two for a text line. Text that is too long gets no
// fill and is not cut.
void frame_line(const std::string& left, const std::string& fill, const std::string& text, std::size_t text_cells) {
  std::cout << left << text;
  for (std::size_t i = text_cells; i < static_cast<std::size_t>(help::kPageColumns - 2); ++i) std::cout << fill;
}

// In code page 437 a character is one byte and one cell, while "ü" has two bytes in UTF-8 and
// would shift the border.
std::size_t cells(const std::string& utf8) { return pc::cp437_from_utf8(utf8).size(); }

void preview(const help::HelpFiles& files, const std::string& mask, const std::string& object) {
  std::string shown_mask, shown_object;
  std::size_t page = 0, count = 0;
  for (std::size_t i = 0; i < files.index.size(); ++i) {
    const help::IndexLine& line = files.index[i];
    const std::string m = pc::utf8_from_cp437(std::string(line.mask.trimmed()));
    const std::string o = pc::utf8_from_cp437(std::string(line.object.trimmed()));
    // A mask without an object selects just the topic whose object is blank, not every topic of
    // that mask.
    if (!mask.empty() && (m != mask || (o != object))) continue;
    // At the start page and count are both 0, so the first line shown always gets a heading.
    if (m != shown_mask || o != shown_object || page == count) {
      shown_mask = m;
      shown_object = o;
      page = 0;
      count = 0;
      // Counted over the whole index in advance, because the first page already prints the total.
      for (const help::IndexLine& l : files.index) count += l.mask == line.mask && l.object == line.object;
      std::cout << "\n[" << m << (o.empty() ? "" : " " + o) << "]\n";
    }
    ++page;
    for (std::size_t p = 0; p < files.pages.size(); ++p) {
      if (files.pages[p].first != line.page.trimmed()) continue;
      // texts runs parallel to pages, so one position serves both.
      const help::PageText& text = files.texts[p];
      const std::string title = " " + text.title + " ";
      // The title "Hilfe" becomes 7 cells with its spaces, and 8 with the dash after the corner.
      frame_line("┌─", "─", title, cells(title) + 1);
      std::cout << "┐\n";
      for (int r = 0; r < help::kTextLines; ++r) {
        // Missing lines are drawn blank, so every frame has the same height.
        const std::string l = r < static_cast<int>(text.lines.size()) ? text.lines[static_cast<std::size_t>(r)] : "";
        frame_line("│  ", " ", l, cells(l) + 2);
        std::cout << "│\n";
      }
      const std::string counter = " Seite " + std::to_string(page) + " von " + std::to_string(count) + " ";
      std::cout << "└" << std::string() ;
      // The fill goes in front, which puts the counter at the right: " Seite 1 von 3 " takes 15
      // cells and the dashes take the rest.
      for (std::size_t c = cells(counter); c < static_cast<std::size_t>(help::kPageColumns - 2); ++c) std::cout << "─";
      std::cout << counter << "┘\n";
    }
  }
}

// Read in binary so that line ends reach the compiler unchanged. An empty file gives an empty text
// and still counts as read.
bool read(const char* path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "make_help_files: cannot read " << path << "\n";
    return false;
  }
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // The first argument decides, not the count: a preview with a mask has argc 4, just like a
  // build.
  const bool show = argc >= 3 && std::string(argv[1]) == "--preview";
  if (!(show && argc <= 5) && argc != 4) {
    std::cerr << "usage: make_help_files SOURCE LIBRARY INDEX\n"
                 "       make_help_files --preview SOURCE [MASK [OBJECT]]\n";
    return 2;
  }
  const char* source = show ? argv[2] : argv[1];
  std::string text;
  if (!read(source, text)) return 1;
  try {
    // Both modes compile the source first, so a source error ends the run before
    // write_help_files() is called.
    const help::HelpFiles files = help::compile_help(text, source);
    if (show) {
      preview(files, argc > 3 ? argv[3] : "", argc > 4 ? argv[4] : "");
      return 0;
    }
    std::string error;
    if (!help::write_help_files(files, argv[2], argv[3], error)) {
      std::cerr << "make_help_files: " << error << "\n";
      return 1;
    }
  } catch (const help::SourceError& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
