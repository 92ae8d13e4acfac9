/*
 * Checks what starting the library changes on the PC, what ending it puts back, and what entries
 * answer when no start has taken place. The tests prepare the machine first (video mode, adapter,
 * mouse, cursor, painted cells), because the start acts on what it finds, and then compare screen,
 * display and library state. The two tests that vary the video hardware row by row build their own
 * PC and library for each row and leave the fixture's pair unused.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "fixture.h"

namespace fd {
namespace {

using test::Bytes;

class Lifetime : public test::LibraryTest {
 protected:
  // The order matters: ReadingTheEnvironment expects the strings back in this sequence. The last
  // one is 5 + 200 = 205 characters, longer than the 128 an EnvString returns.
  Lifetime() : test::LibraryTest({"PATH=/bin", "FDDISP=BIOS", std::string("LONG=") + std::string(200, 'v')}) {}

  // Unlike start(), this hands back the status instead of asserting "00", and takes the caller's
  // options so that a test can see what the call wrote into them.
  std::string formdlg(OptionFlags& options) {
    Status s;
    lib.formdlg(s, options);
    return s.str();
  }
  // Gives the end tests a changed screen, so that restored and kept contents can be told apart. A
  // failed ASSERT leaves just this helper; the calling test runs on.
  void draw_something() {
    Bytes m;
    m.header(5, 20, 0x4F, 0x1F).text(2, 2, "drawn").end();
    auto mask = m.padded();
    ASSERT_EQ(show(mask, "0303"), "00");
  }
};

TEST_F(Lifetime, EntriesAnswer01BeforeTheStart) {
  Bytes m;
  m.header(5, 5, 0x40, 0x1F).end();
  auto mask = m.padded();
  Position pos("0101");
  ValueItem v;
  EnvString e;
  Colour c = 0;
  ScreenCopy copy{};
  const std::function<void(Status&)> entries[] = {
      [&](Status& s) { lib.fdend(s); },
      [&](Status& s) { lib.fd2ndend(s); },
      [&](Status& s) { lib.fdstartenv(s); },
      [&](Status& s) { lib.fdreadenv(s, e); },
      [&](Status& s) { lib.fdputvalue(s, mask, v); },
      [&](Status& s) { lib.fdgetvalue(s, mask, v); },
      [&](Status& s) { lib.fdgetcolor(s, c); },
      [&](Status& s) { lib.fdsetcolor(s, c); },
      [&](Status& s) { lib.fdshowform(s, pos, mask); },
      [&](Status& s) { lib.fdshowrest(s, pos, mask); },
      [&](Status& s) { lib.fdshowfield(s, mask); },
      [&](Status& s) { lib.fdhidescreen(s); },
      [&](Status& s) { lib.fdshowscreen(s); },
      [&](Status& s) { lib.fdgetscreen(s, copy); },
      [&](Status& s) { lib.fdputscreen(s, copy); },
  };
  std::string before = h.region(0, 0, 25, 80, true);
  for (const auto& entry : entries) {
    // A fresh "00" for each entry, so an "01" must come from this call and not from the one
    // before.
    Status s("00");
    entry(s);
    EXPECT_EQ(s, "01");
  }
  // A refused entry must also leave characters, attributes and the displayed page alone.
  EXPECT_EQ(h.region(0, 0, 25, 80, true), before);
  EXPECT_EQ(h.m().display().displayed_page(), 0);
}

TEST_F(Lifetime, MouseOptionIsWrittenBackWithoutADriver) {
  h.m().mouse().set_present(false);
  OptionFlags o("1111");
  EXPECT_EQ(formdlg(o), "00");
  // A missing driver does not fail the start: the third flag is turned to '0' in the caller's
  // options, and the status stays "00".
  EXPECT_EQ(o.view(), "1101");
  EXPECT_FALSE(lib.state().mouse.on);

  h.m().mouse().set_present(true);
  OptionFlags with("1111");
  EXPECT_EQ(formdlg(with), "00");
  EXPECT_EQ(with.view(), "1111");
  EXPECT_TRUE(lib.state().mouse.on);
  EXPECT_EQ(h.m().mouse().double_speed(), 50);
}

TEST_F(Lifetime, VideoModes) {
  struct Case {
    uint8_t mode;
    const char* flags;
    const char* status;
    bool started, direct, text_buffer;
  };
  // In mode 0x13 the first flag decides: '1' is refused with "01", while '0' starts without a text
  // buffer. Mode 7 starts with '1' but still ends up without direct output.
  const Case cases[] = {
      {3, "1111", "00", true, true, true},    {2, "1111", "00", true, true, true},
      {7, "1111", "00", true, false, true},   // monochrome: through the video services
      {0x13, "1111", "01", false, true, false}, {0x13, "0111", "00", true, false, false},
  };
  for (const Case& c : cases) {
    pc::Headless hh;
    FormLibrary l(hh.m());
    hh.m().display().set_video_mode(c.mode);
    Status s;
    OptionFlags o(c.flags);
    l.formdlg(s, o);
    SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " " << c.flags);
    EXPECT_EQ(s, c.status);
    EXPECT_EQ(l.state().started, c.started);
    // After a refused start the remaining columns of the row are not compared, so their values
    // there mean nothing.
    if (!c.started) continue;
    EXPECT_EQ(l.state().direct_output, c.direct);
    EXPECT_EQ(l.state().text_buffer, c.text_buffer);
    EXPECT_TRUE(hh.m().display().cursor_shape().hidden());
    EXPECT_FALSE(hh.m().display().blink());
  }
}

TEST_F(Lifetime, WithoutATextBufferPagesAndCopiesDoNothing) {
  h.m().display().set_video_mode(0x13);
  start("0111");
  ScreenCopy copy;
  // A filler that shows whether fdgetscreen wrote: it answers "00" yet the first byte keeps 0xAB.
  copy.fill(0xAB);
  Status s;
  lib.fdgetscreen(s, copy);
  EXPECT_EQ(s, "00");
  EXPECT_EQ(copy[0], 0xAB);
  lib.fdhidescreen(s);
  EXPECT_EQ(s, "00");
  EXPECT_EQ(h.m().display().displayed_page(), 0);
  Bytes m;
  m.header(5, 20, 0x5F, 0x1F).end();  // shadows need cells to read: none drawn
  auto mask = m.padded();
  lib.fdshowscreen(s);
  EXPECT_EQ(show(mask), "00");
}

TEST_F(Lifetime, GraphicCharactersOnlyWithDirectOutputAndEgaOrVga) {
  struct Case {
    pc::VideoAdapter adapter;
    const char* flags;
    bool in_use;
  };
  // Starting from the VGA row with "1111", one change is enough to lose the graphic characters: no
  // adapter, first flag '0', or last flag '0'.
  const Case cases[] = {
      {pc::VideoAdapter::Vga, "1111", true},  {pc::VideoAdapter::Ega, "1111", true},
      {pc::VideoAdapter::None, "1111", false}, {pc::VideoAdapter::Vga, "0111", false},
      {pc::VideoAdapter::Vga, "1110", false},
  };
  for (const Case& c : cases) {
    pc::Headless hh;
    FormLibrary l(hh.m());
    hh.m().display().set_adapter(c.adapter);
    uint64_t generation = hh.m().display().glyph_generation();
    Status s;
    OptionFlags o(c.flags);
    l.formdlg(s, o);
    ASSERT_EQ(s, "00");
    EXPECT_EQ(l.state().graphics_in_use, c.in_use) << c.flags;
    if (c.adapter == pc::VideoAdapter::None) {
      EXPECT_EQ(hh.m().display().glyph_generation(), generation);  // no shape touched
    }
  }
}

TEST_F(Lifetime, EndPutsBackTheShapesFoundAtStart) {
  h.m().display().set_adapter(pc::VideoAdapter::Vga);
  const pc::Glyph ca = h.m().display().glyph(0xCA), d2 = h.m().display().glyph(0xD2);
  start("1111");
  // Proves that the start did replace this shape; without it, the comparison after fdend would
  // also pass if nothing had ever been loaded.
  EXPECT_NE(h.m().display().glyph(0xCA), ca);
  start("1111");  // a restart must not save the loaded shapes as the originals
  Status s;
  lib.fdend(s);
  EXPECT_EQ(h.m().display().glyph(0xCA), ca);
  EXPECT_EQ(h.m().display().glyph(0xD2), d2);
}

TEST_F(Lifetime, EndRestoresTheScreenFoundAtStart) {
  paint('o', 0x17);
  auto& d = h.m().display();
  d.set_cursor(0, {7, 12});
  d.set_cursor_shape({3, 9});
  std::string original = h.region(0, 0, 25, 80, true);

  start();
  start();  // a second start leaves the same state
  EXPECT_TRUE(d.cursor_shape().hidden());
  // The cursor is already hidden at the second start. Were the shape saved again then, fdend would
  // bring back a hidden cursor instead of {3, 9}.
  EXPECT_EQ(lib.state().start_shape, (pc::CursorShape{3, 9}));
  draw_something();
  // Moved away from {7, 12}, so that finding it there again after fdend shows a real restore.
  d.set_cursor(0, {20, 1});

  Status s;
  lib.fdend(s);
  EXPECT_EQ(s, "00");
  EXPECT_EQ(h.region(0, 0, 25, 80, true), original);
  EXPECT_EQ(d.displayed_page(), 0);
  EXPECT_EQ(d.cursor(0), (pc::CursorPos{7, 12}));
  EXPECT_EQ(d.cursor_shape(), (pc::CursorShape{3, 9}));
  EXPECT_TRUE(d.blink());
  EXPECT_FALSE(lib.state().started);
  lib.fdend(s);
  EXPECT_EQ(s, "01");
}

// The counterpart to fdend: cells and cursor position stay as the program left them, while cursor
// shape and blinking still return to their state before the start.
TEST_F(Lifetime, SecondEndLeavesTheDrawnScreen) {
  paint('o', 0x17);
  auto& d = h.m().display();
  d.set_cursor(0, {7, 12});
  d.set_cursor_shape({3, 9});
  start();
  draw_something();
  std::string drawn = h.region(0, 0, 25, 80, true);
  d.set_cursor(0, {20, 1});

  Status s;
  lib.fd2ndend(s);
  EXPECT_EQ(s, "00");
  EXPECT_EQ(h.region(0, 0, 25, 80, true), drawn);
  EXPECT_EQ(d.cursor(0), (pc::CursorPos{20, 1}));
  EXPECT_EQ(d.cursor_shape(), (pc::CursorShape{3, 9}));
  EXPECT_TRUE(d.blink());
  EXPECT_FALSE(lib.state().started);
}

TEST_F(Lifetime, StartKeepsACopyOfTheScreenInPageTwo) {
  // Painted cells keep the comparison from passing merely because both pages are blank.
  paint('o', 0x17);
  start();
  EXPECT_EQ(std::memcmp(h.m().display().page(2).data(), h.m().display().page(0).data(), pc::kPageBytes), 0);
}

TEST_F(Lifetime, StartEmptiesTheCopyBuffer) {
  start();
  // Dirties the buffer by hand between two starts, so the second one has something to clear.
  lib.state().copy_length = 5;
  lib.state().copy_buffer[0] = 'q';
  start();
  EXPECT_EQ(lib.state().copy_length, 0);
  EXPECT_EQ(lib.state().copy_buffer[0], ' ');
  EXPECT_EQ(lib.state().key_table[13], 200);  // defaults loaded: Enter accepts
}

TEST_F(Lifetime, ReadingTheEnvironment) {
  start("0111");
  Status s("00");
  EnvString e;
  lib.fdreadenv(s, e);
  // Reading needs fdstartenv first; a library start alone does not open the list.
  EXPECT_EQ(s, "06");

  s.set("00");
  lib.fdstartenv(s);
  EXPECT_EQ(s, "00");
  s.set("xy");  // success leaves the status as it was
  lib.fdreadenv(s, e);
  EXPECT_EQ(s, "xy");
  EXPECT_EQ(e.trimmed(), "PATH=/bin");
  lib.fdreadenv(s, e);
  EXPECT_EQ(e, "FDDISP=BIOS");
  lib.fdreadenv(s, e);
  EXPECT_EQ(s, "xy");
  EXPECT_EQ(e.view(), "LONG=" + std::string(123, 'v'));  // cut at 128
  // The 77 characters cut from the long string are not delivered by a further read. This call
  // reports the end once with "05", and later reads answer "06" until fdstartenv runs again.
  lib.fdreadenv(s, e);
  EXPECT_EQ(s, "05");
  lib.fdreadenv(s, e);
  EXPECT_EQ(s, "06");

  lib.fdstartenv(s);
  // Since a successful read does not touch the status, "00" has to be set here for the check below
  // to mean success.
  s.set("00");
  lib.fdreadenv(s, e);
  EXPECT_EQ(s, "00");
  EXPECT_EQ(e.trimmed(), "PATH=/bin");
}

}  // namespace
}  // namespace fd
