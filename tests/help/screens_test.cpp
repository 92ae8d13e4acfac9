// The program's own help files against the program's own masks: every field
// and key has a page of its own, and F1 on each screen shows its page and
// gives the screen back as it was.
#include <set>

#include "formlib/mask.h"
#include "tests/help/rig.h"

namespace help_test {
namespace {

struct BuiltHelp {
  help::HelpIndex index;
  help::PageLibrary pages;
  BuiltHelp() {
    const std::filesystem::path dir(UEBER_HELP_FILES_DIR);
    std::string error;
    const std::string index_bytes = file_text(dir / "ueberref.idd");
    EXPECT_TRUE(index.parse(index_bytes, error)) << error;
    const std::string library = file_text(dir / "ueberhlp.frm");
    EXPECT_TRUE(pages.load(std::vector<uint8_t>(library.begin(), library.end()), error)) << error;
  }
  const std::vector<help::PageName>* topic(std::string_view mask, std::string_view object = "") const {
    return index.topic(help::MaskName(mask), help::ObjectName(object));
  }
};

// The names of a mask's objects, each once.
std::vector<std::string> object_names(std::string_view mask) {
  const auto image = app::mask_catalogue().find(mask);
  std::vector<std::string> names;
  fd::MaskWalker walker(*image);
  fd::Record rec;
  while (walker.next(rec)) {
    if (!rec.is_object()) continue;
    std::string name(reinterpret_cast<const char*>(image->data() + rec.name_at), rec.name_len);
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

TEST(ProgramHelp, EveryFieldAndKeyOfTheMasksHasAPageOfItsOwn) {
  const BuiltHelp help;
  for (const char* mask : {"ueber", "ueber1", "ueber2", "ueber3", "druck-fehl"}) {
    SCOPED_TRACE(mask);
    const auto* screen = help.topic(mask);
    ASSERT_TRUE(screen);
    std::set<std::string> first_pages{screen->front().str()};
    const auto names = object_names(mask);
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
      SCOPED_TRACE(name);
      const auto* topic = help.topic(mask, name);
      ASSERT_TRUE(topic);
      // Its own first page, then the screen's pages follow.
      EXPECT_TRUE(first_pages.insert(topic->front().str()).second);
      EXPECT_NE(std::search(topic->begin(), topic->end(), screen->begin(), screen->end()), topic->end());
    }
  }
  for (const char* mask : {"anfang", "fdrech", "*"}) EXPECT_TRUE(help.topic(mask)) << mask;
  EXPECT_TRUE(help.topic("*", "F1"));
}

TEST(ProgramHelp, EveryPageOfTheIndexIsThereAndFitsTheScreen) {
  const BuiltHelp help;
  const std::string index = file_text(std::filesystem::path(UEBER_HELP_FILES_DIR) / "ueberref.idd");
  std::size_t lines = 0;
  for (std::size_t at = 0; (at = index.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  EXPECT_EQ(help.index.lines() + 1, lines);  // and the comment line
  for (const auto& mask : {"ueber", "ueber1", "ueber2", "ueber3", "druck-fehl", "anfang", "fdrech", "*"}) {
    for (const help::PageName& name : *help.topic(mask)) {
      const help::Page* page = help.pages.page(name);
      ASSERT_TRUE(page) << name.str();
      EXPECT_TRUE(page->valid && page->counter_at) << name.str();
      EXPECT_LE(page->rows, 24);
      EXPECT_LE(page->cols, 80);
    }
  }
}

TEST(ProgramHelp, F1OnEachScreenShowsItsPageAndGivesTheScreenBack) {
  struct Case {
    int zone;
    const char *mask, *position, *object;  // no object: the screen waits for a key
    const char *typed, *value;  // what the entry hands back begins with `value`
  };
  const Case cases[] = {
      {1, "ueber", "0101", "F060", "Meier", "Meier"},
      {1, "ueber", "0101", "F120", "12", "+000000000000000012"},
      {2, "ueber1", "0101", "", "", ""},
      {5, "ueber2", "0605", "F020", "Stadtwerke", "Stadtwerke"},
      {6, "ueber3", "0705", "F010", "Hans", "Hans"},
      {6, "ueber3", "0705", "F040", "", "J"},
      {3, "druck-fehl", "0620", "", "", ""},
  };
  const BuiltHelp help;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mask) + " " + c.object);
    HelpRig r;
    r.use_built_help();
    r.open_app(c.zone, c.mask, c.position);
    // The title of the page F1 should bring up.
    const auto* topic = help.topic(c.mask, c.object);
    ASSERT_TRUE(topic);
    const help::Page* first = help.pages.page(topic->front());
    fd::MaskWalker walker(first->image);
    fd::Record rec;
    while (walker.next(rec) && rec.kind != fd::RecordKind::Text) {
    }
    const std::string title = pc::utf8_from_cp437(
        std::string(reinterpret_cast<const char*>(first->image.data() + rec.content_at), rec.content_len));

    r.host.type(c.typed);
    r.keys({kF1, kPageDown, kEsc});
    if (*c.object) {
      r.keys({kEnter});
      r.ad().object_name.set(c.object);
      r.ad().tmentry();
      EXPECT_EQ(r.ad().edit_code, "200");
    } else {
      r.keys({kTab});
      r.ad().tmgetkey();
      EXPECT_EQ(r.ad().key_number, "06");
    }
    ASSERT_GE(r.seen.size(), 4u);
    const Seen &before = r.seen[r.seen.size() - 4], &help_page = r.seen[r.seen.size() - 3],
               &after = r.seen.back();
    EXPECT_NE(help_page.text.find(title), std::string::npos) << help_page.text;
    EXPECT_NE(r.seen[r.seen.size() - 2].text.find("Seite 2 von"), std::string::npos);
    // An entry starts again at the beginning of its field, where it draws
    // its cursor into the screen; a key wait draws none.
    EXPECT_EQ(after.text, before.text);
    if (!*c.object) {
      EXPECT_EQ(after.page, before.page);
    }
    EXPECT_EQ(r.ad().value_text.view().substr(0, std::string_view(c.value).size()), c.value);
  }
}

}  // namespace
}  // namespace help_test
