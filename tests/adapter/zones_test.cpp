// Zones in the shared buffer, drawing and redrawing them, and objects by name.
#include <algorithm>
#include <functional>

#include "tests/adapter/rig.h"

namespace adapter::test {
namespace {

// The first image takes bytes 1 to 4095, so the second starts at 4096 and ends at 8191, index 8190
// from 0. With one byte more in the first image the total is 8192 and the second is refused.
TEST(Zones, BufferTakesImagesUpToItsLastByteButOne) {
  struct Case {
    std::size_t first, second;
    bool fits;
  };
  for (Case c : {Case{4095, 4096, true}, Case{4096, 4096, false}}) {
    SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.second));
    Rig r;
    r.ad().tmstart();
    r.answer();  // for the message, if one comes
    r.open(1, "eins", "0101", image_of_length(c.first), false);
    r.open(2, "zwei", "0101", image_of_length(c.second, 'y'), false);
    const ZoneEntry& z = r.ad().zone(2);
    if (c.fits) {
      EXPECT_EQ(z.start, c.first + 1);
      EXPECT_EQ(z.length, c.second);
      EXPECT_EQ(r.ad().zone_buffer()[8190], 'y');
      EXPECT_TRUE(r.host.messages.empty());
    } else {
      EXPECT_EQ(z.start, 0);
      EXPECT_EQ(z.length, 0);
      EXPECT_TRUE(r.shown("TERMPR: Pufferüberlauf. Maske nicht ladbar!"));
      // Page 0 is read after the call returned, while shown() looks at texts recorded during the
      // waits; the message can therefore be found there and still be gone from the screen.
      EXPECT_EQ(r.row(24, 0), "");  // cleared after the key
    }
    EXPECT_EQ(z.mask_name, "zwei");  // named even when the image did not fit
  }
}

TEST(Zones, TrailingSpacesAreNotStoredAndABlankImageIsRefused) {
  Rig r;
  r.ad().tmstart();
  std::vector<uint8_t> image = image_of_length(40);
  // Sixty spaces follow the 40 bytes of the image, whose last byte is the filler 'x', so exactly
  // 40 remain to be stored.
  image.resize(100, ' ');
  r.open(1, "eins", "0101", image, false);
  EXPECT_EQ(r.ad().zone(1).length, 40);

  r.answer();
  // With its trailing spaces dropped nothing is left of this image, and the zone stays unused with
  // start 0.
  r.open(2, "leer", "0101", std::vector<uint8_t>(10, ' '), false);
  EXPECT_TRUE(r.shown("TERMPR: Maske ungültig!"));
  EXPECT_EQ(r.ad().zone(2).start, 0);
}

TEST(Zones, FreeingTheFirstZoneMovesTheOthersDown) {
  Rig r;
  r.ad().tmstart();
  // The different fillers make the images distinguishable after a move. They start at 1, 101 and
  // 301.
  const auto a = image_of_length(100, 'a'), b = image_of_length(200, 'b'), c = image_of_length(300, 'c');
  r.open(1, "eins", "0101", a, false);
  r.open(2, "zwei", "0101", b, false);
  r.open(3, "drei", "0101", c, false);

  r.ad().zone_number.set("01");
  r.ad().tmfreezone();
  EXPECT_EQ(r.ad().zone(1).start, 0);
  EXPECT_EQ(r.ad().zone(1).mask_name, "");
  // The 100 bytes of zone 1 are closed up, so the others move from 101 to 1 and from 301 to 201.
  EXPECT_EQ(r.ad().zone(2).start, 1);
  EXPECT_EQ(r.ad().zone(3).start, 201);
  auto buf = r.ad().zone_buffer();
  // The bytes must have moved along with the start values; start 1 is index 0 and start 201 is
  // index 200.
  EXPECT_TRUE(std::equal(b.begin(), b.end(), buf.begin()));
  EXPECT_TRUE(std::equal(c.begin(), c.end(), buf.begin() + 200));

  // A new image goes after the highest end.
  r.open(1, "neu", "0101", image_of_length(50, 'n'), false);
  // Zone 3 ends at 201 + 300 - 1 = 500, so the next free byte is 501. The order in the buffer
  // follows the order of opening, not the zone number.
  EXPECT_EQ(r.ad().zone(1).start, 501);

  // Reopening a zone in the middle frees it first.
  r.open(2, "zwei", "0101", image_of_length(20, 'z'), false);
  // Freeing the 200 bytes of zone 2 moves zone 3 from 201 to 1 and zone 1 from 501 to 301. Zone 1
  // then ends at 350, and the new image goes to 351.
  EXPECT_EQ(r.ad().zone(3).start, 1);
  EXPECT_EQ(r.ad().zone(1).start, 301);
  EXPECT_EQ(r.ad().zone(2).start, 351);
}

