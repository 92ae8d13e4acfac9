/*
 * Turns command-line options into one printed transfer, with each failed check thrown as a Stop
 * that print_command turns into an exit code and message. Command::run first loads settings and
 * originator, then merges the saved payee with the options, and only then settles copies, target
 * and form. Texts from options stay UTF-8 in the command's own members, while the screen record
 * holds code page 437. The SEPA form is built as a page from those members. The original form is
 * filled into the screen record and goes out as a page or as printer lines, depending on the
 * target.
 */
#include "app/command_print.h"

#include <fstream>
#include <iterator>
#include <regex>

#include "app/data_files.h"
#include "app/form_pages.h"
#include "app/print_form.h"
#include "app/print_targets.h"
#include "app/settings.h"
#include "bank/bic.h"
#include "bank/iban.h"
#include "bank/iban_file.h"
#include "bank/sepa_charset.h"
#include "platform/cp437.h"
#include "platform/error_text.h"
#include "print/girocode.h"
#include "print/render.h"

namespace app {
namespace {

// Why the command stops: the exit code and the message.
struct Stop {
  // One of kWrongValue, kUnreadableFile or kPrintFailed; it becomes the return value of
  // print_command.
  int code;
  std::string message;
};

// The SEPA form's boxes for names and purpose.
constexpr std::size_t kSepaBoxes = 27;

// Code page 437 of `utf8`, or why it cannot be: a character the code page lacks.
std::string cp437_text(std::string_view option, const std::string& utf8, std::size_t limit) {
  // The limit counts characters, not UTF-8 bytes: "ü" is two bytes in the option but one in the
  // code page, so the length is checked on the converted text.
  const std::string text = pc::cp437_from_utf8(utf8);
  // Converting back and comparing finds a character that got lost on the way, such as a euro sign,
  // before it could print as something else.
  if (pc::utf8_from_cp437(text) != utf8)
    throw Stop{kWrongValue, std::string(option) + ": „" + utf8 + "“ enthält ein Zeichen, das nicht gedruckt werden kann."};
  if (text.size() > limit)
    throw Stop{kWrongValue, std::string(option) + ": „" + utf8 + "“ ist länger als " + std::to_string(limit) + " Zeichen."};
  return text;
}

// "12,50", "1.234,56", "7": euro with at most two decimals, up to 999.999,99.
int64_t parse_amount(const std::string& text) {
  // Dots are accepted only as full thousands groups: "1.234" matches, "12.34" does not. Group 1
  // holds the euro, group 4 the cents without their comma.
  static const std::regex amount(R"re((\d{1,3}(\.\d{3})*|\d+)(,(\d{1,2}))?)re");
  std::smatch m;
  std::string euro;
  if (std::regex_match(text, m, amount)) euro = std::regex_replace(m[1].str(), std::regex("\\."), "");
  // Six digits keep the total at 99999999 cents or less, which fits the eight digits of the form's
  // amount field. Text that did not match leaves euro empty and ends here too.
  if (euro.empty() || euro.size() > 6)
    throw Stop{kWrongValue, "--amount: „" + text + "“ ist kein Betrag wie 12,50 (höchstens 999.999,99)."};
  std::string cents = m[4].str();
  // Padding on the right makes a single decimal mean tens: "12,5" gives "50" and so 1250 cents,
  // and "7" gives "00" and so 700.
  cents.resize(2, '0');
  return std::stoll(euro) * 100 + std::stoll(cents);
}

struct Day {
  int day, month, year;
};

// "DD.MM.YYYY", a day of the calendar in the years the form's two digits can say.
Day parse_date(const std::string& text) {
  const Stop wrong{kWrongValue, "--date: „" + text + "“ ist kein Datum TT.MM.JJJJ zwischen 1980 und 2079."};
  if (text.size() != 10 || text[2] != '.' || text[5] != '.') throw wrong;
  // Checking each digit first keeps std::stoi from throwing and from accepting a sign or blank, as
  // in "+1.01.2024".
  for (std::size_t i : {0, 1, 3, 4, 6, 7, 8, 9})
    if (text[i] < '0' || text[i] > '9') throw wrong;
  const Day d{std::stoi(text.substr(0, 2)), std::stoi(text.substr(3, 2)), std::stoi(text.substr(6, 4))};
  // The range spans exactly one hundred years, so the last two digits of a year name one year
  // only: 80 is 1980 and 79 is 2079. The month must be checked before it indexes the table of
  // days.
  if (d.year < 1980 || d.year > 2079 || d.month < 1 || d.month > 12) throw wrong;
  // February is listed with 29 days and corrected by the leap year test: 29.02.2024 passes,
  // 29.02.2023 is refused.
  constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = d.year % 4 == 0 && (d.year % 100 != 0 || d.year % 400 == 0);
  if (d.day < 1 || d.day > kDays[d.month - 1] || (d.month == 2 && d.day == 29 && !leap)) throw wrong;
  return d;
}

// Two digits with a leading zero: 7 gives "07". Higher digits are dropped.
std::string two(int n) { return std::string{static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)}; }

// A file that cannot be opened gives an empty string, so a missing IBAN file is parsed as empty
// content and does not stop the command.
std::string read_whole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A data file that is there is read; one that is missing reads as its defaults.
template <class Read>
void read_if_present(const std::filesystem::path& dir, std::string_view name, Read read) {
  std::error_code ec;
  if (!std::filesystem::exists(dir / std::string(name), ec)) return;
  pc::TextFile file(dir);
  pc::FileStatus st = file.open_input(name);
  FileResult r{st, st.failed() ? file.error() : 0};
  if (!st.failed()) r = read(file);
  // A failed open and a failed read both end here, with the same exit code and a message naming
  // the file.
  if (!r.ok()) throw Stop{kUnreadableFile, pc::file_failure_text(pc::FileOperation::Read, name, r.status, r.error)};
}

// Checks the text in code page 437 but returns the UTF-8 unchanged, because the page's texts are
// UTF-8. The message names the first character the SEPA set lacks.
std::string sepa_text(std::string_view what, const std::string& utf8) {
  const std::string cp = pc::cp437_from_utf8(utf8);
  const std::size_t bad = bank::find_non_sepa_character(cp);
  if (bad != std::string::npos)
    throw Stop{kWrongValue, std::string(what) + ": " + pc::utf8_from_cp437(bank::non_sepa_message(cp, bad)) + "."};
  return utf8;
}

std::string grouped_amount(int64_t cents) {
  std::string euro = std::to_string(cents / 100);
  // Works from the right so that the positions still to come do not shift: 1234567 gets its dots
  // at 4 and then 1, giving 1.234.567.
  for (int i = static_cast<int>(euro.size()) - 3; i > 0; i -= 3) euro.insert(static_cast<std::size_t>(i), ".");
  return euro + "," + two(static_cast<int>(cents % 100));
}

// Runs once: take_payee fills the members that sepa and original read, so it must come before
// them. The arguments and environment are held by reference and must outlive the object.
class Command {
 public:
  Command(const pc::Arguments& args, const PrintEnvironment& env) : args_(args), env_(env) {}

