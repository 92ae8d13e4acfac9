// The masks of the SEPA form: the transfer screen, the payee list with the
// marks of computed IBANs, the payee dialog and the originator dialog.
#include "app/masks.h"
#include "app/sepa_fields.h"

namespace app {
namespace {

using fd::kBlankFrame;
using fd::kDoubleFrame;
using fd::kSingleFrame;
using fd::MaskBuilder;
namespace num_flag = fd::num_flag;

// The grouped IBAN: 34 characters and a space after every four.
constexpr int kIbanWidth = 42, kNameWidth = 27, kMarkWidth = 40;

// Draws the transfer screen. The input fields F010 to F110 carry the names of the rows in the SEPA
// transfer table, so a field renamed or added here needs the same change there. F300 to F350 have
// no row in it and only show something. The widths have to agree with the conversions too: 27 for
// the shortened name, and nine digits plus two decimals for the amount.
std::vector<uint8_t> sepa() {
  MaskBuilder m(25, 80, 0x46, 0x70, kBlankFrame);
  m.colour(0x70)
      .box(1, 2, 3, 78, kDoubleFrame, 0x41)
      .text_field(2, 70, "F300", 2)
      .text(2, 75, ".")
      .text_field(2, 73, "F310", 2)
      .text(2, 72, ".")
      .text_field(2, 76, "F320", 2)
      .colour(0x74)
      .text(2, 4, "SEPA-Überweisung")
      .colour(0x7F)
      .text(2, 26, kProgramTitle)
      .box(5, 4, 6, 74, kSingleFrame, 0xC1)
      .text(5, 7, " Auftraggeber (Kontoinhaber) ")
      .box(11, 4, 11, 74, kSingleFrame, 0xC1)
      .text(11, 7, " Empfänger ")
      .colour(0x70)
      .text(7, 8, "Name, Ort:")
      .text(8, 8, "IBAN:")
      .text(7, 58, "Datum:")
      .text(13, 8, "Name:")
      .text(14, 8, "IBAN:")
      .text(16, 8, "BIC:")
      .text(16, 36, "Bank:")
      .text(17, 8, "Verw.-Zweck:")
      .text(20, 8, "Betrag:")
      .text(20, 37, "EUR")
      .colour(0x30)
      .text_field(7, 22, "F010", kNameWidth)
      .text_field(8, 22, "F020", kIbanWidth)
      .integer_field(7, 66, "F030", 2, num_flag::kBlankWhenZero)
      .text(7, 68, ".")
      .integer_field(7, 69, "F040", 2, num_flag::kBlankWhenZero)
      .text(7, 71, ".")
      .integer_field(7, 72, "F050", 2, num_flag::kBlankWhenZero)
      .text_field(13, 22, "F060", kNameWidth)
      .text_field(14, 22, "F070", kIbanWidth)
      .text_field(16, 22, "F080", 11)
      .text_field(17, 22, "F090", kNameWidth)
      .text_field(18, 22, "F100", kNameWidth)
      .decimal_field(20, 22, "F110", 9, 2, num_flag::kGrouped)
      .colour(0x70)
      .text_field(16, 42, sepa_show::kBank, 32)
      .colour(0x74)
      .text_field(9, 22, sepa_show::kOriginatorMark, kMarkWidth)
      .text_field(15, 22, sepa_show::kPayeeMark, kMarkWidth)
      .colour(0x70)
      .button(23, 2, "#F4", "F4:Drucken")
      .button(23, 15, "#F8", "F8:Löschen")
      .button(23, 28, "#F10", "F10:Ändern")
      .button(23, 41, "#F3", "F3:Formular")
      .button(23, 55, "#ALT-F4", "ALT-X:Ende")
      .button(23, 68, "#TAB", "TAB:Weiter")
      .colour(0x7F)
      .text_field(24, 3, "#F4", "F4")
      .text_field(24, 16, "#F8", "F8")
      .text_field(24, 29, "#F10", "F10")
      .text_field(24, 42, "#F3", "F3")
      .text_field(24, 56, "#ALT-F4", "ALT-X")
      .text_field(24, 69, "#TAB", "TAB");
  return m.end();
}

// Draws the payee list: a short text for each entry with a one-character mark beside it, and the
// keys below.
std::vector<uint8_t> sepa1() {
  MaskBuilder m(25, 80, 0x46, 0x7F, kBlankFrame);
  m.colour(0x70).text(1, 3, " Bankverbindungen der SEPA-Überweisung    ? = IBAN berechnet, bitte prüfen ");
  m.colour(0x30);
  for (int nn = 1; nn <= kPayees; ++nn)
    m.text_field(3 + 2 * ((nn - 1) % 10), 6 + 15 * ((nn - 1) / 10), field_name(nn), 10);
  m.colour(0x7C);
  for (int nn = 1; nn <= kPayees; ++nn)
    m.text_field(3 + 2 * ((nn - 1) % 10), 17 + 15 * ((nn - 1) / 10), mark_field_name(nn), 1);
  m.colour(0x70)
      .button(23, 61, "#ESC", " ESC : Zurück ")
      .button(23, 6, "#TAB", " TAB : Setzen ")
      .button(23, 33, "#F10", " F10 : Ändern ")
      .colour(0x7F)
      .text_field(24, 63, "#ESC", "ESC")
      .text_field(24, 8, "#TAB", "TAB")
      .text_field(24, 35, "#F10", "F10");
  return m.end();
}

// Draws the payee dialog. F010 to F040 are the rows of the SEPA payee table. The mark and the bank
// name are fields for showing only, and the 52 columns of the bank name from column 18 end at 69,
// inside the width of 72.
std::vector<uint8_t> sepa2() {
  MaskBuilder m(14, 72, 0x4F, 0x1F, kSingleFrame);
  m.colour(0x1E)
      .text(1, 2, " Bankverbindung (SEPA) - Ändern ")
      .colour(0x1F)
      .text(3, 4, "Bezeichnung:")
      .text(5, 4, "Name:")
      .text(7, 4, "IBAN:")
      .text(9, 4, "BIC:")
      .text(10, 4, "Bank:")
      .colour(0xF0)
      .text_field(3, 18, "F010", 10)
      .text_field(5, 18, "F020", kNameWidth)
      .text_field(7, 18, "F030", kIbanWidth)
      .text_field(9, 18, "F040", 11)
      .colour(0x1E)
      .text_field(8, 18, sepa_show::kDialogMark, kMarkWidth)
      .colour(0x1F)
      .text_field(10, 18, sepa_show::kDialogBank, 52)
      .colour(0x1F)
      .button(11, 4, "#TAB", " TAB : Setzen ")
      .button(11, 29, "#F8", " F8 : Löschen ")
      .button(11, 54, "#ESC", " ESC : Zurück ")
      .colour(0x1E)
      .text_field(12, 6, "#TAB", "TAB")
      .text_field(12, 31, "#F8", "F8")
      .text_field(12, 56, "#ESC", "ESC");
  return m.end();
}

// Draws the originator dialog. The two print flags are check boxes, F030 and F040, and their
// labels are fields named after ALT-F1 and ALT-F2, so box and label must stay on the same line.
// The mark uses the same field name as in the payee dialog.
std::vector<uint8_t> sepa3() {
  MaskBuilder m(17, 72, 0x4F, 0x1F, kSingleFrame);
  m.colour(0x1E)
      .text(1, 2, " Auftraggeber (SEPA) - Ändern ")
      .colour(0x1F)
      .text(4, 4, "Name, Ort:")
      .text(6, 4, "IBAN:")
      .text_field(8, 5, "#ALT-F1", "   Datum drucken")
      .text_field(10, 5, "#ALT-F2", "   Überweisungsbetrag drucken")
      .check_box(8, 3, "F030", true)
      .check_box(10, 3, "F040", true)
      .text(12, 4, "Anzahl:")
      .colour(0xF0)
      .text_field(4, 18, "F010", kNameWidth)
      .text_field(6, 18, "F020", kIbanWidth)
      .integer_field(12, 18, "F050", 2, 0x00)
      .colour(0x1E)
      .text_field(7, 18, sepa_show::kDialogMark, kMarkWidth)
      .colour(0x1F)
      .button(14, 4, "#TAB", " TAB : Setzen ")
      .button(14, 29, "#F8", " F8 : Löschen ")
      .button(14, 54, "#ESC", " ESC : Zurück ")
      .colour(0x1E)
      .text_field(15, 6, "#TAB", "TAB")
      .text_field(15, 31, "#F8", "F8")
      .text_field(15, 56, "#ESC", "ESC");
  return m.end();
}

}  // namespace

// The functions are handed over uncalled, under the names they are looked up by. "sepa", "sepa2"
// and "sepa3" must equal the names given to the field tables in sepa_fields.cpp. "sepa1", the
// list, has no such table.
void add_sepa_masks(fd::MaskCatalogue& catalogue) {
  catalogue.add("sepa", sepa);
  catalogue.add("sepa1", sepa1);
  catalogue.add("sepa2", sepa2);
  catalogue.add("sepa3", sepa3);
}

}  // namespace app
