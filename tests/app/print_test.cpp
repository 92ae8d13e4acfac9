/*
 * Prints transfers with F4 on the headless program and checks the printer bytes, the message line
 * and the screen afterwards. The tests choose the target before run(): the rig's memory printer, a
 * sink that fails on demand, or a real file, pipe or FIFO made from a setting. The last four
 * characters of BANKNAME.DAT steer the print, two letters for date and amount and two for the
 * number of copies. Failures are followed to the end: what the user is told, whether the typed
 * transfer survives, and what is left of an older print file. A few tests call the formatting
 * functions directly, without a screen.
 */
#include <sys/resource.h>

#include <cerrno>

#include "app/print_form.h"
#include "app/ueber.h"
#include "tests/app/rig.h"
#include "tests/support/stuck_fifo.h"

namespace app::test {
namespace {

// Read in binary so that every line end counts. A file that cannot be opened gives an empty
// string, and the comparison then fails.
std::string reference(std::string_view name) {
  std::ifstream in(std::string(APP_TEST_DATA) + "/" + std::string(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The transfer of the reference streams, typed on the transfer screen.
void type_transfer(Program& p) {
  // Expects the cursor in the payee name, where the transfer screen starts, and leaves it in the
  // amount without a closing Enter.
  p.type("Hans Meier");
  p.enter();
  p.type("123456");
  p.enter();
  p.type("50010517");  // fills the field: the entry moves on by itself
  p.type("Sparkasse Musterstadt");
  p.enter();
  p.type("Rechnung 4711");
  p.enter();
  p.type("Kunde 42");
  p.enter();
  p.type("1234,56");
}

// The callers append the four steering characters: "JJ" prints date and amount, "NN" neither, and
// then come two characters for the copies.
constexpr std::string_view kOriginator = "Erika Mustermann                                    9876543210";

TEST(Printing, OneFormWithDateAndAmountIsTheReferenceStream) {
  Program p;
  p.write("BANKNAME.DAT", std::string(kOriginator) + "JJ01\r\n");
  p.start();
  type_transfer(p);
  p.fkey(4);  // right after typing: the amount is part of the form
  EXPECT_EQ(p.run(), std::nullopt);
  EXPECT_EQ(p.printed(), reference("one_form.prn"));
  // Printing leaves the transfer and the current field as they were.
  EXPECT_EQ(p.trimmed(13, 22, 52), "Hans Meier");
  // Right-aligned in ten cells, with a dot for the thousands.
  EXPECT_EQ(p.text(20, 22, 10), "  1.234,56");
  EXPECT_EQ(p.h.screen_text().find("D R U C K"), std::string::npos) << "no window is left over";
}

TEST(Printing, WithoutDateAndAmountTheOtherLinesKeepTheirPlaces) {
  Program p;
  p.write("BANKNAME.DAT", std::string(kOriginator) + "NN01\r\n");
  p.start();
  type_transfer(p);
  p.fkey(4);
  EXPECT_EQ(p.run(), std::nullopt);
  EXPECT_EQ(p.printed(), reference("one_form_no_date_no_amount.prn"));
}

TEST(Printing, EveryCopyIsAWholeFormAndThePaperEndsOnTheNextForm) {
  // Both "00" and blanks count as one copy.
  for (const auto& [copies, forms] : {std::pair{"03", 3}, {"00", 1}, {"  ", 1}, {"99", 99}}) {
    SCOPED_TRACE(copies);
    Program p;
    p.write("BANKNAME.DAT", std::string(kOriginator) + "JJ" + copies + "\r\n");
    p.start();
    p.type("Hans Meier");
    p.fkey(4);
    EXPECT_EQ(p.run(), std::nullopt);
    const std::string& out = p.printed();
    // A form is 25 lines long, so 3 copies give 75 line feeds and 99 give 2475.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 25 * forms);
    // The first share of the output is repeated and must rebuild the whole. If the length does not
    // divide evenly, the rebuilt text is too short and the comparison fails as well.
    const std::string one = out.substr(0, out.size() / static_cast<std::size_t>(forms));
    std::string all;
    for (int i = 0; i < forms; ++i) all += one;
    EXPECT_EQ(out, all);
  }
}

TEST(Printing, AmountInNineCharacters) {
  struct Case {
    const char *digits, *text;
  } cases[] = {{"00000000", "*****0,00"}, {"00010000", "***100,00"}, {"12345678", "123456,78"},
               {"00000005", "*****0,05"}, {"10000000", "100000,00"}};
  // The last two of the eight digits are the cents, and asterisks fill the front up to nine
  // characters: "00010000" is 100,00, six characters, so three asterisks. Six integer digits leave
  // no room for one.
  for (const Case& c : cases) EXPECT_EQ(amount_text(Digits<8>(c.digits)), c.text) << c.digits;
}

TEST(Printing, TheCenturyFollowsTheTwoDigitYear) {
  struct Case {
    const char *year, *text;
  } cases[] = {{"26", "05.01.2026"}, {"00", "05.01.2000"}, {"79", "05.01.2079"}, {"80", "05.01.1980"},
               {"99", "05.01.1999"}};
  // Years 80 to 99 belong to 19xx and 00 to 79 to 20xx; 79 and 80 test both sides of the border.
  for (const Case& c : cases) EXPECT_EQ(date_text(Digits<2>("05"), Digits<2>("01"), Digits<2>(c.year)), c.text);
}

TEST(Printing, NumericValuesAreCutNotRounded) {
  // A value item: sign and 18 integer digits, then the decimals.
  const fd::ValueItem item("+0000000000012345679999999999999999");
  // The integer part is 1234567 and the decimals are all nines. Six digits keep the low end,
  // 234567, and drop the leading 1; rounding would have given 234568.
  EXPECT_EQ(integer_part(item, 6), 234567);
  EXPECT_EQ(integer_part(item, 2), 67);
  EXPECT_EQ(decimal_part(item, 2), "99");
  // The 7 lands in the last of the 18 integer digits and the "5" right behind it as the first
  // decimal.
  EXPECT_EQ(number_item(7, "5").view().substr(0, 34), "+000000000000000007500000000000000");
}

TEST(Printing, NotReadyDialogTabTriesAgainEscGivesUpWithoutOutput) {
  {
    Program p;
    p.h.set_printer_status(0x18);
    p.start();
    p.type("Meier");
    p.fkey(4);
    // If this ended the program, run() would return 0 instead of nullopt.
    p.alt('X');  // does nothing here
    p.enter();
    p.esc();
    p.type("Z");
    EXPECT_EQ(p.run(), std::nullopt);
    EXPECT_EQ(p.printed(), "");
    EXPECT_EQ(p.trimmed(13, 22, 52), "ZMeier") << "back in the same field, the text intact";
  }
  {
    Program p;
    // The status stays as set for the whole script, so the second try meets the same printer.
    p.h.set_printer_status(0x18);
    p.start();
    p.fkey(4);
    p.tab();  // still not ready: the dialog stays
    EXPECT_EQ(p.run(), std::nullopt);
    EXPECT_NE(p.h.screen_text().find("D R U C K F E H L E R"), std::string::npos);
    EXPECT_EQ(p.printed(), "");
  }
}

// A printer whose open or writes fail while the test says so.
class FlakyPrinter : public pc::PrinterSink {
 public:
  // Shares the rig's output string, so that printed() also shows what went through this sink.
  explicit FlakyPrinter(std::shared_ptr<std::string> out) : out_(std::move(out)) {}
  // Every call counts down. Starting from 2, the calls give false, false, true, and true from then
  // on.
  bool open() override { return opens_left_-- <= 0; }
  bool write(std::string_view bytes) override {
    if (fail_writes_) {
      // The reason shown in the message line comes from errno, so it has to be set before
      // returning.
      errno = ENOSPC;
      return false;
    }
    out_->append(bytes);
    return true;
  }
  bool close() override { return true; }
  // Reports ready, so that a failure can come only from open or write.
  uint8_t status() override { return pc::printer_status::kReady; }
  int opens_left_ = 0;
  bool fail_writes_ = false;

 private:
  std::shared_ptr<std::string> out_;
};

TEST(Printing, ATargetThatCannotBeOpenedIsTriedAgainWithTab) {
  Program p;
  auto sink = std::make_unique<FlakyPrinter>(p.h.printed);
  // Set before the next line hands the sink to the machine; afterwards this pointer is empty.
  sink->opens_left_ = 2;  // the first two opens fail
  p.h.m().set_printer_sink(std::move(sink));
  p.start();
  p.type("Meier");
  p.fkey(4);
  p.tab();
  EXPECT_EQ(p.run(), std::nullopt);
  EXPECT_NE(p.printed().find("Meier"), std::string::npos);
  EXPECT_EQ(p.h.screen_text().find("D R U C K F E H L E R"), std::string::npos);
}

TEST(Printing, AFailingWriteAbandonsThePrintWithAMessageAndKeepsTheTransfer) {
  Program p;
  auto sink = std::make_unique<FlakyPrinter>(p.h.printed);
  sink->fail_writes_ = true;
  p.h.m().set_printer_sink(std::move(sink));
  p.start();
  p.type("Meier");
  p.fkey(4);
  EXPECT_EQ(p.run(), std::nullopt);
  EXPECT_EQ(p.message_line(), "Druck abgebrochen (LPT1): kein Platz mehr auf dem Datenträger");
  EXPECT_EQ(p.trimmed(13, 22, 52), "Meier");
}

// LPT1 as the setting names it, instead of the test's memory printer.
void print_to(Program& p, const std::string& setting) { p.h.m().set_printer_sink(pc::make_printer_sink(setting, p.h.dir)); }

// CP437 has one byte for each screen cell, while UTF-8 needs two for an umlaut, so the length of
// the UTF-8 string would be too large.
std::size_t columns(const std::string& utf8) { return pc::cp437_from_utf8(utf8).size(); }

TEST(Printing, AfterAPrintTheMessageLineSaysHowManyFormsWentWhere) {
  struct Case {
    const char* copies;
    std::string setting;  // empty: the memory printer
    std::string said;
  } cases[] = {
      {"01", "", "1 Formular an LPT1 gedruckt."},
      {"03", "", "3 Formulare an LPT1 gedruckt."},
      {"02", "|cat > /dev/null", "2 Formulare an |cat > /dev/null gedruckt."},
      {"01", "druck.txt", "1 Formular an druck.txt gedruckt."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    Program p;
    p.write("BANKNAME.DAT", std::string(kOriginator) + "JJ" + c.copies + "\r\n");
    if (!c.setting.empty()) print_to(p, c.setting);
    p.start();
    p.type("Meier");
    p.fkey(4);
    EXPECT_EQ(p.run(), std::nullopt);
    EXPECT_EQ(p.message_line(), c.said);
  }
  // Unset, LPT1.PRN in the data directory, named so that its own name stays in view.
  Program p;
  print_to(p, "");
  p.start();
  p.fkey(4);
  EXPECT_EQ(p.run(), std::nullopt);
  EXPECT_NE(p.file("LPT1.PRN"), "");
  // The directory is a temporary one, so only the beginning and the end of the message can be
  // compared.
  const std::string said = p.message_line();
  EXPECT_EQ(said.rfind("1 Formular an ", 0), 0u) << said;
  EXPECT_TRUE(said.ends_with("/LPT1.PRN gedruckt.")) << said;
  EXPECT_LE(columns(said), 80u);
}

TEST(Printing, TheMessageAfterAPrintWaitsForNoKey) {
  Program p;
  p.start();
  p.type("Meier");
  p.fkey(4);
  // A message that waited for a key would swallow this letter; instead it arrives in the payee
  // name and the message stays.
  p.type("Z");
  EXPECT_EQ(p.run(), std::nullopt);
  EXPECT_EQ(p.message_line(), "1 Formular an LPT1 gedruckt.");
  EXPECT_EQ(p.trimmed(13, 22, 52), "ZMeier");
}

TEST(Printing, TheNotReadyDialogsMessageLineNamesTheTargetItTried) {
  struct Case {
    std::string setting;  // empty: the memory printer, with the status below
    uint8_t status;
    std::string said;
  } cases[] = {
      {"/dev/ueber-kein-drucker", 0, "Drucker nicht bereit: /dev/ueber-kein-drucker (nicht vorhanden)"},
      {"", 0x30, "Drucker nicht bereit: LPT1 (kein Papier)"},
      {"", 0x80, "Drucker nicht bereit: LPT1 (nicht angewählt)"},
  };
  for (const Case& c : cases) {
    // Each target is tried twice, once leaving the dialog open and once closing it with Esc, since
    // the message must vanish together with the dialog.
    for (bool give_up : {false, true}) {
      SCOPED_TRACE(c.said + (give_up ? ", then Esc" : ""));
      Program p;
      if (c.setting.empty()) {
        p.h.set_printer_status(c.status);
      } else {
        print_to(p, c.setting);
      }
      p.start();
      p.fkey(4);
      p.tab();  // tried again: still not ready, still said
      if (give_up) p.esc();
      EXPECT_EQ(p.run(), std::nullopt);
      if (give_up) {
        EXPECT_EQ(p.message_line().find("Drucker"), std::string::npos) << "given up, nothing is left to say";
        EXPECT_EQ(p.h.screen_text().find("D R U C K F E H L E R"), std::string::npos);
      } else {
        EXPECT_NE(p.h.screen_text().find("D R U C K F E H L E R"), std::string::npos);
        EXPECT_EQ(p.message_line(), c.said);
      }
    }
  }
}

TEST(Printing, APrinterThatTakesNothingSaysHowToGiveUpAndKeepsReadingKeys) {
  Program p;
  // The FIFO lies in p's directory; declared after p, it is destroyed before p.
  testing_support::StuckFifo fifo(p.path("fifo"));
  print_to(p, fifo.path.string());
  p.h.host.set_idle_limit(100);  // the script ends while the print waits
  p.start();
  p.fkey(4);
  EXPECT_EQ(p.run(), std::nullopt);
  EXPECT_TRUE(p.message_line().ends_with("/fifo nimmt keine Daten an: Esc bricht den Druck ab.")) << p.message_line();
  EXPECT_LE(columns(p.message_line()), 80u);
  EXPECT_NE(p.h.screen_text().find("D R U C K  -  M A N A G E R"), std::string::npos);
}

TEST(Printing, EscOrCtrlBreakGiveUpAPrintThePrinterDoesNotTake) {
  // The second key is Ctrl+Break: no character and no scan code, just the Ctrl state.
  const pc::Key give_up[] = {{27, pc::scan::kEsc, 0}, {0, 0, pc::shift::kCtrl}};
  for (const pc::Key& k : give_up) {
    SCOPED_TRACE(static_cast<int>(k.scan));
    Program p;
    testing_support::StuckFifo fifo(p.path("fifo"));
    print_to(p, fifo.path.string());
    p.start();
    p.type("Meier");
    p.fkey(4);
    p.h.host.pause(20);
    p.type("x");  // read, and dropped: nothing takes keys while the print waits
    p.h.host.key(k);
    EXPECT_EQ(p.run(), std::nullopt);
    EXPECT_TRUE(p.message_line().ends_with("/fifo): nimmt keine Daten an")) << p.message_line();
    EXPECT_LE(columns(p.message_line()), 80u);
    EXPECT_EQ(p.h.screen_text().find("D R U C K  -  M A N A G E R"), std::string::npos);
    // No "x" in the name: the key typed during the wait did not reach the field later.
    EXPECT_EQ(p.trimmed(13, 22, 52), "Meier");
  }
}

TEST(Printing, APrintThatFailsPartWayLeavesThePrintFileAsItWas) {
  // A disk that fills up as the file size limit makes it; 99 forms overflow it.
  Program p;
  // Half the limit set below, so the old file itself fits and only the new print runs into it.
  const std::string before(10000, 'v');
  p.write("LPT1.PRN", before);
  p.write("BANKNAME.DAT", std::string(kOriginator) + "JJ99\r\n");
  print_to(p, "");
  p.start();
  p.type("Meier");
  p.fkey(4);
  struct rlimit saved {};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  struct rlimit small = saved;
  // Only the soft limit is lowered. The hard limit stays, which allows the old value to be
  // restored without privileges.
  small.rlim_cur = 20000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The limit holds for the whole process, so the result is kept and the limit restored before
  // anything is checked.
  const std::optional<int> ended = p.run();
  ::setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(ended, std::nullopt);
  EXPECT_EQ(p.file("LPT1.PRN"), before);
  // This is the text for EFBIG. Passing the limit also raises SIGXFSZ, which by default ends the
  // process, so the error can be reported only while that signal is ignored or handled.
  EXPECT_TRUE(p.message_line().ends_with("/LPT1.PRN): Datei zu groß")) << p.message_line();
}

}  // namespace
}  // namespace app::test
