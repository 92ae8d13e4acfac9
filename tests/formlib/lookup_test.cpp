#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formlib/library.h"
#include "formlib/lookup_exit.h"
#include "platform/headless.h"
#include "tests/formlib/mask_bytes.h"

namespace fd {
namespace {

using test::Bytes;

constexpr FrameChars kBlank{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

// A small transfer-like window: 10 rows by 60 columns, drawn at row 3, column 5.
std::vector<uint8_t> transfer_window() {
  Bytes m;
  m.header(10, 60, 0x46, 0x70, kBlank)
      .colour(0x70)
      .box(1, 2, 3, 50, 0x41, kDoubleFrame)
      .text(2, 4, "Titel")
      .field(2, 40, "F300", "24")
      .colour(0x30)
      .field(5, 10, "F010", "abc       ")
      .integer(6, 10, "F030", " 0", 0x10)
      .decimal(7, 10, "F120", ',', 6, 2, "     0,00", 0x40)
      .check(8, 10, "F200", kCheckBox, 'N')
      .colour(0x70)
      .button(8, 30, "#F4", "F4 : Drucken", 0x00)
      .colour(0x7F)
      .field(9, 31, "#F4", "F4")
      .end();
  return m.padded();
}

const Position kAt("0305");

class Lookup : public ::testing::Test {
 protected:
  void SetUp() override {
    OptionFlags options("1000");
    lib.formdlg(st, options);
    ASSERT_EQ(st, "00");
  }

  struct Found {
    std::string status, name;
    char type;
  };
  Found next(std::span<uint8_t> m, const Position& at = kAt) {
    ObjectName name("x");
    ObjectType type("?");
    lib.fdfindnext(st, at, m, name, type);
    return {st.str(), std::string(name.trimmed()), type[0]};
  }
  Found test_position(std::span<uint8_t> m, std::string_view cell, CursorOffset& offset,
                      const Position& at = kAt) {
    ObjectName name("x");
    ObjectType type("?");
    lib.fdtestposition(st, at, m, Position(cell), name, offset, type);
    return {st.str(), std::string(name.trimmed()), type[0]};
  }
  uint8_t colour() {
    Colour c = 0;
    lib.fdgetcolor(st, c);
    return c;
  }
  std::string value(std::span<uint8_t> m) {
    ValueItem v;
    lib.fdgetvalue(st, m, v);
    return st == "00" ? std::string(v.trimmed()) : "status " + st.str();
  }

  pc::Headless h;
  FormLibrary lib{h.m()};
  Status st;
};

TEST(LookupNotStarted, EveryEntryAnswers01AndFindNextTestsItsSearchFirst) {
  pc::Headless h;
  FormLibrary lib(h.m());
  auto m = transfer_window();
  Status st;
  ObjectName name;
  ObjectType type;
  CursorOffset offset;
  Position cell, at("0101");
  Digits<4> start, end, length;
  Colour colour = 0;

  std::vector<std::pair<const char*, std::function<void()>>> calls = {
      {"fdsetkey", [&] { lib.fdsetkey(st, KeyCode("009"), ExtFlag("n"), KeyValue("257")); }},
      {"fdclearkey", [&] { lib.fdclearkey(st); }},
      {"fdfindstart", [&] { lib.fdfindstart(st); }},
      {"fdfindsobj", [&] { lib.fdfindsobj(st); }},
      {"fdfindobject", [&] { lib.fdfindobject(st, at, m, cell, name, type, start, end, length, colour); }},
      {"fdtestposition", [&] { lib.fdtestposition(st, at, m, Position("0101"), name, offset, type); }},
      {"fdbutdown", [&] { lib.fdbutdown(st, at, m, ObjectName("#F4")); }},
      {"fdsetbou", [&] { lib.fdsetbou(st, Digits<4>("2480")); }},
  };
  for (auto& [entry, call] : calls) {
    st.set("xx");
    call();
    EXPECT_EQ(st, "01") << entry;
  }
  EXPECT_EQ(lib.state().boundary_cols, 80);
  EXPECT_FALSE(lib.state().current.valid);

  // The field search is tested before the started flag.
  lib.fdfindnext(st, at, m, name, type);
  EXPECT_EQ(st, "06");
  OptionFlags options("1000");
  lib.formdlg(st, options);
  lib.fdfindstart(st);
  lib.fdend(st);
  lib.fdfindnext(st, at, m, name, type);
  EXPECT_EQ(st, "01");
}

TEST_F(Lookup, SetKeyAddressesTheTableByCodeAndExtendedFlag) {
  struct Case {
    const char *code, *flag, *value;
    int index;
  } cases[] = {
      {"009", "n", "257", 9},          // Tab ends an entry with "002"
      {"059", "j", "265", 256 + 59},   // F1 ends with "010"
      {"059", "J", "999", 256 + 59},
      {"000", "n", "300", 256},        // Ctrl+Break
      {"000", "J", "301", 512},        // reached by no key
      {"300", "n", "002", 300},        // the same entry as extended scan code 44
      {"013", " ", "000", 13},
  };
  for (const Case& c : cases) {
    lib.fdsetkey(st, KeyCode(c.code), ExtFlag(c.flag), KeyValue(c.value));
    EXPECT_EQ(st, "00") << c.code << c.flag;
    EXPECT_EQ(lib.state().key_table[c.index], std::stoi(c.value)) << c.code << c.flag;
  }

  // The keys now end a key wait with their function codes.
  h.host.key(0x09, pc::scan::kTab);
  h.host.key(0x00, pc::scan::kF1);     // last set to 999
  h.host.key(0x0D, pc::scan::kEnter);  // Enter was made a typed character
  for (const char* expected : {"002", "744", "000"}) {
    KeyChar ch;
    EditCode edit;
    FunctionCode function;
    Position mouse;
    lib.fdgetkey(st, WaitLimit("0000"), ch, edit, function, mouse);
    EXPECT_EQ(st, "00");
    EXPECT_EQ(function.view(), expected);
    if (std::string_view(expected) == "000") {
      EXPECT_EQ(ch[0], '\r');
    }
  }

  // Beyond the table nothing changes.
  auto before = lib.state().key_table;
  lib.fdsetkey(st, KeyCode("999"), ExtFlag("J"), KeyValue("123"));
  lib.fdsetkey(st, KeyCode("513"), ExtFlag("n"), KeyValue("123"));
  EXPECT_EQ(st, "00");
  EXPECT_EQ(lib.state().key_table, before);
}

TEST_F(Lookup, ClearKeyDiscardsWaitingKeysAndKeepsTheTable) {
  lib.fdsetkey(st, KeyCode("009"), ExtFlag("n"), KeyValue("257"));
  auto table = lib.state().key_table;
  for (char c : std::string("abc")) h.m().keyboard().push(pc::Key{uint8_t(c), pc::scan_code_for(uint8_t(c)), 0});
  h.m().keyboard().push(pc::Key{0, pc::scan::kF1, 0});
  lib.fdclearkey(st);
  EXPECT_EQ(st, "00");
  EXPECT_FALSE(h.m().keyboard().has_key());
  EXPECT_EQ(lib.state().key_table, table);
  lib.fdclearkey(st);  // an empty buffer is fine
  EXPECT_EQ(st, "00");
}

TEST_F(Lookup, FindNextReportsValueObjectsInMaskOrderWithTheirColours) {
  auto m = transfer_window();
  lib.fdfindstart(st);
  ASSERT_EQ(st, "00");
  struct Expect {
    const char* name;
    char type;
    uint8_t colour;
  } expected[] = {
      {"F300", '1', 0x70}, {"F010", '1', 0x30}, {"F030", '2', 0x30}, {"F120", '3', 0x30},
      {"F200", '9', 0x30}, {"#F4", 'T', 0x70},  {"#F4", '1', 0x7F},
  };
  for (const Expect& e : expected) {
    Found f = next(m);
    EXPECT_EQ(f.status, "00") << e.name;
    EXPECT_EQ(f.name, e.name);
    EXPECT_EQ(f.type, e.type) << e.name;
    EXPECT_EQ(colour(), e.colour) << e.name;
  }
  Found end = next(m);
  EXPECT_EQ(end.status, "05");
  EXPECT_EQ(end.name, "");
  EXPECT_EQ(end.type, ' ');
  EXPECT_EQ(value(m), "status 07");  // no current object after the end
  EXPECT_EQ(next(m).status, "06");

  // A new start begins again at the first record.
  lib.fdfindstart(st);
  EXPECT_EQ(next(m).name, "F300");
}

TEST_F(Lookup, FoundObjectIsCurrentAndRedrawsInItsMaskColour) {
  auto m = transfer_window();
  Position at = kAt;
  lib.fdshowform(st, at, m);
  ASSERT_EQ(st, "00");
  Colour yellow = 0x1E;
  lib.fdsetcolor(st, yellow);
  lib.fdfindstart(st);
  next(m);  // F300
  ASSERT_EQ(next(m).name, "F010");
  EXPECT_EQ(value(m), "abc");

  // Mask row 5, column 10 at window 0305: screen row 7, column 14.
  lib.fdsetcolor(st, yellow);
  lib.fdfindstart(st);
  next(m);
  next(m);
  lib.fdshowfield(st, m);
  EXPECT_EQ(st, "00");
  EXPECT_EQ(h.attr_at(6, 13), 0x30);
  EXPECT_EQ(h.char_at(6, 13), 'a');
}

TEST_F(Lookup, FindObjectReportsEveryRecordWithItsPositions) {
  auto m = transfer_window();
  lib.fdfindstart(st);
  ASSERT_EQ(next(m).name, "F300");  // the field search goes on untouched afterwards
  Colour mine = 0x12;
  lib.fdsetcolor(st, mine);

  struct Expect {
    const char *start, *end;
    char type;
    const char *cell, *name, *length;
    int colour;  // -1: not reported
  } expected[] = {
      {"0013", "0014", 'F', "", "", "", 0x70},
      {"0015", "0028", 'B', "0102", "", "0050", -1},  // the box's own row and column
      {"0029", "0037", '0', "0408", "Titel", "0005", -1},
      {"0038", "0048", '1', "0444", "F300", "0002", -1},
      {"0049", "0050", 'F', "", "", "", 0x30},
      {"0051", "0069", '1', "0714", "F010", "0010", -1},
      {"0070", "0081", '2', "0814", "F030", "0002", -1},
      {"0082", "0102", '3', "0914", "F120", "0009", -1},  // without its group separator
      {"0103", "0112", '9', "1014", "F200", "0003", -1},
      {"0113", "0114", 'F', "", "", "", 0x70},
      {"0115", "0135", 'T', "1034", "#F4", "0012", -1},
      {"0136", "0137", 'F', "", "", "", 0x7F},
      {"0138", "0147", '1', "1135", "#F4", "0002", -1},
  };
  lib.fdfindsobj(st);
  ASSERT_EQ(st, "00");
  for (const Expect& e : expected) {
    Position cell("9999");
    ObjectName name("x");
    ObjectType type;
    Digits<4> start, end, length("9999");
    Colour c = 0xEE;
    lib.fdfindobject(st, kAt, m, cell, name, type, start, end, length, c);
    ASSERT_EQ(st, "00") << e.start;
    EXPECT_EQ(start.view(), e.start);
    EXPECT_EQ(end.view(), e.end) << e.start;
    EXPECT_EQ(type[0], e.type) << e.start;
    EXPECT_EQ(name.trimmed(), e.name) << e.start;
    // Outputs a kind does not report keep their contents.
    EXPECT_EQ(cell.view(), *e.cell ? e.cell : "9999") << e.start;
    EXPECT_EQ(length.view(), *e.length ? e.length : "9999") << e.start;
    EXPECT_EQ(c, e.colour < 0 ? 0xEE : e.colour) << e.start;
  }
  Position cell;
  ObjectName name;
  ObjectType type;
  Digits<4> start, end, length;
  Colour c = 0;
  lib.fdfindobject(st, kAt, m, cell, name, type, start, end, length, c);
  EXPECT_EQ(st, "05");
  EXPECT_EQ(start.view(), "0148");
  EXPECT_EQ(type[0], ' ');
  lib.fdfindobject(st, kAt, m, cell, name, type, start, end, length, c);
  EXPECT_EQ(st, "06");

  EXPECT_EQ(colour(), 0x12);
  EXPECT_EQ(next(m).name, "F010");
}

TEST_F(Lookup, BadRecordsAnswer02AndTheSearchesNeverReadPastTheBuffer) {
  Bytes b;
  b.header(10, 40, 0x46, 0x70).field(2, 2, "F010", "abc").raw("X").end();
  auto m = b.padded();

  lib.fdfindstart(st);
  EXPECT_EQ(next(m, Position("0101")).name, "F010");
  for (int i = 0; i < 2; ++i) {  // the field search stays on the bad record
    Found f = next(m, Position("0101"));
    EXPECT_EQ(f.status, "02");
    EXPECT_EQ(f.type, 'X');
  }
  EXPECT_EQ(value(m), "abc");  // the object found before stays current

  Position cell;
  ObjectName name;
  ObjectType type;
  Digits<4> start, end, length;
  Colour c = 0;
  lib.fdfindsobj(st);
  lib.fdfindobject(st, kAt, m, cell, name, type, start, end, length, c);
  EXPECT_EQ(st, "00");
  lib.fdfindobject(st, kAt, m, cell, name, type, start, end, length, c);
  EXPECT_EQ(st, "02");
  EXPECT_EQ(type[0], 'X');
  lib.fdfindobject(st, kAt, m, cell, name, type, start, end, length, c);
  EXPECT_EQ(st, "06");  // the object search has ended

  CursorOffset offset;
  EXPECT_EQ(test_position(m, "0505", offset, Position("0101")).status, "02");
  lib.fdbutdown(st, Position("0101"), m, ObjectName("#F4"));
  EXPECT_EQ(st, "02");

  // A buffer that stops inside a record and has no end marker.
  std::vector<uint8_t> cut = transfer_window();
  cut.resize(60);  // inside field F010
  lib.fdfindstart(st);
  EXPECT_EQ(next(cut).name, "F300");
  EXPECT_EQ(next(cut).status, "02");
  lib.fdfindsobj(st);
  for (int i = 0; i < 20 && st != "02"; ++i) lib.fdfindobject(st, kAt, cut, cell, name, type, start, end, length, c);
  EXPECT_EQ(st, "02");
  EXPECT_EQ(start.view(), "0051");
  EXPECT_EQ(test_position(cut, "1114", offset).status, "02");
  lib.fdbutdown(st, kAt, cut, ObjectName("#F4"));
  EXPECT_EQ(st, "02");
  std::vector<uint8_t> stub(5, 10);  // shorter than a header
  EXPECT_EQ(test_position(stub, "0101", offset, Position("0101")).status, "02");
  lib.fdfindstart(st);
  EXPECT_EQ(next(stub).status, "02");
}

TEST_F(Lookup, TestPositionFindsTheObjectUnderACell) {
  auto m = transfer_window();
  struct Case {
    const char* cell;
    const char* status;
    const char* name;
    char type;
    const char* offset;  // "--": left as it was
  } cases[] = {
      // Button "#F4": screen rows 10 to 12, columns 34 to 47; its frame counts.
      {"1034", "00", "#F4", 'T', "00"},
      {"1247", "00", "#F4", 'T', "13"},
      {"1136", "00", "#F4", 'T', "02"},  // the button comes before the field on its label
      {"1048", "05", "", ' ', "--"},
      // Text field F010 at row 7, columns 14 to 23.
      {"0716", "00", "F010", '1', "02"},
      {"0723", "00", "F010", '1', "09"},
      {"0724", "05", "", ' ', "--"},
      // Grouped amount F120 at row 9: 9 content cells hit, the 10th displayed cell does not.
      {"0914", "00", "F120", '3', "--"},
      {"0922", "00", "F120", '3', "--"},
      {"0923", "05", "", ' ', "--"},
      // Check box: three cells.
      {"1016", "00", "F200", '9', "--"},
      {"1017", "05", "", ' ', "--"},
      // Texts and boxes are no objects.
      {"0408", "05", "", ' ', "--"},
      // Outside the window (rows 3 to 12, columns 5 to 64).
      {"0204", "12", "", ' ', "--"},
      {"1305", "12", "", ' ', "--"},
      {"0365", "12", "", ' ', "--"},
  };
  for (const Case& c : cases) {
    CursorOffset offset("77");
    Found f = test_position(m, c.cell, offset);
    EXPECT_EQ(f.status, c.status) << c.cell;
    EXPECT_EQ(f.name, c.name) << c.cell;
    EXPECT_EQ(f.type, c.type) << c.cell;
    EXPECT_EQ(offset.view(), std::string_view(c.offset) == "--" ? "77" : c.offset) << c.cell;
  }

  // A window that does not fit is reported without a correction.
  CursorOffset offset;
  Position misplaced("2070");
  EXPECT_EQ(test_position(m, "2071", offset, misplaced).status, "04");
  EXPECT_EQ(misplaced.view(), "2070");
}

TEST_F(Lookup, TestPositionHitBecomesCurrentAndTheNextFieldSearchResult) {
  auto m = transfer_window();
  CursorOffset offset;
  ASSERT_EQ(test_position(m, "0815", offset).name, "F030");
  EXPECT_EQ(colour(), 0x30);  // the colour records before the hit are applied
  EXPECT_EQ(value(m), "+000000000000000000");
  Found f = next(m);  // no fdfindstart: the hit test started the search
  EXPECT_EQ(f.status, "00");
  EXPECT_EQ(f.name, "F030");
  EXPECT_EQ(next(m).name, "F120");

  // A miss ends the search and leaves no current object.
  EXPECT_EQ(test_position(m, "1060", offset).status, "05");
  EXPECT_EQ(value(m), "status 07");
  EXPECT_EQ(next(m).status, "06");
}

TEST_F(Lookup, ButDownDrawsTheNamedButtonSunken) {
  auto m = transfer_window();
  Position at = kAt;
  lib.fdshowform(st, at, m);
  ASSERT_EQ(st, "00");
  // Raised: top row light (0x7F), bottom row dark (0x78).
  EXPECT_EQ(h.attr_at(9, 35), 0x7F);
  EXPECT_EQ(h.attr_at(11, 35), 0x78);

  Colour other = 0x1E;
  lib.fdsetcolor(st, other);
  lib.fdbutdown(st, kAt, m, ObjectName("#F4"));
  EXPECT_EQ(st, "00");
  EXPECT_EQ(h.region(9, 33, 3, 14, true),
            "┌────────────┐\n"
            "│F4 : Drucken│\n"
            "└────────────┘\n"
            "78 78 78 78 78 78 78 78 78 78 78 78 78 7F\n"
            "78 70 70 70 70 70 70 70 70 70 70 70 70 7F\n"
            "78 7F 7F 7F 7F 7F 7F 7F 7F 7F 7F 7F 7F 7F\n");
  EXPECT_EQ(value(m), "F4 : Drucken");  // the button is the current object
  EXPECT_EQ(next(m).type, 'T');         // and the field search stands on it

  // An unknown name draws nothing and ends the search.
  std::string screen = h.screen_text();
  lib.fdbutdown(st, kAt, m, ObjectName("#F9"));
  EXPECT_EQ(st, "05");
  EXPECT_EQ(h.screen_text(), screen);
  EXPECT_EQ(value(m), "status 07");
  EXPECT_EQ(next(m).status, "06");
  // Names are compared in full: a text field of the same name is no button.
  lib.fdbutdown(st, kAt, m, ObjectName("F010"));
  EXPECT_EQ(st, "05");
}

TEST_F(Lookup, PressedDoubleFrameStaysDoubleAndRedrawingRaisesIt) {
  Bytes b;
  b.header(6, 20, 0x46, 0x70, kBlank).colour(0x30).button(2, 3, "#OK", "OK", 0x01).end();
  auto m = b.padded();
  Position at("0101");
  lib.fdshowform(st, at, m);
  ASSERT_EQ(st, "00");
  const std::string raised = h.region(1, 2, 3, 4, true);
  EXPECT_EQ(raised,
            "╔══╗\n"
            "║OK║\n"
            "╚══╝\n"
            "3B 3B 3B 30\n"
            "3B 30 30 30\n"
            "3B 30 30 30\n");

  lib.fdbutdown(st, at, m, ObjectName("#OK"));
  EXPECT_EQ(st, "00");
  EXPECT_EQ(h.region(1, 2, 3, 4, true),
            "╔══╗\n"
            "║OK║\n"
            "╚══╝\n"
            "30 30 30 3B\n"
            "30 30 30 3B\n"
            "30 3B 3B 3B\n");

  lib.fdshowfield(st, m);  // the pressed look lasts until the button is drawn again
  EXPECT_EQ(st, "00");
  EXPECT_EQ(h.region(1, 2, 3, 4, true), raised);
}

TEST_F(Lookup, SetBoundaryLimitsWhereWindowsFit) {
  Bytes b;
  b.header(25, 80, 0x46, 0x70).field(25, 1, "F010", "abc").end();
  auto full = b.padded();
  Position at("0101");

  lib.fdsetbou(st, Digits<4>("2480"));
  EXPECT_EQ(st, "00");
  lib.fdsetbou(st, Digits<4>("2581"));
  EXPECT_EQ(st, "03");  // and the boundary stays at 24 rows
  lib.fdshowform(st, at, full);
  EXPECT_EQ(st, "04");
  at.set(1, 1);
  CursorOffset offset;
  EXPECT_EQ(test_position(full, "2501", offset, at).status, "04");

  lib.fdsetbou(st, Digits<4>("2580"));
  EXPECT_EQ(st, "00");
  lib.fdshowform(st, at, full);
  EXPECT_EQ(st, "00");
  EXPECT_EQ(test_position(full, "2502", offset, at).name, "F010");
}

// --- The exit entry -------------------------------------------------------

class ExitEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    h.m().console_write("vorher");
    OptionFlags options("1000");
    lib->formdlg(st, options);
    ASSERT_EQ(st, "00");
    Bytes b;
    b.header(25, 80, 0x46, 0x1F, kBlank).end();
    auto blank = b.padded();
    Position top("0101");
    lib->fdshowform(st, top, blank);
    ASSERT_EQ(h.row_text(0).substr(0, 6), "      ");
  }
  bool started() {
    lib->fdfindstart(st);
    return st == "00";
  }