  void run() {
    settings_ = read_settings(env_.dir);
    // Has to precede copies_wanted, which falls back on the originator's number of copies. Without
    // the file the originator keeps its initial values.
    read_if_present(env_.dir, kOriginatorFile, [&](pc::TextFile& f) { return read_originator(f, screen_.originator); });
    const std::optional<std::string> form_name = args_.value("--form");
    // The form from the environment and settings is the starting choice; --form replaces it below.
    FormKind form = form_for_run(settings_, env_.form ? env_.form->c_str() : nullptr);
    if (form_name) {
      const auto named = parse_form(*form_name);
      if (!named) throw Stop{kWrongValue, "--form: „" + *form_name + "“ ist weder original noch sepa."};
      form = *named;
    }
    take_payee();
    const int copies = copies_wanted();
    const printout::Result<printout::PrintTarget> target =
        printout::parse_target(target_setting(args_.value("--to"), env_.lpt1, settings_));
    if (!target) throw Stop{kWrongValue, target.error()};
    if (form == FormKind::sepa) {
      // The SEPA form exists only as a page, so a target that takes lines is refused before
      // anything is built.
      if (!printout::takes_pages(*target))
        throw Stop{kWrongValue,
                   "Das SEPA-Formular wird als Seite gedruckt: als PDF (pdf:DATEI) oder über CUPS (cups:WARTESCHLANGE)."};
      print_page(*target, sepa(), copies);
    } else if (printout::takes_pages(*target)) {
      original();
      print_page(*target, original_page(screen_), copies);
    } else {
      original();
      // takes_pages was false, so the target holds a LineTarget; with another kind std::get would
      // throw an exception that print_command does not catch.
      print_lines(std::get<printout::LineTarget>(*target), copies);
    }
  }

