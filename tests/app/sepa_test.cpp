// The SEPA form beside the national one: the switch and its setting, the
// checks as typed and before printing, the payees' IBANs in BANKIBAN.DAT,
// the bank looked up from a German IBAN, and the printed form.
#include <algorithm>

#include "app/sepa_fields.h"
#include "app/sepa_print.h"
#include "bank/iban_file.h"
#include "app/form_pages.h"
#include "tests/app/pdf_check.h"
#include "tests/app/rig.h"
#include "tests/support/bank_code_records.h"

namespace app::test {
namespace {

std::string reference(std::string_view name) {
  std::ifstream in(std::string(APP_TEST_DATA) + "/" + std::string(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string padded(std::string_view s, std::size_t n) {
  std::string r(s);
  r.resize(n, ' ');
  return r;
}

// The originator of the reference form, with its IBAN.
void write_originator(Program& p) {
  p.write("BANKNAME.DAT", padded("Erika Mustermann, Berlin", 62) + "JJ01\r\n");
  p.write("BANKIBAN.DAT", "00BDE89370400440532013000\r\n");
}

// A payee of the national form with account number and bank code; the other
// 49 places blank and out of order, so that any rewrite of the file shows.
std::string national_payees() {
  std::string file = "01Miete     Hans Meier" + std::string(42, ' ') + "0532013018" + "10090044Berliner Bank\r\n";
  for (int k = 49; k >= 2; --k) file += two_digits(k) + "\r\n";
  return file + "50\r\n";
}

// The SEPA form chosen in UEBER.INI, with a bank code file that names the
// banks of the tests' IBANs before any data of the system's could.
void sepa_settings(Program& p) {
  using bank::testing::bank_code_record;
  p.write("blz.txt", bank_code_record("37040044", '1', "Commerzbank", "K\xf6ln", "Commerzbank K\xf6ln", "COBADEFFXXX") +
                         "\r\n" +
                         bank_code_record("10090044", '1', "Berliner Volksbank", "Berlin", "Berliner Volksbank",
                                          "BEVODEBBXXX") +
                         "\r\n");
  p.write("UEBER.INI", "form=sepa\r\nbank_code_file=blz.txt\r\n");
}

bool on_sepa_screen(const Program& p) { return p.trimmed(2, 4, 16) == "SEPA-Überweisung"; }

void backspace(Program& p, int n = 1) {
  for (int i = 0; i < n; ++i) p.key(8, pc::scan::kBackspace);
}

TEST(SepaForm, F3SwitchesAndTheChoiceIsKeptUnlessUeberFormSaysOtherwise) {
  {
    Program p;
    p.start();
    p.fkey(3);
    EXPECT_EQ(p.run(), std::nullopt);
    EXPECT_TRUE(on_sepa_screen(p));
    EXPECT_NE(p.file("UEBER.INI").find("form=sepa\r\n"), std::string::npos);
    EXPECT_EQ(p.file("BANKIBAN.DAT").substr(0, 4), "00\r\n") << "made when the SEPA form is first used";
  }
  struct Case {
    std::string_view ini, env;
    bool sepa;
  };
  for (const Case& c : {Case{"form=sepa\r\n", "", true}, Case{"form=sepa\r\n", "UEBER_FORM=original", false},
                        Case{"", "UEBER_FORM=sepa", true}, Case{"form=original\r\n", "UEBER_FORM=bogus", false}}) {
    SCOPED_TRACE(std::string(c.ini) + std::string(c.env));
    Program p(c.env.empty() ? std::vector<std::string>{} : std::vector<std::string>{std::string(c.env)});
    if (!c.ini.empty()) p.write("UEBER.INI", c.ini);
    p.start();
    EXPECT_EQ(p.run(), std::nullopt);
    EXPECT_EQ(on_sepa_screen(p), c.sepa);
    EXPECT_EQ(p.trimmed(20, 33, 3) == "DM", !c.sepa);
    // The national form leaves the directory as the original program does.
    EXPECT_EQ(std::filesystem::exists(p.path("BANKIBAN.DAT")), c.sepa);
  }
}

TEST(SepaForm, CharactersTheFormDoesNotTakeRingTheBellAndTheIbanIsCheckedAtEveryKey) {
  auto typed = [](Program& p) {
    sepa_settings(p);
    p.start();
    p.type("Hans#Meier");  // '#' is no SEPA character
    p.enter();
    p.type("de89 37040044053201300");
    p.type("1");
  };
  Program p;
  typed(p);
  EXPECT_EQ(p.run(), std::nullopt);
  EXPECT_EQ(p.trimmed(13, 22, 27), "HansMeier");
  EXPECT_EQ(p.h.m().beeps(), 1u);
  EXPECT_EQ(p.trimmed(14, 22, 42), "DE89 3704 0044 0532 0130 01") << "upper case, in groups of four";
  EXPECT_EQ(p.message_line(), "IBAN: Prüfziffern falsch");

  // Corrected, the IBAN names its bank, which gives the BIC.
  Program q;
  typed(q);
  backspace(q);
  q.type("0");
  q.enter();
  q.type("!");  // the BIC takes letters and digits
  EXPECT_EQ(q.run(), std::nullopt);
  EXPECT_EQ(q.message_line(), "");
  EXPECT_EQ(q.trimmed(14, 22, 42), "DE89 3704 0044 0532 0130 00");
  EXPECT_EQ(q.h.m().beeps(), 2u);
  EXPECT_EQ(q.trimmed(16, 22, 11), "COBADEFFXXX");
  EXPECT_EQ(q.trimmed(16, 42, 32), "Commerzbank");
}

// A SEPA transfer complete but for what `spoil` changes, then F4.
TEST(SepaForm, F4RefusesWhatTheBankWouldReturnAndPrintsNothing) {
  struct Case {
    std::string_view what, message;
    void (*spoil)(Program&);
  };
  const Case cases[] = {
      {"wrong IBAN", "Empfänger: IBAN: Prüfziffern falsch", [](Program& p) { p.type("DE89370400440532013001"); }},
      {"no IBAN", "Empfänger: IBAN fehlt", [](Program&) {}},
      {"zero amount", "Betrag fehlt: 0,00 EUR wird nicht gedruckt",
       [](Program& p) {
         p.type("DE89370400440532013000");
         p.page_down();
         p.type("0");
       }},
      {"31 April", "Datum 31.04.2026 gibt es nicht",
       [](Program& p) {
         p.type("DE89370400440532013000");
         p.page_up();
         p.down();
         p.down();
         p.type("31");
         p.down();
         p.type("04");
       }},
      {"month 13", "Datum 24.13.2026 gibt es nicht",
       [](Program& p) {
         p.type("DE89370400440532013000");
         p.page_up();
         p.down();
         p.down();
         p.down();
         p.type("13");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Program p({"UEBER_FORM=sepa"});
    write_originator(p);
    p.start();
    p.type("Hans Meier");
    p.enter();
    c.spoil(p);
    // The amount, unless the case wants it zero.
    if (c.what != "zero amount") {
      p.page_down();
      p.type("10");
    }
    p.fkey(4);
    EXPECT_EQ(p.run(), std::nullopt);
    EXPECT_EQ(p.message_line(), c.message);
    EXPECT_EQ(p.printed(), "");
  }
}

// The reference transfer, typed on the SEPA screen from the payee's name on.
void type_sepa_transfer(Program& p) {
  p.type("Hans Meier");
  p.enter();
  p.type("DE10100900440532013018");  // the bank code file gives the BIC
  p.enter();
  p.enter();
  p.type("Rechnung 4711");
  p.enter();
  p.type("Kunde 42");
  p.enter();
  p.type("1234,56");
}

TEST(SepaForm, PrintsTheReferenceFormAndTheNationalFilesStayAsTheyWere) {
  Program p;
  sepa_settings(p);
  write_originator(p);
  const std::string payees = national_payees();
  p.write("BANKVERB.DAT", payees);
  p.start();
  type_sepa_transfer(p);
  p.fkey(4);
  EXPECT_EQ(p.run(), std::nullopt);
  EXPECT_EQ(p.printed(), reference("sepa_form.prn"));
  EXPECT_EQ(p.file("BANKVERB.DAT"), payees);
  EXPECT_EQ(p.text(20, 22, 18), "      1.234,56 EUR") << "two decimals, in euro";
}

TEST(SepaForm, WithoutDateAndAmountTheOtherLinesKeepTheirPlaces) {
  Program p;
  sepa_settings(p);
  p.write("BANKNAME.DAT", padded("Erika Mustermann, Berlin", 62) + "NN01\r\n");
  p.write("BANKIBAN.DAT", "00BDE89370400440532013000\r\n");
  p.start();
  type_sepa_transfer(p);
  p.fkey(4);
  EXPECT_EQ(p.run(), std::nullopt);
  const std::string& out = p.printed();
  EXPECT_EQ(out.find("1234,56"), std::string::npos);
  EXPECT_EQ(out.find("24.12.2026"), std::string::npos);
  // Purpose line 2 still on line 13 of the form, and the form 25 lines long.
  const std::size_t at = out.find("Kunde 42");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(std::count(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(at), '\n'), 12);
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 25);
}

// To a PDF on A4: the form's boxes where its table puts them, and the
// GiroCode on the receipt above it read back by a QR reader.
TEST(SepaForm, PrintsItsPageWithTheGiroCodeOnTheReceipt) {
  Program p({"LPT1=pdf:sepa.pdf"});
  sepa_settings(p);
  p.write("UEBER.INI", "form=sepa\r\nbank_code_file=blz.txt\r\ngirocode=yes\r\nsepa_sheet=a4\r\n");
  write_originator(p);
  p.start();
  type_sepa_transfer(p);
  p.fkey(4);
  EXPECT_EQ(p.run(), std::nullopt);
  EXPECT_EQ(p.printed(), "");
  const SepaFormTexts t{"Hans Meier", "DE10100900440532013018", "BEVODEBBXXX", "1234,56", "Rechnung 4711", "Kunde 42",
                        "Erika Mustermann, Berlin", "DE89370400440532013000", "24.12.2026"};
  expect_page_in_pdf(sepa_page(t, SepaSheet::a4), {}, p.path("sepa.pdf"));
  ASSERT_TRUE(printout::testing::have("pdftoppm") && printout::testing::have("zbarimg"));
  const std::string pdf = p.path("sepa.pdf").string(), png = p.path("seite").string();
  ASSERT_EQ(printout::testing::run("pdftoppm -r 200 -png -singlefile '" + pdf + "' '" + png + "'").exit_code, 0);
  EXPECT_EQ(printout::testing::run("zbarimg --raw -q -Sbinary '" + png + ".png' 2>/dev/null").output,
            "BCD\n002\n1\nSCT\nBEVODEBBXXX\nHans Meier\nDE10100900440532013018\nEUR1234.56\n\n\nRechnung 4711 Kunde 42");
}

// F5 shows the SEPA form as it will print, F7 its GiroCode; Esc returns from either.
TEST(SepaForm, F5PreviewsAndF7ShowsTheGiroCode) {
  for (const int fkey : {5, 7}) {
    SCOPED_TRACE(fkey);
    Program p;
    sepa_settings(p);
    write_originator(p);
    p.start();
    type_sepa_transfer(p);
    p.fkey(fkey);
    EXPECT_EQ(p.run(), std::nullopt);
    const std::string shown = p.h.screen_text();
    if (fkey == 5) {
      EXPECT_NE(shown.find("Hans Meier···"), std::string::npos) << shown;
      EXPECT_NE(shown.find("Maßstab"), std::string::npos) << shown;
    } else {
      EXPECT_NE(shown.find("▀"), std::string::npos) << shown;
      EXPECT_NE(p.message_line().find("GiroCode   ESC : Zurück"), std::string::npos) << shown;
    }
  }
  Program p;
  sepa_settings(p);
  p.start();
  p.type("Hans Meier");
  p.fkey(7);  // no IBAN yet: no code, the reason instead
  EXPECT_EQ(p.run(), std::nullopt);
  EXPECT_TRUE(on_sepa_screen(p));
  EXPECT_NE(p.message_line().find("IBAN"), std::string::npos) << p.message_line();
}

TEST(SepaForm, AComputedIbanIsMarkedAskedForAtF4AndConfirmedInTheDialog) {
  const std::string payees = national_payees();
  // The steps up to `stage`, each a run of its own.
  auto run_to = [&](Program& p, int stage) {
    write_originator(p);
    p.write("BANKVERB.DAT", payees);
    p.start();
    p.tab();  // the list
    if (stage < 2) return;
    p.tab();  // taken over, computed by the plain rule
    p.page_down();
    p.type("5");
    p.fkey(4);
    p.type("n");  // not printed
    if (stage < 3) return;
    p.tab();
    p.enter();  // the dialog of entry 01
    if (stage < 4) return;
    p.down();
    p.down();
    p.fkey(9);  // confirmed
    p.tab();
    if (stage < 5) return;
    p.tab();  // taken over again: printed without a question
    p.page_down();
    p.type("5");
    p.fkey(4);
  };
  constexpr std::string_view kMark = "berechnet, bitte prüfen (F9: stimmt)";
  for (int stage = 1; stage <= 5; ++stage) {
    SCOPED_TRACE(stage);
    Program p({"UEBER_FORM=sepa"});
    run_to(p, stage);
    EXPECT_EQ(p.run(), std::nullopt);
    switch (stage) {
      case 1: EXPECT_EQ(p.text(3, 6, 12), "Miete      ?"); break;
      case 2:
        EXPECT_EQ(p.trimmed(14, 22, 42), "DE10 1009 0044 0532 0130 18");
        EXPECT_EQ(p.trimmed(15, 22, 40), kMark);
        EXPECT_EQ(p.printed(), "");
        break;
      case 3:
        EXPECT_EQ(p.trimmed(12, 22, 42), "DE10 1009 0044 0532 0130 18");
        EXPECT_EQ(p.trimmed(13, 22, 40), kMark);
        break;
      case 4:
        // Tab wrote BANKIBAN.DAT, never BANKVERB.DAT.
        EXPECT_EQ(p.text(3, 6, 12), "Miete       ");
        EXPECT_EQ(bank::parse_iban_file(p.file("BANKIBAN.DAT")).payees[0],
                  (bank::AccountIban{"DE10100900440532013018", "", bank::IbanOrigin::confirmed}));
        EXPECT_EQ(p.file("BANKVERB.DAT"), payees);
        break;
      case 5: EXPECT_NE(p.printed().find("DE10 1009 0044 0532 0130 18\r"), std::string::npos); break;
    }
  }
}

TEST(SepaForm, AnF4QuestionAnsweredWithJPrintsAndConfirms) {
  Program p({"UEBER_FORM=sepa"});
  write_originator(p);
  p.write("BANKVERB.DAT", national_payees());
  p.start();
  p.tab();
  p.tab();
  p.page_down();
  p.type("5");
  p.fkey(4);
  p.type("j");
  EXPECT_EQ(p.run(), std::nullopt);
  EXPECT_NE(p.printed().find("DE10 1009 0044 0532 0130 18\r"), std::string::npos);
  EXPECT_EQ(p.trimmed(15, 22, 40), "");
}

TEST(SepaForm, ABrokenIbanFileShowsWhatCanBeReadAndTheNextSaveWritesItWhole) {
  auto broken = [](Program& p) {
    p.write("BANKIBAN.DAT", "01B" + padded("DE89370400440532013000", 34) + "COBADEFFXXX\r\nkaputt\r\n02B###\r\n");
    p.start();
  };
  Program p({"UEBER_FORM=sepa"});
  broken(p);
  EXPECT_EQ(p.run(), std::nullopt);
  EXPECT_EQ(p.message_line(), "BANKIBAN.DAT: Zeilen 2, 3 nicht lesbar, beim Speichern ersetzt");

  Program q({"UEBER_FORM=sepa"});
  broken(q);
  q.esc();  // the message goes with a key
  q.tab();
  q.down();
  q.enter();  // entry 02's dialog
  q.type("Zwei");
  q.tab();
  q.up();
  q.enter();  // entry 01's
  EXPECT_EQ(q.run(), std::nullopt);
  EXPECT_EQ(q.trimmed(12, 22, 42), "DE89 3704 0044 0532 0130 00");
  EXPECT_EQ(q.trimmed(14, 22, 11), "COBADEFFXXX");
  bank::ReadReport report;
  const bank::IbanFileContent saved = bank::parse_iban_file(q.file("BANKIBAN.DAT"), &report);
  EXPECT_TRUE(report.complete());
  EXPECT_EQ(saved.payees[0], (bank::AccountIban{"DE89370400440532013000", "COBADEFFXXX", bank::IbanOrigin::confirmed}));
}

TEST(SepaForm, DatesOfTheCalendar) {
  struct Case {
    int day, month, year;
    bool ok;
  };
  for (const Case& c : {Case{29, 2, 24, true}, {29, 2, 26, false}, {29, 2, 0, true}, {31, 4, 26, false},
                        {30, 4, 26, true}, {0, 1, 26, false}, {31, 12, 99, true}, {1, 13, 26, false}}) {
    SCOPED_TRACE(std::to_string(c.day) + "." + std::to_string(c.month) + "." + std::to_string(c.year));
    EXPECT_EQ(is_calendar_date(Digits<2>(c.day), Digits<2>(c.month), Digits<2>(c.year)), c.ok);
  }
}

TEST(SepaForm, ANameLongerThanTheFormsBoxesKeepsItsRestUnlessTheShownPartChanges) {
  Text<52> name("Erika Mustermann-Schmidt, Berlin-Charlottenburg");
  AsShort<27>::store(name, AsShort<27>::value(name));
  EXPECT_EQ(name.trimmed(), "Erika Mustermann-Schmidt, Berlin-Charlottenburg");
  AsShort<27>::store(name, fd::ValueItem("Erika Musterfrau, Berlin"));
  EXPECT_EQ(name.trimmed(), "Erika Musterfrau, Berlin");
}

}  // namespace
}  // namespace app::test
