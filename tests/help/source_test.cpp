// Making the help files from the readable source: sections, topics, page
// layout, and the faults a writer can make.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "formlib/mask.h"
#include "help/page.h"
#include "help/source.h"
#include "platform/cp437.h"

namespace help {
namespace {

// The shown text of a page: its title and its text lines, in UTF-8.
struct Shown {
  // Kept with the blanks around it, so expected titles read " Hilfe: Name " and not "Hilfe: Name".
  std::string title;
  // Index 0 is row 3 of the page. Blank rows between texts stay as empty strings, while those
  // after the last text are dropped, so size() is the number of the last used text line.
  std::vector<std::string> lines;
};

// Rebuilds the visible text from the mask records, so the tests check what compile_help really
// laid out. Row 1 gives the title; other text is gathered by row first, because the lines are then
// read out in screen order with the gaps filled.
Shown shown(const std::vector<uint8_t>& image) {
  Shown s;
  fd::MaskWalker walker(image);
  fd::Record rec;
  std::map<int, std::string> rows;
  while (walker.next(rec)) {
    if (rec.kind != fd::RecordKind::Text) continue;
    // The record holds only an offset and a length into the image, in code page 437. Converting to
    // UTF-8 makes the text comparable with the literals in this source.
    const std::string text =
        pc::utf8_from_cp437(std::string(reinterpret_cast<const char*>(image.data() + rec.content_at), rec.content_len));
    if (rec.row == 1) {
      s.title = text;
    } else {
      // Column 4 is the left edge of the text, so a record at column 6 gets two blanks in front. A
      // column below 4 would turn into a huge count in the cast. A second text on the same row
      // replaces the first.
      rows[rec.row] = std::string(static_cast<std::size_t>(rec.col - 4), ' ') + text;
    }
  }
  // Only the kTextLines rows from row 3 on are read; text collected from rows below them is left
  // out here.
  for (int r = 3; r < 3 + kTextLines; ++r) s.lines.push_back(rows.count(r) ? rows[r] : "");
  while (!s.lines.empty() && s.lines.back().empty()) s.lines.pop_back();
  return s;
}

// The pages of a topic, by their names in the index.
std::vector<std::string> topic(const HelpFiles& f, std::string_view mask, std::string_view object = "") {
  std::vector<std::string> out;
  // Keeps the order of the index, which is the order in which a topic's pages are expected to
  // follow each other.
  for (const IndexLine& l : f.index)
    if (l.mask == mask && l.object == object) out.push_back(std::string(l.page.trimmed()));
  return out;
}

// The reference points into `f`, which must outlive it. An unknown name throws, so the running
// test fails instead of going on with an empty image.
const std::vector<uint8_t>& page(const HelpFiles& f, const std::string& name) {
  for (const auto& [n, image] : f.pages)
    if (n == name) return image;
  throw std::runtime_error("no page " + name);
}

std::string title_of(const HelpFiles& f, const std::string& name) { return shown(page(f, name)).title; }

constexpr std::string_view kGeneral =
    "[*] Allgemein\n"
    "Allgemeiner Text.\n"
    "[* F1] Bedienung\n"
    "So geht die Hilfe.\n";

TEST(HelpSource, ATopicLeadsFromItsFieldToItsScreenToTheGeneralPages) {
  const HelpFiles f = compile_help(std::string(kGeneral) +
                                       "# a comment\n"
                                       "[form] Das Formular\n"
                                       "Über das Formular.\n"
                                       "[form F010] Name\n"
                                       "[form F020]\n"
                                       "Der Name.\n"
                                       "[other F010] Anderes\n"
                                       "Ohne eigenen Bildschirm.\n",
                                   "t.txt");
  const auto field = topic(f, "form", "F010");
  ASSERT_EQ(field.size(), 3u);
  EXPECT_EQ(title_of(f, field[0]), " Hilfe: Name ");
  EXPECT_EQ(title_of(f, field[1]), " Hilfe: Das Formular ");
  EXPECT_EQ(title_of(f, field[2]), " Hilfe: Allgemein ");
  // Headers in a row share one section; the general topic stands alone.
  EXPECT_EQ(topic(f, "form", "F020"), field);
  EXPECT_EQ(topic(f, "form"), std::vector<std::string>(field.begin() + 1, field.end()));
  // There is no [other] section, so the chain is just the field's page and the general one.
  EXPECT_EQ(topic(f, "other", "F010").size(), 2u);
  EXPECT_EQ(topic(f, "*").size(), 1u);
  EXPECT_EQ(topic(f, "*", "F1").size(), 1u);
  // The page on using the help is the only one without the F1 hint.
  auto has_f1_hint = [&](const std::string& name) {
    // The hint is looked for in the raw bytes of the image, since shown() keeps only the title and
    // the text rows.
    const auto& image = page(f, name);
    return std::string(image.begin(), image.end()).find("#F1") != std::string::npos;
  };
  EXPECT_TRUE(has_f1_hint(field[0]));
  EXPECT_FALSE(has_f1_hint(topic(f, "*", "F1")[0]));
}

TEST(HelpSource, TextIsWrappedKeptInColumnsAndPaginated) {
  std::string source = std::string(kGeneral) + "[form] Lang\n";
  // One paragraph of 30 words of 9 characters: 6 words a line, 5 lines.
  for (int i = 0; i < 30; ++i) source += "abcdefgh" + std::to_string(i % 10) + (i % 7 == 6 ? "\n" : " ");
  source += "\n\n"
            "  F4        Druckt die Überweisung auf das eingelegte Formular, so oft wie eingestellt.\n"
            "  Esc       Zurück.\n"
            "---\n"
            "Zweite Seite.\n"
            "--- Eigener Titel\n"
            "Dritte Seite.\n";
  const HelpFiles f = compile_help(source, "t.txt");
  const auto pages = topic(f, "form");
  // Three pages of its own, parted by the two "---" lines, and the general page.
  ASSERT_EQ(pages.size(), 4u);
  const Shown first = shown(page(f, pages[0]));
  ASSERT_EQ(first.lines.size(), 9u);
  EXPECT_EQ(first.lines[0], "abcdefgh0 abcdefgh1 abcdefgh2 abcdefgh3 abcdefgh4 abcdefgh5");
  EXPECT_EQ(first.lines[5], "");
  // A line with a key column continues under its description, here at the 13th character, not at
  // the left edge.
  EXPECT_EQ(first.lines[6], "  F4        Druckt die Überweisung auf das eingelegte Formular, so");
  EXPECT_EQ(first.lines[7], "            oft wie eingestellt.");
  EXPECT_EQ(first.lines[8], "  Esc       Zurück.");
  // A bare "---" keeps the section's title; text after it replaces the title for the page that
  // follows.
  EXPECT_EQ(shown(page(f, pages[1])).title, " Hilfe: Lang ");
  EXPECT_EQ(shown(page(f, pages[2])).title, " Hilfe: Eigener Titel ");

  // A paragraph that does not fit on the rest of a page starts the next one.
  std::string many = std::string(kGeneral) + "[form] Viel\n";
  for (int i = 0; i < 10; ++i) many += "Zeile " + std::to_string(i) + "\n\n";
  // Two such words would need 121 characters, so each stands on a line of its own.
  for (int i = 0; i < 10; ++i) many += std::string(60, 'x') + " ";  // ten lines
  const HelpFiles g = compile_help(many + "\n", "t.txt");
  const auto pages3 = topic(g, "form");
  ASSERT_EQ(pages3.size(), 4u);
  EXPECT_EQ(shown(page(g, pages3[0])).lines.size(), 13u);  // seven lines with blanks between
  // The last three of the ten short lines with two blanks between. Another blank and the ten long
  // lines would make 16, so that paragraph moves on as a whole.
  EXPECT_EQ(shown(page(g, pages3[1])).lines.size(), 5u);
  EXPECT_EQ(shown(page(g, pages3[2])).lines.size(), 10u);
}

TEST(HelpSource, ARangeGivesEveryFieldItsOwnNumberedPage) {
  const HelpFiles f = compile_help(std::string(kGeneral) +
                                       "[list F010..F500] Platz {NN}\n"
                                       "Eintrag Nummer {NN}.\n",
                                   "t.txt");
  std::vector<std::string> firsts;
  for (int n = 1; n <= 50; ++n) {
    // Always two digits: n = 7 gives "07" and the object F070, n = 50 gives F500.
    const std::string nn{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
    const auto pages = topic(f, "list", "F" + nn + "0");
    ASSERT_EQ(pages.size(), 2u) << nn;
    const Shown s = shown(page(f, pages[0]));
    EXPECT_EQ(s.title, " Hilfe: Platz " + nn + " ");
    EXPECT_EQ(s.lines.at(0), "Eintrag Nummer " + nn + ".");
    firsts.push_back(pages[0]);
  }
  // unique() only finds equal neighbours, hence the sort; it returns end() when no two fields
  // share a first page.
  std::sort(firsts.begin(), firsts.end());
  EXPECT_EQ(std::unique(firsts.begin(), firsts.end()), firsts.end());
}

TEST(HelpSource, IncludedPagesFollowWhereTheyAreNamed) {
  const HelpFiles f = compile_help(
      "[*] Allgemein\nErst.\n@seiten rechner\nZuletzt.\n[* F1] Bedienung\nText.\n[rechner] Rechner\nTasten.\n", "t.txt");
  const auto general = topic(f, "*");
  // The directive splits the section: "Erst.", the calculator's page, "Zuletzt."
  ASSERT_EQ(general.size(), 3u);
  EXPECT_EQ(general[1], topic(f, "rechner")[0]);
  // The general pages that follow the calculator's own are not shown twice.
  EXPECT_EQ(topic(f, "rechner").size(), 3u);
}

TEST(HelpSource, FaultsNameTheirLine) {
  struct Case {
    std::string source;
    // Searched for as a part of the message, so an entry may leave out the file and line, as the
    // last one does.
    std::string error;
  };
  const std::string g(kGeneral);
  const Case cases[] = {
      {"Text vorher\n" + g, "t.txt:1: text before the first section"},
      {g + "[form\n", "t.txt:5: header without ]"},
      {g + "[form]\nText.\n", "t.txt:5: a section needs a title"},
      {g + "[form] A\nText.\n[form] B\nText.\n", "t.txt:7: [form] is already a section"},
      {g + "[form] A\n@seiten fehlt\n", "t.txt:6: @seiten names [fehlt], which is no section"},
      {g + "[a] A\n@seiten b\n[b] B\n@seiten a\n", "t.txt:8: @seiten leads back to [a]"},
      {g + "[form] A\n@unbekannt\n", "t.txt:6: unknown directive @unbekannt"},
      {g + "[form] A\nPreis in €.\n", "t.txt:6: not in code page 437"},
      {g + "[form F010..F009] A\nText.\n", "t.txt:5: a range runs from Fnn0 to Fmm0"},
      {g + "[form] A\n", "t.txt:5: [form] has no text"},
      {"[*] Allgemein\nText.\n", "t.txt:1: no section [* F1]"},
      {g + "[eine-sehr-lange-maske] A\nText.\n", "a mask name has at most 12 characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    try {
      compile_help(c.source, "t.txt");
      // Reached only when the faulty source compiled; without it such a case would pass unnoticed.
      ADD_FAILURE() << "no error";
    } catch (const SourceError& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
  }
}

TEST(HelpSource, WrappingBreaksAtBlanksAndCutsOnlyOverlongWords) {
  struct Case {
    std::string text;
    int width;
    std::vector<std::string> lines;
  };
  // Width counts characters, not UTF-8 bytes: "Größe" fills a width of 5 although it has seven
  // bytes. "eins zwei" fits 9 exactly, runs of blanks shrink to one, and empty text gives no line
  // at all.
  const Case cases[] = {
      {"eins zwei drei", 9, {"eins zwei", "drei"}},
      {"  viele   Blanks  ", 20, {"viele Blanks"}},
      {"Größenänderung", 5, {"Größe", "nände", "rung"}},
      {"", 10, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(wrap_text(c.text, c.width), c.lines) << c.text;
}

TEST(HelpPage, TheCounterContinuesTheBottomEdge) {
  // The counter keeps its width by giving up edge characters for digits: five before "2 von 5",
  // three before "12 von 12", 20 characters both times.
  EXPECT_EQ(pc::utf8_from_cp437(counter_text(2, 5)), "───── Seite 2 von 5 ");
  EXPECT_EQ(pc::utf8_from_cp437(counter_text(12, 12)), "─── Seite 12 von 12 ");
  // Measured without conversion, because in code page 437 one byte is one screen cell.
  EXPECT_EQ(counter_text(1, 1).size(), static_cast<std::size_t>(kCounterWidth));
}

}  // namespace
}  // namespace help