 private:
  // The payee of the list and the options over it.
  void take_payee() {
    if (const auto nn = args_.value("--payee")) {
      // At most two digits, so std::stoi cannot overflow. "7" and "07" both name entry 7; "00"
      // passes here but fails the range check.
      const bool digits = !nn->empty() && nn->size() <= 2 && nn->find_first_not_of("0123456789") == std::string::npos;
      const int k = digits ? std::stoi(*nn) : 0;
      if (k < 1 || k > kPayees) throw Stop{kWrongValue, "--payee: „" + *nn + "“ ist keine Nummer von 1 bis 50."};
      BankConnectionTable table{};
      read_if_present(env_.dir, kPayeeFile, [&](pc::TextFile& f) { return read_payees(f, table); });
      const BankConnection& e = table[static_cast<std::size_t>(k - 1)];
      // An entry with neither name nor account counts as empty. One of the two is enough.
      if (e.name.trimmed().empty() && e.account.trimmed().empty())
        throw Stop{kWrongValue, "--payee: Die Bankverbindung " + two(k) + " ist leer."};
      screen_.form.payee_name = e.name;
      screen_.form.payee_account = e.account;
      screen_.form.bank_code = e.bank_code;
      screen_.form.bank = e.bank;
      // IBAN and BIC come from a separate file and are matched to the payee by position.
      const bank::IbanFileContent ibans = bank::parse_iban_file(read_whole(env_.dir / std::string(bank::kIbanFile)));
      iban_ = ibans.payees[static_cast<std::size_t>(k - 1)].iban;
      bic_ = ibans.payees[static_cast<std::size_t>(k - 1)].bic;
    }
    // From here an option wins over the list entry. The entry's name is converted to UTF-8 so that
    // both sources leave name_ in the same encoding.
    if (auto v = args_.value("--name")) name_ = *v;
    else name_ = pc::utf8_from_cp437(screen_.form.payee_name.trimmed());
    if (auto v = args_.value("--iban")) iban_ = *v;
    if (auto v = args_.value("--bic")) bic_ = *v;
    // --purpose may be given twice, so all values are walked in their order; the first becomes
    // line one.
    for (const auto& [option, value] : args_.values)
      if (option == "--purpose") purposes_.push_back(value);
    if (purposes_.size() > 2) throw Stop{kWrongValue, "--purpose: höchstens zwei Zeilen Verwendungszweck."};
    if (auto v = args_.value("--amount")) cents_ = parse_amount(*v);
    const Day today{env_.today.day, env_.today.month, env_.today.year};
    date_ = today;
    if (auto v = args_.value("--date")) date_ = parse_date(*v);
    // Without --amount the amount is 0. The SEPA form refuses that, while the original form takes
    // it as it is.
    screen_.form.amount = Digits<8>(cents_);
    screen_.form.day = Digits<2>(date_.day);
    screen_.form.month = Digits<2>(date_.month);
    screen_.form.year = Digits<2>(date_.year % 100);
  }

  int copies_wanted() {
    const auto v = args_.value("--copies");
    // Without the option the saved originator decides the number of copies.
    if (!v) return form_count(screen_.originator);
    const bool digits = !v->empty() && v->size() <= 2 && v->find_first_not_of("0123456789") == std::string::npos;
    const int n = digits ? std::stoi(*v) : 0;
    if (n < 1 || n > 99) throw Stop{kWrongValue, "--copies: „" + *v + "“ ist keine Anzahl von 1 bis 99."};
    return n;
  }

  // The continuous form's fields from the options.
  void original() {
    TransferForm& f = screen_.form;
    // Field widths are passed as limits so that text too long is refused with a message before it
    // is set. Fields without an option keep what the payee entry put there.
    f.payee_name.set(cp437_text("--name", name_, 52));
    if (auto v = args_.value("--account")) f.payee_account.set(cp437_text("--account", *v, 10));
    if (auto v = args_.value("--bank-code")) f.bank_code.set(cp437_text("--bank-code", *v, 8));
    if (auto v = args_.value("--bank")) f.bank.set(cp437_text("--bank", *v, 52));
    if (purposes_.size() > 0) f.purpose1.set(cp437_text("--purpose", purposes_[0], 52));
    if (purposes_.size() > 1) f.purpose2.set(cp437_text("--purpose", purposes_[1], 52));
  }

