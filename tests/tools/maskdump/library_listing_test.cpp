// maskdump's mask library files: written through the platform's file
// service, listed with the reason when they cannot be read, and with names
// that cannot act on the terminal.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "adapter/mask_library.h"
#include "formlib/mask_builder.h"
#include "tools/maskdump/library_file.h"

namespace {

namespace fs = std::filesystem;

// Each test works in a directory of its own, so the file names below can be fixed, and TearDown
// removes it with whatever the test left in it.
class LibraryFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's in place, so it needs a writable string; dir is
    // set only after the call has succeeded.
    std::string tmpl = (fs::temp_directory_path() / "maskdump-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
  }
  void TearDown() override { fs::remove_all(dir); }

  // A record of `name` (up to 12 bytes, padded) around a small sound mask.
  static std::string record(std::string name) {
    // Row 2 and columns 2 to 6 lie inside the 3 by 20 window. Since the records share this one
    // image, their listed lines show the same size.
    const std::vector<uint8_t> image = fd::MaskBuilder(3, 20, 0x40, 0x70).text(2, 2, "Hallo").end();
    // The resize pads a short name with spaces but would cut a longer one silently.
    name.resize(adapter::kLibraryNameBytes, ' ');
    std::string r = name + std::string(image.begin(), image.end());
    r.resize(adapter::kLibraryRecordBytes, ' ');
    return r;
  }
  void put(const std::string& name, const std::string& bytes) { std::ofstream(dir / name, std::ios::binary) << bytes; }
  // A file that cannot be opened reads as an empty string, so a comparison with expected content
  // still fails.
  std::string get(const std::string& name) {
    std::ifstream in(dir / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  struct Listing {
    int code;
    std::string out, err;
  };
  Listing list(const std::string& name) {
    std::ostringstream out, err;
    const int code = maskdump::list_library((dir / name).string(), out, err);
    return {code, out.str(), err.str()};
  }

  fs::path dir;
};

TEST_F(LibraryFile, ListingSaysWhyAFileCannotBeListed) {
  fs::create_directory(dir / "ordner");
  put("leer.frm", "");
  struct Row {
    const char* file;
    const char* reason;
  } rows[] = {
      {"fehlt.frm", "nicht lesbar: nicht vorhanden"},
      {"ordner", "nicht lesbar: ist ein Verzeichnis"},
      {"leer.frm", "ist leer"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    const Listing l = list(row.file);
    EXPECT_EQ(l.code, 1);
    EXPECT_EQ(l.out, "");
    EXPECT_NE(l.err.find(row.reason), std::string::npos) << l.err;
  }
}

TEST_F(LibraryFile, ListingShowsEveryRecordWithItsNameEscaped) {
  // The second name holds terminal sequences that would set the title and clear the screen. The
  // fourth is ä and ö in code page 437 and a backslash, which is escaped too, so that a literal \x
  // in a name cannot pass for an escape.
  put("forms.frm", record("eins") + record("\x1B]0;x\x07\x1B[2J") + record("eins") + record("\x84\x94\\") +
                       std::string(10, 'z'));
  const Listing l = list("forms.frm");
  EXPECT_EQ(l.code, 1);  // the bytes after the last record
  EXPECT_EQ(l.err, "");
  // Record 3 repeats the name of record 1 and gets a dash instead of a size.
  EXPECT_EQ(l.out,
            "1\teins\t21\tok\n"
            "2\t\\x1B]0;x\\x07\\x1B[2J\t21\tok\n"
            "3\teins\t-\thidden by record 1\n"
            "4\t\u00e4\u00f6\\x5C\t21\tok\n"
            "10 bytes after the last whole record\n");
}

TEST_F(LibraryFile, WritingReplacesTheFileAndFollowsNoPlantedLink) {
  // A link where a fixed temporary name would be must not be written through.
  put("fremd", "nicht anfassen");
  put("forms.frm", "alt");
  fs::create_symlink(dir / "fremd", dir / "forms.frm.tmp");
  const std::vector<uint8_t> mask = fd::MaskBuilder(3, 20, 0x40, 0x70).text(2, 2, "Hallo").end();
  std::ostringstream err;
  ASSERT_EQ(maskdump::write_library((dir / "forms.frm").string(), {}, {{"hallo", mask}}, err), 0) << err.str();
  EXPECT_EQ(get("fremd"), "nicht anfassen");
  EXPECT_EQ(get("forms.frm"), record("hallo"));
  std::vector<std::string> entries;
  // A directory is iterated in no particular order, hence the sort. The exact list also shows that
  // no temporary file stays behind and that the link is still there.
  for (const auto& e : fs::directory_iterator(dir)) entries.push_back(e.path().filename().string());
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{"forms.frm", "forms.frm.tmp", "fremd"}));

  // A file that cannot be written says why and stays as it was.
  EXPECT_EQ(maskdump::write_library((dir / "fehlt" / "forms.frm").string(), {}, {{"hallo", mask}}, err), 1);
  // err is not cleared between the calls, so each search looks for a text that only its own
  // failure produces.
  EXPECT_NE(err.str().find("No such file or directory"), std::string::npos) << err.str();
  // The link names itself, so resolving it never ends and the system gives up with this error.
  fs::create_symlink("schleife.frm", dir / "schleife.frm");
  EXPECT_EQ(maskdump::write_library((dir / "schleife.frm").string(), {}, {{"hallo", mask}}, err), 1);
  EXPECT_NE(err.str().find("Too many levels of symbolic links"), std::string::npos) << err.str();
}

}  // namespace
