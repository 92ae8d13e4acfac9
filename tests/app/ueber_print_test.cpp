// ueber --print as a script runs it: the program itself in a directory of
// its own, the PDF read back, the exit code and the message on standard error.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "app/form_pages.h"
#include "app/records.h"
#include "platform/cp437.h"
#include "tests/app/pdf_check.h"
#include "tests/platform/temp_dir.h"

namespace app::test {
namespace {

using pc::testing::TempDir;
using printout::testing::have;

// Single quotes keep the shell from interpreting anything between them, but cannot contain one
// themselves. Each quote therefore closes the string, adds an escaped quote and opens it again:
// a'b becomes 'a'\''b'.
std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

struct Ran {
  int code = -1;
  std::string errors;
};

// `ueber --print ARGS` in `dir`; `prefix` goes before the command (variables, a user).
Ran print(const TempDir& dir, const std::vector<std::string>& args, const std::string& prefix = "") {
  // Changing the directory first makes relative names such as druck.prn land in dir. The prefix
  // stays unquoted, since the shell has to read it as variable assignments or as a command of its
  // own.
  std::string command = "cd " + quote(dir.path().string()) + " && " + prefix + " " UEBER_PATH " --print";
  for (const std::string& a : args) command += " " + quote(a);
  // The order of the redirections matters: standard error first goes to where standard output is
  // being captured, and only then is standard output discarded. The other way round both would be
  // lost and errors would stay empty.
  const auto r = printout::testing::run(command + " 2>&1 >/dev/null");
  return {r.exit_code, r.output};
}

// Reads the raw bytes without translating line ends. A file that cannot be opened gives an empty
// string, not an error.
std::string reference(std::string_view name) {
  std::ifstream in(std::string(APP_TEST_DATA) + "/" + std::string(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

constexpr std::string_view kOriginator = "Erika Mustermann                                    9876543210JJ01\r\n";

// Entry 3 of the payee list: Hans Meier.
std::string payee_file() {
  std::string file;
  for (int k = 1; k <= kPayees; ++k) {
    // A new object on each pass keeps the data of entry 3 out of the lines after it. The other
    // entries carry nothing but their number, which the empty payee 07 in a later test relies on.
    BankConnection e;
    e.number = Digits<2>(k);
    if (k == 3) {
      e.designation.set("MEIER");
      e.name.set("Hans Meier");
      e.account.set("123456");
      e.bank_code.set("50010517");
      e.bank.set("Sparkasse Musterstadt");
    }
    file += payee_line(e) + "\r\n";
  }
  return file;
}

TEST(PrintCommand, TheSameTransferAsTypedGivesTheSameStreamToLpt1) {
  TempDir dir;
  dir.write("BANKNAME.DAT", std::string(kOriginator));
  dir.write("BANKVERB.DAT", payee_file());
  const Ran r = print(dir, {"--payee", "3", "--purpose", "Rechnung 4711", "--purpose", "Kunde 42", "--amount", "1.234,56",
                            "--date", "24.12.2026", "--to", "druck.prn"});
  EXPECT_EQ(r.code, 0) << r.errors;
  EXPECT_EQ(r.errors, "");
  // The comparison is byte for byte, so a changed control byte fails the test just as a changed
  // letter does.
  EXPECT_EQ(dir.read("druck.prn"), reference("one_form.prn"));
}

TEST(PrintCommand, ToPdfPutsEveryFieldAtItsPlaceOnePagePerCopy) {
  TempDir dir;
  dir.write("BANKNAME.DAT", std::string(kOriginator));
  dir.write("BANKVERB.DAT", payee_file());
  // One offset has a decimal comma and the other a point; both must be read, giving the {-1.5,
  // 2.5} expected below.
  dir.write("UEBER.INI", "offset.pdf.x=-1,5\r\noffset.pdf.y=2.5\r\n");
  const Ran r = print(dir, {"--payee", "03", "--name", "Müller & Söhne", "--amount", "12,50", "--purpose", "Rechnung 4711",
                            "--date", "05.01.2001", "--copies", "3", "--to", "pdf:formular.pdf"});
  ASSERT_EQ(r.code, 0) << r.errors;
  TransferScreen expected;
  // The line is passed without its CR LF: the record itself is 66 characters long.
  expected.originator = originator_from_line(kOriginator.substr(0, 66));
  expected.form.day = Digits<2>(5);
  expected.form.month = Digits<2>(1);
  // The form holds two digits of the year, so 2001 becomes 1.
  expected.form.year = Digits<2>(1);
  // The name given as an option replaces Hans Meier from entry 3, while account, bank code and
  // bank still come from that entry. Screen fields hold code page 437, hence the conversion.
  expected.form.payee_name.set(pc::cp437_from_utf8("Müller & Söhne"));
  expected.form.payee_account.set("123456");
  expected.form.bank_code.set("50010517");
  expected.form.bank.set("Sparkasse Musterstadt");
  expected.form.purpose1.set("Rechnung 4711");
  // The amount is held in cents: 12,50 is 1250.
  expected.form.amount = Digits<8>(1250);
  expect_page_in_pdf(original_page(expected), {-1.5, 2.5}, dir / "formular.pdf", 3);
}

TEST(PrintCommand, SepaFormWithItsGiroCodeOnTheReceipt) {
  // Missing tools fail this test instead of skipping it, because the code is checked by rendering
  // the page and scanning it.
  ASSERT_TRUE(have("pdftoppm") && have("zbarimg")) << "pdftoppm or zbarimg is missing (poppler-utils, zbar-tools)";
  TempDir dir;
  dir.write("BANKNAME.DAT", std::string(kOriginator));
  dir.write("UEBER.INI", "girocode=yes\r\nsepa_sheet=a4\r\n");
  // The IBAN is given in groups with spaces; the page and the code must both show it without them.
  const Ran r = print(dir, {"--form", "sepa", "--name", "Jürgen Müßig", "--iban", "DE89 3704 0044 0532 0130 00", "--amount",
                            "1.234,05", "--purpose", "Rechnung 4711", "--date", "24.12.2026", "--to", "pdf:sepa.pdf"});
  ASSERT_EQ(r.code, 0) << r.errors;
  const SepaFormTexts t{"Jürgen Müßig", "DE89370400440532013000", "", "1.234,05", "Rechnung 4711", "", "Erika Mustermann", "",
                    "24.12.2026"};
  printout::Page page = sepa_page(t, SepaSheet::a4);
  expect_page_in_pdf(page, {}, dir / "sepa.pdf");
  // With -singlefile, pdftoppm adds no page number, so the image is surely called seite.png, the
  // name the scan below uses.
  const auto png = printout::testing::run("pdftoppm -r 200 -png -singlefile " + quote((dir / "sepa.pdf").string()) + " " +
                                          quote((dir / "seite").string()));
  ASSERT_EQ(png.exit_code, 0);
  const auto code = printout::testing::run("zbarimg --raw -q -Sbinary " + quote((dir / "seite.png").string()) + " 2>/dev/null");
  // The code's text has one item per line, and an item without a value leaves its line empty so
  // that the later ones keep their places. The amount 1.234,05 turns into EUR1234.05, with a
  // decimal point and no thousands separator. The binary setting makes zbarimg hand over the bytes
  // as stored, which keeps the UTF-8 umlauts intact.
  EXPECT_EQ(code.output, "BCD\n002\n1\nSCT\n\nJürgen Müßig\nDE89370400440532013000\nEUR1234.05\n\n\nRechnung 4711");
}

TEST(PrintCommand, WrongInputOrAFailedPrintSaysWhyAndLeavesNothingBehind) {
  struct Case {
    std::vector<std::string> args;
    // In these cases 2 means that the arguments were refused, 4 that the print itself failed.
    int code;
    // A part of the expected message, looked for anywhere in the error output.
    std::string message;
    // The content of UEBER.INI, empty unless a case needs it. The offset of 25 is accepted when
    // the settings are read, as the message quoting it shows, and refused only at the print.
    std::string ini = "";
  } cases[] = {
      {{"--amount", "12,5x"}, 2, "--amount: „12,5x“ ist kein Betrag"},
      {{"--amount", "1.23,00"}, 2, "kein Betrag"},
      {{"--date", "29.02.2025"}, 2, "--date: „29.02.2025“ ist kein Datum"},
      {{"--payee", "51"}, 2, "--payee: „51“ ist keine Nummer von 1 bis 50."},
      {{"--payee", "7"}, 2, "Die Bankverbindung 07 ist leer."},
      {{"--copies", "0"}, 2, "--copies"},
      {{"--purpose", "a", "--purpose", "b", "--purpose", "c"}, 2, "höchstens zwei Zeilen"},
      {{"--name", std::string(53, 'x')}, 2, "länger als 52 Zeichen"},
      {{"--name", "Preis in €"}, 2, "nicht gedruckt werden kann"},
      {{"--form", "quer"}, 2, "weder original noch sepa"},
      {{"--form", "sepa", "--name", "Hans", "--iban", "DE89370400440532013001", "--amount", "1", "--to", "pdf:a.pdf"},
       2,
       "--iban:"},
      {{"--form", "sepa", "--name", "Hans", "--iban", "DE89370400440532013000", "--amount", "1", "--to", "x.prn"},
       2,
       "als Seite"},
      {{"--to", "pdf:fehlt/a.pdf"}, 4, "der Ordner ist nicht vorhanden"},
      {{"--to", "pdf:a.pdf"}, 4, "Der Versatz waagerecht (25,0 mm) liegt außerhalb", "offset.pdf.x=25\r\n"},
      {{"--to", "cups:gibtsnicht"}, 4, "CUPS ist nicht erreichbar"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    TempDir dir;
    dir.write("BANKNAME.DAT", std::string(kOriginator));
    dir.write("BANKVERB.DAT", payee_file());
    dir.write("UEBER.INI", c.ini);
    // The variable directs CUPS to a local port where no print server is expected, so the cups
    // case does not depend on the printers set up on the machine.
    const Ran r = print(dir, c.args, "CUPS_SERVER=127.0.0.1:9");
    EXPECT_EQ(r.code, c.code);
    EXPECT_TRUE(r.errors.starts_with("ueber: ")) << r.errors;
    EXPECT_NE(r.errors.find(c.message), std::string::npos) << r.errors;
    // Comparing the whole directory also catches a partly written PDF or a temporary file under an
    // unexpected name.
    EXPECT_EQ(dir.entries(), (std::set<std::string>{"BANKNAME.DAT", "BANKVERB.DAT", "UEBER.INI"}));
  }
}

// The print libraries are opened at the first print: one that cannot be
// loaded (here an empty file found first) fails the print, naming it.
TEST(PrintCommand, ALibraryThatCannotBeLoadedIsNamed) {
  struct Case {
    std::string library;
    std::vector<std::string> args;
  } cases[] = {
      {"libcairo.so.2", {"--to", "pdf:a.pdf"}},
      {"libqrencode.so.4",
       {"--form", "sepa", "--name", "Hans", "--iban", "DE89370400440532013000", "--amount", "1", "--to", "pdf:a.pdf"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.library);
    TempDir libs, dir;
    libs.write(c.library, "");
    dir.write("BANKNAME.DAT", std::string(kOriginator));
    // The GiroCode is switched on because the SEPA case must need the QR library; without a code
    // to draw there would be no reason to load it.
    dir.write("UEBER.INI", "girocode=yes\r\nsepa_sheet=a4\r\n");
    // The loader searches this path before the system's directories, so it meets the empty file
    // even where the real library is installed.
    const Ran r = print(dir, c.args, "LD_LIBRARY_PATH=" + quote(libs.path().string()));
    EXPECT_EQ(r.code, 4);
    EXPECT_NE(r.errors.find("ueber: Die Bibliothek " + c.library), std::string::npos) << r.errors;
    // Besides leaving no PDF, a print does not create the missing payee file.
    EXPECT_EQ(dir.entries(), (std::set<std::string>{"BANKNAME.DAT", "UEBER.INI"}));
  }
}

TEST(PrintCommand, AReadOnlyFolderIsRefusedAndKeepsWhatWasThere) {
  TempDir dir;
  std::filesystem::create_directory(dir / "nurlesen");
  // The old PDF has to be written before the folder is closed to writing. The directory above it
  // is opened to 0755 because the program may run as another user, who must be able to pass
  // through.
  dir.write("nurlesen/formular.pdf", "alt");
  ::chmod(dir.path().c_str(), 0755);
  ::chmod((dir / "nurlesen").c_str(), 0555);
  // Root may write anywhere: the program runs as nobody then.
  const std::string as = ::getuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
  const Ran r = print(dir, {"--to", "pdf:nurlesen/formular.pdf"}, as);
  EXPECT_EQ(r.code, 4);
  EXPECT_EQ(r.errors, "ueber: Die PDF-Datei „nurlesen/formular.pdf“ lässt sich nicht schreiben: keine Berechtigung.\n");
  // The old content must outlive the refusal. The folder then gets its write permission back,
  // since an ordinary user could not otherwise delete the file in it during cleanup.
  EXPECT_EQ(dir.read("nurlesen/formular.pdf"), "alt");
  ::chmod((dir / "nurlesen").c_str(), 0755);
}

TEST(PrintCommand, PrintOptionsNeedPrint) {
  // The program is called directly here, because print() would add the very option whose absence
  // is being tested.
  const auto r = printout::testing::run(UEBER_PATH " --amount 12,50 2>&1");
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.output, "ueber: --amount nur zusammen mit --print\n");
}

}  // namespace
}  // namespace app::test