TEST(Zones, ShowFormKeepsTheCorrectedPosition) {
  Rig r;
  r.ad().tmstart();
  // Five rows from row 24 and 20 columns from column 70 would leave the 25 x 80 screen. The last
  // position that fits is row 25 - 5 + 1 = 21 and column 80 - 20 + 1 = 61.
  r.open(1, "klein", "2470", window(5, 20, 0x1F).text(2, 2, "Klein").end());
  EXPECT_EQ(r.ad().zone(1).position, "2161");
  EXPECT_EQ(r.row(21, 0).substr(61), "Klein");
  EXPECT_TRUE(r.host.messages.empty());

  // The redraw starts from the corrected position in the zone entry and must not shift it again.
  r.ad().tmredraw();
  EXPECT_EQ(r.ad().zone(1).position, "2161");
  EXPECT_EQ(r.row(21, 0).substr(61), "Klein");
  EXPECT_EQ(r.ad().window_position, "2161");
}

TEST(Zones, ClosingTheMiddleZoneRedrawsTheOthersInOrder) {
  Rig r;
  r.ad().tmstart();
  r.open(1, "grund", "0101",
         window(25, 80, 0x17).text(6, 1, "..........................").text(25, 1, "unten").end());
  // Zone 2 covers rows 5 to 8 and columns 3 to 14, zone 3 rows 7 to 10 and columns 6 to 17. They
  // overlap, so closing zone 2 has to restore parts of zone 1 without damaging zone 3.
  r.open(2, "zwei", "0503", window(4, 12, 0x20).text(2, 2, "ZWEI").end());
  r.open(3, "drei", "0706", window(4, 12, 0x30).text(2, 2, "DREI").end());
  ASSERT_EQ(r.row(5, 0).substr(0, 10), ".. ZWEI   ");
  r.ad().value_text.set("Meldung");
  // The message covers "unten", the last row of zone 1. Which of the two is visible after the
  // redraw tells the order of drawing.
  r.ad().tmmessage();
  ASSERT_EQ(r.row(24, 0), "Meldung");

  r.ad().zone_number.set("02");
  r.ad().tmclosezone();
  // Closing clears the name but, unlike tmfreezone, keeps the image and its place in the buffer.
  EXPECT_EQ(r.ad().zone(2).mask_name, "");
  EXPECT_NE(r.ad().zone(2).start, 0);  // the image stays
  EXPECT_EQ(r.row(5, 0).substr(0, 10), "..........");
  EXPECT_EQ(r.attr(4, 3), 0x17);   // zone 1 where zone 2 was
  // This cell lay under both zones 2 and 3, so it shows that zone 3 is drawn after zone 1.
  EXPECT_EQ(r.attr(6, 10), 0x30);  // zone 3 over zone 1
  EXPECT_EQ(r.row(7, 0).substr(6, 4), "DREI");
  EXPECT_EQ(r.row(24, 0), "unten");  // the message line came first, the zones over it
  // Redrawing the other zones must not leave one of their numbers selected for the caller.
  EXPECT_EQ(r.ad().zone_number, "02");
}

