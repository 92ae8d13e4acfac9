// The SEPA transfer form on paper: what it carries, as typed record of the
// texts ready for its boxes, and where each prints on the continuous form
// (line and column), in one table that other page descriptions can take
// over. Also what the bank would return a form for, checked before printing.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/print_form.h"
#include "app/records.h"
#include "app/screen_fields.h"

namespace app {

// The texts of one SEPA form (code page 437), each as its boxes take it.
struct SepaPrint {
  std::string payee_name;       // up to 27
  std::string payee_iban;       // in groups of four: "DE89 3704 0044 0532 0130 00"
  std::string payee_bic;        // 8 or 11, or empty
  std::string amount;           // euro and cent, no separators: "1234,56"
  std::string purpose1, purpose2;
  std::string originator;       // name and place, up to 27
  std::string originator_iban;  // in groups of four
  std::string date;             // "24.12.2026"
};

SepaPrint sepa_print(const TransferScreen& screen);

// Where an item of the form prints: the line of the 25-line form, the first
// column, the width of its boxes (the text is right-aligned in them when
// `right`), and which print flag switches it off.
struct SepaPrintPlace {
  std::string_view name;  // "payee_iban": the item, for other page descriptions
  std::string SepaPrint::*item;
  int line;
  std::size_t column;
  std::size_t width;
  PrintPlace::When when = PrintPlace::When::always;
  bool right = false;
};
std::span<const SepaPrintPlace> sepa_print_places();

// The lines of one SEPA form, as form_lines gives them for the national form.
std::vector<PrintLine> sepa_form_lines(const TransferScreen& screen);

// The amount as the boxes take it: euro, ",", cent, no leading zeros.
std::string euro_text(const Digits<11>& amount);

// Whether day, month and the two-digit year make a date of the calendar.
bool is_calendar_date(const Digits<2>& day, const Digits<2>& month, const Digits<2>& year);

// What makes the bank return the form, in the order the form is read: the
// message line's text (code page 437), or nullopt when it may be printed.
std::optional<std::string> sepa_refusal(const TransferScreen& screen);

}  // namespace app
