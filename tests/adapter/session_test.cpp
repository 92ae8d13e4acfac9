// Starting the session: the library module, the environment settings and a
// second instance on a running session.
#include "tests/adapter/rig.h"

namespace adapter::test {
namespace {

TEST(Session, EnvironmentChoosesOutputAndGraphicCharacters) {
  struct Case {
    std::vector<std::string> environment;
    char direct, graphic;
  };
  const Case cases[] = {
      {{}, '1', '1'},
      {{"FDDISP=bios"}, '0', '1'},               // values are upper-cased
      {{"fddisp=BIOS"}, '1', '1'},               // names are not
      {{"FDDISPLAY=BIOS", "XFDDISP=BIOS"}, '1', '1'},
      {{"FDDISP=BIOSX"}, '1', '1'},
      {{"FDDISP=BIOS", "FDDISP=Compatible"}, '1', '1'},  // the later one wins
      {{"FDGRAPH=false"}, '1', '0'},
      {{"FDGRAPH=FALSE", "FDGRAPH=TRUE=mehr"}, '1', '1'},  // the value ends at a second "="
      {{"FDGRAPH=FALSE=mehr"}, '1', '0'},
      {{"FDGRAPH"}, '1', '1'},
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const auto& e : c.environment) trace += e + " ";
    SCOPED_TRACE(trace);
    Rig r(c.environment);
    r.ad().tmstart();
    EXPECT_EQ(r.ad().session_owned, "J");
    EXPECT_EQ(r.ad().session_options[0], c.direct);
    EXPECT_EQ(r.ad().session_options[3], c.graphic);
    EXPECT_TRUE(r.lib->state().started);
    EXPECT_EQ(r.lib->state().direct_output, c.direct == '1');
  }
}

TEST(Session, StartDefinesTheFunctionKeysAndEmptiesTheZones) {
  Rig r;
  r.open(4, "vorher", "0101", image_of_length(30), false);
  r.ad().tmstart();
  EXPECT_EQ(r.ad().zone(4).start, 0);
  EXPECT_EQ(r.ad().zone_number, "01");
  EXPECT_EQ(r.ad().wait_limit, "0000");
  EXPECT_EQ(r.lib->state().key_table[256 + 0x86], 255 + 19);  // F12
  EXPECT_EQ(r.lib->state().key_table[9], 255 + 6);            // Tab
}

TEST(Session, SecondInstanceUsesTheRunningSession) {
  Rig r({"FDDISP=BIOS"});
  r.ad().tmstart();
  // Marks that a restart of the library or new key definitions would undo.
  fd::Status s;
  r.lib->fdsetkey(s, fd::KeyCode("059"), fd::ExtFlag("j"), fd::KeyValue("300"));
  r.lib->state().colour = 0x5A;

  Adapter second(*r.lib);
  second.zone_number.set("03");
  second.mask_name_in.set("alt");
  second.tmopenzone(image_of_length(20));
  second.tmstart();
  EXPECT_EQ(second.session_owned, "N");
  EXPECT_EQ(second.session_options, "1111");  // the environment was not read
  EXPECT_EQ(second.zone(3).start, 0);
  EXPECT_EQ(second.zone_number, "01");
  EXPECT_EQ(r.lib->state().key_table[256 + 0x3B], 300);
  EXPECT_EQ(r.lib->state().colour, 0x5A);
  EXPECT_FALSE(r.lib->state().direct_output);

  // It works on its own zones with the running session.
  second.mask_name_in.set("rechner");
  second.tmopenzone(window(3, 20).text_field(2, 2, "F1", "x").end());
  second.tmshowform();
  EXPECT_EQ(second.status, "00");
  EXPECT_EQ(r.ad().zone(1).start, 0);
}

TEST(Session, MissingLibraryModuleEndsTheProgramWithAConsoleMessage) {
  Rig r;
  r.m().modules().remove(kLibraryModule);
  try {
    r.ad().tmstart();
    FAIL() << "the program went on";
  } catch (const pc::ProgramEnd& end) {
    EXPECT_NE(end.code, 0);
  }
  EXPECT_EQ(r.m().console_log(), "FORMDLG nicht ladbar!");
  EXPECT_FALSE(r.lib->state().started);
}

}  // namespace
}  // namespace adapter::test
