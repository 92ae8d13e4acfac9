// What the print tests share: running the command-line tools that read a
// PDF or a picture back (poppler, qpdf, zbar), and the words pdftotext finds
// with their boxes.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "print/render.h"
#include "tests/platform/temp_dir.h"

namespace printout::testing {

using pc::testing::TempDir;

struct Command {
  int exit_code = -1;
  std::string output;  // standard output only
};

inline Command run(const std::string& command) {
  Command c;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return c;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) c.output.append(buf, n);
  int status = pclose(p);
  c.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return c;
}

inline bool have(const std::string& tool) { return run("command -v " + tool + " >/dev/null").exit_code == 0; }

// A word of the PDF in millimetres, as pdftotext -bbox reports it.
struct Word {
  int page;
  double x_min, y_min, x_max, y_max;
  std::string text;
};

struct Reading {
  std::vector<Size> pages;
  std::vector<Word> words;
};

inline Reading read_words(const std::filesystem::path& pdf) {
  Reading r;
  const std::string html = run("pdftotext -bbox '" + pdf.string() + "' - 2>/dev/null").output;
  static const std::regex page(R"re(<page width="([0-9.]+)" height="([0-9.]+)">)re");
  // A glyph's box may begin left of or above the sheet: negative numbers too.
  static const std::regex word(
      R"re(<word xMin="(-?[0-9.]+)" yMin="(-?[0-9.]+)" xMax="(-?[0-9.]+)" yMax="(-?[0-9.]+)">([^<]*)</word>)re");
  std::size_t at = 0;
  for (std::sregex_iterator it(html.begin(), html.end(), page), end; it != end; ++it) {
    r.pages.push_back({std::stod((*it)[1]) * kMmPerPoint, std::stod((*it)[2]) * kMmPerPoint});
    at = static_cast<std::size_t>(it->position());
    std::string rest = html.substr(at, html.find("</page>", at) - at);
    for (std::sregex_iterator w(rest.begin(), rest.end(), word); w != end; ++w)
      r.words.push_back({static_cast<int>(r.pages.size()), std::stod((*w)[1]) * kMmPerPoint,
                         std::stod((*w)[2]) * kMmPerPoint, std::stod((*w)[3]) * kMmPerPoint,
                         std::stod((*w)[4]) * kMmPerPoint, (*w)[5]});
  }
  return r;
}

inline std::string read_file(const std::filesystem::path& p) {
  FILE* f = std::fopen(p.c_str(), "rb");
  std::string s;
  if (!f) return s;
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  std::fclose(f);
  return s;
}

}  // namespace printout::testing