TEST(Zones, BadZoneNumbersStopEveryOperationWithTheirMessage) {
  const std::vector<std::pair<const char*, std::function<void(Adapter&)>>> operations = {
      {"tmopenzone", [](Adapter& a) { a.tmopenzone(image_of_length(30)); }},
      {"tmshowform", [](Adapter& a) { a.tmshowform(); }},
      {"tmputvalue", [](Adapter& a) { a.tmputvalue(); }},
      {"tmshowvalue", [](Adapter& a) { a.tmshowvalue(); }},
      {"tmgetvalue", [](Adapter& a) { a.tmgetvalue(); }},
      {"tmfreezone", [](Adapter& a) { a.tmfreezone(); }},
      {"tmclosezone", [](Adapter& a) { a.tmclosezone(); }},
      {"tmloadmask", [](Adapter& a) { a.tmloadmask(); }},
      {"tmentry", [](Adapter& a) { a.tmentry(); }},
      {"tmgetkey", [](Adapter& a) { a.tmgetkey(); }},
  };
  // The numbers lie just below and just above the valid range, far above it, and one is not a
  // number at all.
  for (const char* zone : {"00", "11", "99", "1x"}) {
    for (const auto& [name, op] : operations) {
      SCOPED_TRACE(std::string(name) + " in zone " + zone);
      // A new Rig for each pair keeps the zone checked last and the recorded messages of one
      // operation from affecting the next.
      Rig r;
      r.ad().tmstart();
      r.open(1, "eins", "0101", window(3, 10).text_field(1, 1, "F000", 5).end());
      // "00" also after a message, which leaves "00" as the zone checked last.
      r.answer(2);
      r.ad().zone_number.set(zone);
      op(r.ad());
      EXPECT_EQ(r.ad().status, "99");
      EXPECT_EQ(r.ad().key_number, "01");
      EXPECT_TRUE(r.shown("TERMPR: Zonenbereich überschritten!"));
      // Without this the second check would find the message of the first call. The repeated call
      // matters because a bad number must be refused again, not accepted as already checked.
      r.host.messages.clear();
      op(r.ad());
      EXPECT_TRUE(r.shown("TERMPR: Zonenbereich überschritten!"));
      // The mask in zone 1 is still in place, so the refused operation did not fall back on
      // another zone.
      EXPECT_EQ(r.ad().zone(1).start, 1);
    }
  }
  // "99" is also the first value of the zone checked last.
  Rig r;
  r.ad().tmstart();
  r.answer();
  r.ad().zone_number.set("99");
  r.ad().tmshowform();
  EXPECT_EQ(r.ad().status, "99");
  EXPECT_TRUE(r.shown("TERMPR: Zonenbereich überschritten!"));
}

TEST(Zones, EmptyZoneComplainsAndTheLibraryFailsOnTheBlankMask) {
  Rig r;
  r.ad().tmstart();
  // More than one message is expected here and each wait needs its own key.
  r.answer(4);
  r.ad().zone_number.set("03");
  r.ad().tmshowform();
  EXPECT_TRUE(r.shown("TERMPR: Zonenzeiger leer!"));
  // The working copy is blank after the empty zone was selected, so the library is given a mask of
  // spaces and reports an error of its own.
  EXPECT_TRUE(std::all_of(r.ad().mask_buffer.begin(), r.ad().mask_buffer.end(), [](uint8_t c) { return c == ' '; }));
  EXPECT_TRUE(r.shown("FORMDLG ERROR: "));
}

// The window lies at row 3, column 11. F1 at 2,2 therefore appears at row 3, column 11 counted
// from 0, and F2 one row below it. The two spaces in "zwei  " make F2 six characters wide.
class Objects : public ::testing::Test {
 protected:
  void SetUp() override {
    r.ad().tmstart();
    r.open(1, "felder", "0311",
           window(4, 30).colour(0x1E).text_field(2, 2, "F1", "eins").text_field(3, 2, "F2", "zwei  ").end());
  }
  // Reads a field of the current zone through value_text, which is overwritten by the call.
  std::string get(std::string_view name) {
    r.ad().object_name.set(name);
    r.ad().tmgetvalue();
    return std::string(r.ad().value_text.trimmed());
  }
  Rig r;
};

TEST_F(Objects, FindWrapsToAnEarlierObjectAndReportsAMissingOne) {
  // The order matters: asking for F2 first leaves the search behind F1, so the next lookup has to
  // start over from the top.
  EXPECT_EQ(get("F2"), "zwei");
  EXPECT_EQ(get("F1"), "eins");  // behind the last found: the second pass
  EXPECT_EQ(r.ad().status, "00");
  EXPECT_TRUE(r.host.messages.empty());

  r.answer();
  get("F9");
  EXPECT_EQ(r.ad().status, "99");
  // A search that misses in both passes must still report only once.
  ASSERT_EQ(r.host.messages.size(), 1u);
  EXPECT_EQ(r.host.messages[0], "FORMDLG ERROR: 05/F9");
  EXPECT_EQ(r.host.message_attrs[0], 0x4C);
}

