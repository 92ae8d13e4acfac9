// The mask library file and the operations that read it.
#include <fstream>

#include "tests/adapter/rig.h"

namespace adapter::test {
namespace {

// The fixed frame of 3 x 20 lets masks differ only in their text, so comparing image bytes tells
// which record was read.
std::vector<uint8_t> small_mask(std::string_view text) { return window(3, 20).text(2, 2, text).end(); }

// Binary mode keeps the bytes exactly as given, and an existing file is replaced. The stream is a
// temporary, so the file is closed before the function returns.
void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The stream buffer iterators copy the spaces too, which a formatted read would skip; the padding
// of the records has to survive for the size and offset checks. A file that cannot be opened gives
// an empty string.
std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(MaskLibraryFile, RecordsAreNameAndImageReadByName) {
  Rig r;
  const auto path = r.dir / "forms.frm";
  const auto eins = small_mask("eins"), zwei = small_mask("zwei"), doppelt = small_mask("doppelt");
  std::string error;
  // "eins" is written twice with different images. The writer accepts the duplicate, so which one
  // counts is decided when reading.
  ASSERT_TRUE(write_mask_library(path, {{"eins", eins}, {"zwei", zwei}, {"eins", doppelt}}, error)) << error;
  const std::string bytes = read_bytes(path);
  // An exact multiple of the record size means the file has no header and no separators, so record
  // n starts at n * kLibraryRecordBytes.
  ASSERT_EQ(bytes.size(), 3 * kLibraryRecordBytes);
  // The second record opens with its name in 12 bytes, "zwei" and eight spaces; the image follows
  // at offset 12 of the record.
  EXPECT_EQ(bytes.substr(kLibraryRecordBytes, 12), "zwei        ");
  EXPECT_EQ(bytes.substr(kLibraryRecordBytes + 12, zwei.size()), std::string(zwei.begin(), zwei.end()));
  EXPECT_EQ(bytes[2 * kLibraryRecordBytes - 1], ' ');  // images padded with spaces

  MaskLibraryFile file;
  ASSERT_EQ(file.open(path), library_status::kFound);
  // The name list keeps the duplicate: three records give three names, not two.
  ASSERT_EQ(file.names().size(), 3u);
  MaskRecord rec;
  EXPECT_EQ(file.read(fd::Text<12>("eins"), rec), library_status::kFound);
  EXPECT_TRUE(std::equal(eins.begin(), eins.end(), rec.image.begin()));  // the first of a name counts
  EXPECT_EQ(file.read(fd::Text<12>("drei"), rec), library_status::kNoSuchMask);
  file.close();
  EXPECT_EQ(file.read(fd::Text<12>("eins"), rec), library_status::kNotOpen);
  EXPECT_EQ(file.open(r.dir / "fehlt.frm"), library_status::kNoFile);

  // The name has 13 characters, one more than the name field holds.
  EXPECT_FALSE(write_mask_library(path, {{"viel-zu-lang-", eins}}, error));
  EXPECT_FALSE(write_mask_library(path, {{"gross", std::vector<uint8_t>(4097, 'x')}}, error));
  EXPECT_EQ(read_bytes(path), bytes);  // a refused write leaves the file alone
}

// Each test gets a new Rig and with it an empty directory. A test has to write forms.frm before it
// calls start(), because tmstartlibrary ends the program when the library is missing.
class LoadMask : public ::testing::Test {
 protected:
  void start() {
    r.ad().tmstartlibrary();
    r.ad().zone_number.set("02");
    r.ad().position_in = fd::Position("0505");
  }
  // Uses the zone and position that start() has set; the outcome is left in the adapter's status
  // and zone entry.
  void load(std::string_view name) {
    r.ad().mask_name_in.set(name);
    r.ad().tmloadmask();
  }
  Rig r;
};

TEST_F(LoadMask, PlacesTheStoredMaskInTheCurrentZone) {
  std::string error;
  ASSERT_TRUE(write_mask_library(r.dir / "forms.frm", {{"fenster", small_mask("Fenster")}}, error));
  start();
  load("fenster");
  EXPECT_EQ(r.ad().status, "00");
  EXPECT_EQ(r.ad().zone(2).mask_name, "fenster");
  EXPECT_EQ(r.ad().zone(2).position, "0505");
  EXPECT_EQ(r.ad().zone(2).length, small_mask("Fenster").size() - 1);  // the end marker is a space
  // Loading only stores the image in the zone; this call puts it on the screen.
  r.ad().tmshowform();
  // Position 0505 counts from 1 and the text sits at 2,2 of the window, so it starts at screen row
  // 6, column 6, which is row 5, column 5 counted from 0.
  EXPECT_EQ(r.row(5, 0).substr(5), "Fenster");
  EXPECT_TRUE(r.host.messages.empty());
}

TEST_F(LoadMask, DamagedLibrariesMissTheMaskWithoutHarm) {
  const std::string good = [] {
    const auto image = small_mask("gut");
    // The name is filled to 12 bytes by hand and the record then padded with spaces to full size,
    // the layout the writer produces.
    std::string rec = "gut         " + std::string(image.begin(), image.end());
    rec.resize(kLibraryRecordBytes, ' ');
    return rec;
  }();
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty", ""},
      {"truncated record", good.substr(0, 2000)},
      {"name only", good.substr(0, 12)},
      {"a whole record, then a short one", good + "kaputt      " + std::string(100, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig fresh;
    write_bytes(fresh.dir / "forms.frm", c.bytes);
    fresh.ad().tmstartlibrary();
    // The key for the "nicht gefunden" message must be queued before the load, which waits for it.
    fresh.answer();
    // Only the last case is longer than one record. It asks for "kaputt", the name in the
    // incomplete tail, to show that a short record is not found even though its name can be read
    // in the file.
    fresh.ad().mask_name_in.set(c.bytes.size() > kLibraryRecordBytes ? "kaputt" : "gut");
    fresh.ad().tmloadmask();
    EXPECT_EQ(fresh.ad().status, "99");
    EXPECT_TRUE(fresh.shown(c.bytes.size() > kLibraryRecordBytes ? "Maske: 'kaputt' nicht gefunden"
                                                                  : "Maske: 'gut' nicht gefunden"));
    // The empty mask stands in: one row, one column, nothing else.
    const ZoneEntry& z = fresh.ad().zone(1);
    EXPECT_EQ(z.length, 2);
    // Zone starts count from 1 but the buffer from 0, so the image of zone 1 begins at index 0.
    EXPECT_EQ(fresh.ad().zone_buffer()[0], 0x01);
    EXPECT_EQ(fresh.ad().zone_buffer()[1], 0x01);
  }
}

TEST_F(LoadMask, MissingLibraryEndsTheProgramAfterAKey) {
  r.answer();
  std::string shown;
  // The probe runs at every wait and overwrites the text, so what remains is the message line as
  // it stood in the last wait before the program ended.
  r.host.probe = [&](const pc::Machine&) { shown = r.row(24); };
  try {
    r.ad().tmstartlibrary();
    FAIL() << "the program went on";
  } catch (const pc::ProgramEnd&) {
  }
  EXPECT_EQ(shown, "Maskenbibliothek nicht gefunden!");
  // The queued key is gone, so the program did wait for it before ending.
  EXPECT_FALSE(r.m().keyboard().has_key());
  EXPECT_FALSE(r.lib->state().started);
}

TEST_F(LoadMask, EndClosesTheSessionAndTheLibrary) {
  std::string error;
  ASSERT_TRUE(write_mask_library(r.dir / "forms.frm", {{"fenster", small_mask("Fenster")}}, error));
  start();
  EXPECT_TRUE(r.lib->state().exit_entry);
  r.ad().tmend();
  EXPECT_FALSE(r.lib->state().started);
  EXPECT_FALSE(r.lib->state().exit_entry);

  // A second instance leaves the session alone when it ends.
  Rig other;
  ASSERT_TRUE(write_mask_library(other.dir / "forms.frm", {{"fenster", small_mask("Fenster")}}, error));
  other.ad().tmstartlibrary();
  // Both adapters share one library. The first has started the session, so the second finds it
  // running and does not own it.
  Adapter second(*other.lib);
  second.tmstartlibrary();
  second.tmend();
  EXPECT_TRUE(other.lib->state().started);
}

}  // namespace
}  // namespace adapter::test
