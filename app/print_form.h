// The print lines of one transfer form and how they go to the printer: each
// line of 52 characters at its fixed line of the 25-line continuous form.
#pragma once

#include <string>
#include <vector>

#include "app/records.h"
#include "app/screen_fields.h"
#include "platform/printer.h"

namespace app {

inline constexpr int kFormLines = 25;
inline constexpr std::size_t kPrintWidth = 52;

struct PrintLine {
  int advance;       // line feeds before the line
  std::string text;  // without trailing spaces
};

// The lines of one form in their order, from where the transfer screen's
// fields print: without the date line when the print-date flag is not "J"
// and without the amount line when the print-amount flag is not "J".
std::vector<PrintLine> form_lines(const TransferScreen& screen);
std::vector<PrintLine> form_lines(const TransferForm& transfer, const Originator& originator);

// Whether a field printed `when` prints with the originator's print flags.
bool prints(PrintPlace::When when, const Originator& originator);

// The amount in 9 characters: leading zeros of the first five integer
// digits as "*", then the last integer digit, "," and the two decimals.
std::string amount_text(const Digits<8>& amount);

// "DD.MM.YYYY"; two-digit years 00 to 79 are 2000 to 2079, 80 to 99 are 1980 to 1999.
std::string date_text(const Digits<2>& day, const Digits<2>& month, const Digits<2>& year);
std::string century(const Digits<2>& year);

// How many forms one print command gives: the copies, at least one.
int form_count(const Originator& originator);

// Writes one form and its end (a blank line and the line feeds that bring
// the paper to line 1 of the next form). The first failing status, or "00".
pc::FileStatus print_form(pc::Printer& printer, const std::vector<PrintLine>& lines);

}  // namespace app
