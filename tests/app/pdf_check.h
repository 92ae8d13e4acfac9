// A page of the program's PDF read back with pdftotext -bbox: each field's
// first character in its cell, on its baseline, to 0.2 mm.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "print/page.h"
#include "print/render.h"
#include "tests/print/tools.h"

namespace app::test {

// `pages` pages; the first holds the page's texts.
inline void expect_page_in_pdf(const printout::Page& page, printout::Offset offset, const std::filesystem::path& pdf,
                               std::size_t pages = 1) {
  const printout::testing::Reading read = printout::testing::read_words(pdf);
  ASSERT_EQ(read.pages.size(), pages);
  EXPECT_NEAR(read.pages[0].width, page.size.width, 0.2);
  EXPECT_NEAR(read.pages[0].height, page.size.height, 0.2);
  const printout::FontMetrics m = *printout::font_metrics(printout::default_font());
  for (const printout::TextItem& t : page.texts) {
    SCOPED_TRACE(t.name);
    const double size = t.font_size() * printout::kMmPerPoint;
    // pdftotext joins neighbouring fields into one word: the field's first
    // character that is no space, in its cell (leading spaces are cells too).
    const std::size_t lead = t.text.find_first_not_of(' ');
    if (lead == std::string::npos) continue;
    const std::string first = t.text.substr(lead, 1);
    const double x = t.at.x + offset.x + lead * t.pitch + (t.pitch - m.advance * size) / 2,
                 baseline = t.at.y + offset.y;
    bool found = false;
    for (const auto& w : read.words) {
      if (w.page != 1) continue;
      if (std::fabs(w.y_min + m.ascent * size - baseline) >= 0.2) continue;
      double at = w.x_min;  // the left of the word's character at i
      for (std::size_t i = 0; i < w.text.size(); ++i) {
        if ((static_cast<unsigned char>(w.text[i]) & 0xC0) == 0x80) continue;
        if (w.text.compare(i, first.size(), first) == 0 && std::fabs(at - x) < 0.2) found = true;
        at += t.pitch;
      }
    }
    EXPECT_TRUE(found) << t.text;
  }
}

}  // namespace app::test