TEST_F(Objects, PutKeepsTheValueInTheZoneAndShowDrawsIt) {
  r.ad().object_name.set("F1");
  r.ad().value_text.set("neu");
  r.ad().tmputvalue();
  EXPECT_EQ(r.row(3, 0).substr(11, 4), "eins");  // put leaves the screen alone
  // The image in the zone buffer changed, not only the working copy.
  r.ad().mask_buffer.fill(' ');
  EXPECT_EQ(get("F1"), "neu");

  r.ad().object_name.set("F2");
  r.ad().value_text.set("rot");
  r.ad().colour = 0x4F;
  r.ad().tmcolouron();
  // Unlike tmputvalue this also draws. The shorter "rot" has to blank out the rest of "zwei", or
  // the row would read "roti".
  r.ad().tmshowvalue();
  EXPECT_EQ(r.row(4, 0).substr(11, 6), "rot");
  EXPECT_EQ(r.attr(4, 11), 0x4F);

  r.ad().tmcolouroff();
  r.ad().value_text.set("blau");
  // The cell still has 0x4F from the previous call, so finding 0x1E proves that the colour was
  // written anew and not just left alone.
  r.ad().tmshowvalue();
  EXPECT_EQ(r.attr(4, 11), 0x1E);  // the mask's own colour from the search
  EXPECT_TRUE(r.host.messages.empty());
}

TEST(LastField, ValuesPutOrTypedIntoTheBlankEndOfAMaskAreKept) {
  // The mask's last field ends in blanks, which a stored image would lose.
  struct Case {
    const char* content;
    bool typed;
  };
  for (Case c : {Case{"", false}, Case{"", true}, Case{"ab    ", false}}) {
    SCOPED_TRACE(std::string("'") + c.content + (c.typed ? "' typed" : "' put"));
    Rig r;
    r.ad().tmstart();
    auto m = window(4, 30).text_field(2, 2, "F1", "eins");
    if (*c.content) {
      // A field made from text takes its width from that text, here six with the blanks; an empty
      // text would give no width, so the other branch passes the 6 itself.
      m.text_field(3, 2, "F2", c.content);
    } else {
      m.text_field(3, 2, "F2", 6);
    }
    // Opening the zone drops trailing spaces, and here those belong to F2. The value "sechs!"
    // fills all six cells, so a single lost one would show.
    r.open(1, "felder", "0311", m.end());
    r.ad().object_name.set("F2");
    if (c.typed) {
      r.host.type("sechs!");
      r.ad().tmentry();
    } else {
      r.ad().value_text.set("sechs!");
      r.ad().tmputvalue();
    }
    // Clearing the value first ensures that the text compared below comes from the stored mask and
    // not from what was just put in.
    r.ad().value_text.fill(' ');
    r.ad().tmgetvalue();
    EXPECT_EQ(r.ad().value_text.trimmed(), "sechs!");
    // The redraw takes the image from the zone, which shows that the value was kept there and not
    // only on the screen.
    r.ad().tmredraw();
    EXPECT_EQ(r.row(4, 0), std::string(11, ' ') + "sechs!");
    EXPECT_TRUE(r.host.messages.empty());
  }
}

TEST_F(Objects, MessageLineShowsWithoutWaitingAndErrorsWaitForAKey) {
  r.ad().value_text.set("Hallo");
  r.ad().tmmessage();
  EXPECT_EQ(r.row(24, 0), "Hallo");

  r.ad().lib_value.set("Fehler");
  // The key arrives only after ten ticks, so the elapsed time checked below can only come from a
  // real wait.
  r.host.pause(10);
  r.host.key(kEsc);
  const auto before = r.host.ticks();
  r.ad().tmerror();
  EXPECT_GE(r.host.ticks() - before, 10u);
  EXPECT_TRUE(r.shown("Fehler"));
  EXPECT_EQ(r.row(24, 0), "");
  // After an error the zone checked last is "00", so the next operation has to check its zone
  // number again.
  EXPECT_EQ(r.ad().last_checked_zone(), "00");
}

TEST_F(Objects, ErrorFallsBackToTheConsoleWithoutAMessageField) {
  // Rename tmline: the search no longer finds it.
  auto mm = r.ad().message_mask();
  auto at = std::search(mm.begin(), mm.end(), std::begin("tmline"), std::end("tmline") - 1);
  ASSERT_NE(at, mm.end());
  *at = 'x';
  // An ordinary letter is enough to end the wait on the console.
  r.host.key(pc::Key{'a', 0x1E, 0});
  r.ad().lib_value.set("Konsole");
  r.ad().tmerror();
  EXPECT_EQ(r.m().console_log().substr(0, 7), "Konsole");
  // The value goes out at the full width of a screen line: "Konsole" and 73 more characters.
  EXPECT_EQ(r.m().console_log().size(), 80u);
  EXPECT_FALSE(r.m().keyboard().has_key());  // the keystroke was read
}

}  // namespace
}  // namespace adapter::test