  // The SEPA form, checked as its screen checks it.
  printout::Page sepa() {
    SepaFormTexts t;
    t.payee = sepa_text("--name", name_);
    if (t.payee.find_first_not_of(' ') == std::string::npos) throw Stop{kWrongValue, "--name: Der Empfänger fehlt."};
    // Called for its checks alone: the result is dropped, and a name over 27 characters or not
    // printable throws.
    cp437_text("--name", t.payee, kSepaBoxes);
    const bank::IbanCheck iban = bank::check_iban(iban_);
    if (!iban.ok())
      throw Stop{kWrongValue, "--iban: " + (iban_.empty() ? std::string("Die IBAN des Empfängers fehlt.")
                                                          : pc::utf8_from_cp437(bank::iban_message(iban)) + ".")};
    t.payee_iban = bank::normalise_iban(iban_);
    // The BIC is optional; it is checked only when there is one, and otherwise stays empty in form
    // and code.
    if (!bic_.empty()) {
      const bank::BicCheck bic = bank::check_bic(bic_);
      if (!bic.ok()) throw Stop{kWrongValue, "--bic: " + pc::utf8_from_cp437(bank::bic_message(bic)) + "."};
      t.payee_bic = bank::normalise_bic(bic_);
    }
    if (cents_ <= 0) throw Stop{kWrongValue, "--amount: Der Betrag fehlt."};
    t.amount = grouped_amount(cents_);
    if (purposes_.size() > 0) t.purpose1 = sepa_text("--purpose", purposes_[0]);
    if (purposes_.size() > 1) t.purpose2 = sepa_text("--purpose", purposes_[1]);
    for (const std::string& p : purposes_) cp437_text("--purpose", p, kSepaBoxes);
    // The originator is stored in code page 437, the page wants UTF-8.
    t.originator = pc::utf8_from_cp437(screen_.originator.name.trimmed());
    const bank::IbanFileContent ibans = bank::parse_iban_file(read_whole(env_.dir / std::string(bank::kIbanFile)));
    t.originator_iban = ibans.originator.iban;
    t.date = two(date_.day) + "." + two(date_.month) + "." + std::to_string(date_.year);

    std::optional<printout::QrCode> code;
    // The code is made only for the A4 sheet and only when the settings ask for it. The library is
    // tested first so that its absence reports kPrintFailed, not a wrong value.
    if (settings_.girocode_on_receipt && settings_.sepa_on_a4) {
      if (const printout::Outcome library = printout::qr_library(); !library) throw Stop{kPrintFailed, library.error()};
      // Both purpose lines are joined with one blank; a second line without a first gets none.
      std::string text = t.purpose1;
      if (!t.purpose2.empty()) text += (text.empty() ? "" : " ") + t.purpose2;
      const printout::Result<printout::QrCode> qr =
          printout::girocode({t.payee_bic, t.payee, t.payee_iban, cents_, "", "", text, ""});
      if (!qr) throw Stop{kWrongValue, qr.error()};
      code = *qr;
    }
    return sepa_page(t, settings_.sepa_on_a4 ? SepaSheet::a4 : SepaSheet::form, code);
  }

  void print_page(const printout::PrintTarget& target, const printout::Page& page, int copies) {
    // The offset depends on the target. A bad one stems from the settings, hence their file name
    // in the message.
    const printout::Offset offset = offset_of(settings_, target);
    if (auto problem = printout::check_offset(offset)) throw Stop{kPrintFailed, *problem + " (" + std::string(kSettingsFile) + ")"};
    printout::RenderSettings render;
    render.title = "Überweisung";
    const printout::Outcome done = printout::print_page(target, env_.dir, page, copies, offset, render);
    if (!done) throw Stop{kPrintFailed, done.error()};
  }

  void print_lines(const printout::LineTarget& target, int copies) {
    pc::Printer printer(pc::make_printer_sink(target.setting, env_.dir));
    const pc::FileStatus opened = printer.open();
    // An open that failed counts as not ready, so the printer is asked for its status only when it
    // is open.
    const uint8_t status = opened.failed() ? pc::printer_status::kNotReady : printer.status();
    if (status != pc::printer_status::kReady) {
      // The reason is fetched before the printer is closed.
      const std::string why = printer.not_ready_text(status);
      if (printer.is_open()) printer.close();
      throw Stop{kPrintFailed, "Der Drucker an " + printer.target() + " ist nicht bereit" + (why.empty() ? "" : " (" + why + ")") + "."};
    }
    const std::vector<PrintLine> lines = form_lines(screen_);
    pc::FileStatus st;
    // The same lines serve every copy; the first failure ends the loop and leaves the remaining
    // copies unprinted.
    for (int copy = 0; copy < copies && !st.failed(); ++copy) st = print_form(printer, lines);
    // Closed even after a failed copy, and a failing close makes the whole print a failure.
    const pc::FileStatus closed = printer.close();
    if (st.failed() || closed.failed())
      throw Stop{kPrintFailed, "Druck an " + printer.target() + " abgebrochen: " + printer.failure_text()};
  }

  const pc::Arguments& args_;
  const PrintEnvironment& env_;
  Settings settings_;
  TransferScreen screen_;
  std::string name_, iban_, bic_;
  std::vector<std::string> purposes_;
  int64_t cents_ = 0;
  Day date_{};
};

}  // namespace

// Only a Stop is turned into a code; other exceptions pass through. On success the message is left
// untouched.
int print_command(const pc::Arguments& args, const PrintEnvironment& environment, std::string& message) {
  try {
    Command(args, environment).run();
    return 0;
  } catch (const Stop& stop) {
    message = stop.message;
    return stop.code;
  }
}

}  // namespace app