  pc::Headless h;
  std::unique_ptr<FormLibrary> lib = std::make_unique<FormLibrary>(h.m());
  Status st;
};

TEST_F(ExitEntry, RunsAtProgramEndPausesAndRestoresTheScreen) {
  install_exit_entry(*lib);
  install_exit_entry(*lib);  // once is enough
  uint64_t t0 = h.host.ticks();
  EXPECT_THROW(h.m().end_program(0), pc::ProgramEnd);
  EXPECT_GE(h.host.ticks() - t0, 200u);
  EXPECT_LT(h.host.ticks() - t0, 400u);
  EXPECT_EQ(h.row_text(0).substr(0, 6), "vorher");
  EXPECT_TRUE(h.m().display().blink());
  EXPECT_FALSE(started());
}

TEST_F(ExitEntry, RemovedOrOutlivedRegistrationDoesNothing) {
  install_exit_entry(*lib);
  remove_exit_entry(*lib);
  uint64_t t0 = h.host.ticks();
  h.m().run_exit_hooks();
  EXPECT_EQ(h.host.ticks(), t0);
  EXPECT_TRUE(started());

  // Installed again after a removal, it runs again.
  install_exit_entry(*lib);
  h.m().run_exit_hooks();
  EXPECT_GE(h.host.ticks() - t0, 200u);
  EXPECT_FALSE(started());

  // A run uses the registration up: the library started again registers anew.
  OptionFlags options("1000");
  lib->formdlg(st, options);
  install_exit_entry(*lib);
  uint64_t t1 = h.host.ticks();
  h.m().run_exit_hooks();
  EXPECT_GE(h.host.ticks() - t1, 200u);
  EXPECT_FALSE(started());

  // A library that is gone is not called.
  install_exit_entry(*lib);
  lib.reset();
  uint64_t t2 = h.host.ticks();
  h.m().run_exit_hooks();
  EXPECT_EQ(h.host.ticks(), t2);
}

TEST_F(ExitEntry, PausesTwoSecondsEvenWhenNeverStarted) {
  FormLibrary fresh(h.m());
  uint64_t t0 = h.host.ticks();
  fresh.fdexp();
  EXPECT_GE(h.host.ticks() - t0, 200u);
  EXPECT_LT(h.host.ticks() - t0, 210u);
  EXPECT_TRUE(started());  // the other library is not touched

  // Across midnight the pause is still two seconds.
  const uint32_t to_midnight = 8640000 - h.m().time_of_day().in_hundredths();
  h.m().wait(h.host.ticks() + to_midnight - 50);
  ASSERT_EQ(h.m().time_of_day().in_hundredths(), 8640000u - 50);
  t0 = h.host.ticks();
  for (int i = 0; i < 3; ++i) {  // keys typed meanwhile end single waits, not the pause
    h.host.pause(60);
    h.host.key('a', pc::scan_code_for('a'));
  }
  fresh.fdexp();
  EXPECT_GE(h.host.ticks() - t0, 200u);
  EXPECT_LT(h.host.ticks() - t0, 210u);
}

}  // namespace
}  // namespace fd
