/*
 * Builds the program's screens and dialogs and files them by name in one catalogue. Each function
 * lays out one mask through a chain of MaskBuilder calls, where a colour holds for the items after
 * it, and returns the finished bytes. Rows and columns are fixed numbers, so moving or relabelling
 * one item usually means moving its neighbours too. Field names of the form "F010" tie a mask to
 * the code that fills it, while names starting with "#" belong to keys.
 */
#include "app/masks.h"

#include <array>
#include <string>

#include "app/field_table.h"

namespace app {
namespace {

using fd::kDoubleFrame;
using fd::kBlankFrame;
using fd::kSingleFrame;
using fd::MaskBuilder;
namespace num_flag = fd::num_flag;

// First column that centres `utf8` between columns first and last.
int centred(std::string_view utf8, int first, int last) {
  // Measures the converted text, since an umlaut takes two bytes in UTF-8 but one cell on the
  // screen. The subtitle's 35 characters between columns 1 and 80 start at 1 + 45 / 2 = 23; the
  // odd spare column falls to the right.
  int len = static_cast<int>(fd::mask_text(utf8).size());
  return first + (last - first + 1 - len) / 2;
}

// The big "UEBER" of the title: 5 x 5 pixels a letter, each pixel two cells
// wide so that it looks square, and a shadow one row down, two cells right
// that falls only beside and below the letters.
constexpr std::array<std::array<std::string_view, 5>, 5> kTitleLetters = {{
    {"X...X", "X...X", "X...X", "X...X", ".XXX."},  // U
    {"XXXXX", "X....", "XXXX.", "X....", "XXXXX"},  // E
    {"XXXX.", "X...X", "XXXX.", "X...X", "XXXX."},  // B
    {"XXXXX", "X....", "XXXX.", "X....", "XXXXX"},  // E
    {"XXXX.", "X...X", "XXXX.", "X..X.", "X...X"},  // R
}};

// Walks a grid of six rows, five for the letters and one for the shadow below them, and writes
// each unbroken run of equal cells as one text. Blank cells are not written, so the background
// shows through.
void title_letters(MaskBuilder& m, int top, int left, uint8_t letter_colour,
                   uint8_t shadow_colour) {
  // Five letters of 10 cells and four gaps of 3 make 62; the last 2 columns hold the shadow right
  // of the final letter.
  constexpr int kLetterCells = 10, kGap = 3, kWidth = 5 * kLetterCells + 4 * kGap + 2;
  // Tells whether a grid cell belongs to a letter. The bounds matter because the shadow test asks
  // for the cell one row up and two to the left, which can be negative. Column 17 is letter 17 /
  // 13 = 1, cell 4 in it, hence pixel 2.
  auto lit = [&](int r, int c) {
    if (r < 0 || r >= 5 || c < 0) return false;
    int letter = c / (kLetterCells + kGap), x = c % (kLetterCells + kGap);
    if (letter >= 5 || x >= kLetterCells) return false;
    return kTitleLetters[letter][r][x / 2] == 'X';
  };
  // Inside a letter's 5 x 5 square (counters included) there is no shadow.
  auto in_letter = [&](int r, int c) { return r < 5 && c % (kLetterCells + kGap) < kLetterCells; };
  // 0 blank, 1 letter, 2 shadow.
  auto cell = [&](int r, int c) {
    // A letter wins over a shadow. At row 1, column 10 lies in the gap after the U, and the lit
    // cell at row 0, column 8 casts a shadow there; column 12 stays blank, because column 10 above
    // it is unlit.
    return lit(r, c) ? 1 : !in_letter(r, c) && lit(r - 1, c - 2) ? 2 : 0;
  };
  // No colour equals -1, so the first run sets one; later runs set it only when it changes.
  int current_colour = -1;
  for (int r = 0; r < 6; ++r) {
    int c = 0;
    while (c < kWidth) {
      int kind = cell(r, c);
      if (kind == 0) { ++c; continue; }
      int start = c;
      std::string run;
      // The run's start is kept in cells, not taken from the string's length, because each block
      // character is several bytes in UTF-8.
      while (c < kWidth && cell(r, c) == kind) {
        run += kind == 1 ? "█" : "▓";
        ++c;
      }
      int colour = kind == 1 ? letter_colour : shadow_colour;
      if (colour != current_colour) m.colour(static_cast<uint8_t>(colour));
      current_colour = colour;
      m.text(top + r, left + start, run);
    }
  }
}

std::vector<uint8_t> anfang() {
  MaskBuilder m(25, 80, 0x46, 0x1B, kDoubleFrame);
  // The letters fill columns 10 to 71, nine columns clear on either side; the shadow reaches on to
  // 73.
  title_letters(m, 3, 10, 0x1E, 0x10);

  constexpr std::string_view kSubtitle = "Überweisungen ausfüllen und drucken";
  m.colour(0x1F).text(10, centred(kSubtitle, 1, 80), kSubtitle);

  m.colour(0x1B).box(12, 15, 8, 52, kSingleFrame, 0x41);
  constexpr std::array<std::string_view, 4> kLines = {
      "Bis zu 50 Bankverbindungen zur Auswahl",
      "Auftraggeber und Druckoptionen einstellbar",
      "Taschenrechner mit F6, Hilfe mit F1",
      "Programmende mit ALT-X",
  };
  m.colour(0x1F);
  // 15 and 66 are the first and last column of the box above (15 + 52 - 1), so a change to the box
  // has to be repeated here.
  for (int i = 0; i < 4; ++i) m.text(14 + i, centred(kLines[i], 15, 66), kLines[i]);

  // A button, so that a click continues as Tab does.
  m.colour(0x1F).button(21, 32, "#TAB", " Weiter mit TAB ");
  // Lies exactly over the word TAB in the button's label, to give it a colour of its own. The
  // label starts one row and one column inside the button, at column 33, and TAB is its 13th
  // character: 33 + 12 = 45. The other masks pair their buttons and key names in the same way, so
  // a changed label moves the field.
  m.colour(0x1E).text_field(22, 45, "#TAB", "TAB");
  return m.end();
}

// F010 to F120 are the names field_name gives for 1 to 12, the order in which the transfer's
// fields are numbered. F120 has six integer digits and two decimals, as AsAmount reads and writes
// them. The date in the title line uses F300 to F320, well away from those numbers.
std::vector<uint8_t> ueber() {
  MaskBuilder m(25, 80, 0x46, 0x70, kBlankFrame);
  // The three date parts are two wide with a point between: columns 66, 69 and 72 with points at
  // 68 and 71. A part that is zero shows blank, so a cleared date leaves no zeros behind.
  m.colour(0x70)
      .box(1, 2, 3, 78, kDoubleFrame, 0x41)
      .text(2, 4, "QUILMBRADOXINE")
      .text_field(2, 70, "F300", 2)
      .text(2, 75, ".")
      .text_field(2, 73, "F310", 2)
      .text(2, 72, ".")
      .text_field(2, 76, "F320", 2)
      .colour(0x7F)
      .text(2, 26, kProgramTitle)
      .colour(0x7F)
      .box(5, 4, 5, 74, kSingleFrame, 0xC1)
      .text(5, 7, " Auftraggeber ")
      .box(11, 4, 11, 74, kSingleFrame, 0xC1)
      .text(11, 7, " Empfänger ")
      .colour(0x70)
      .text(7, 8, "Name:")
      .text(8, 8, "Konto-Nr.:")
      .text(8, 44, "Überweisungs-Datum:")
      .text(13, 8, "Name:")
      .text(14, 8, "Konto-Nr.:")
      .text(15, 8, "Bank:")
      .text(14, 59, "BLZ:")
      .text(17, 8, "Verw.-Zweck:")
      .text(20, 8, "Betrag:")
      .text(20, 33, "DM")
      .colour(0x30)
      .text_field(7, 22, "F010", 52)
      .text_field(8, 22, "F020", 10)
      .integer_field(8, 66, "F030", 2, num_flag::kBlankWhenZero)
      .text(8, 71, ".")
      .integer_field(8, 69, "F040", 2, num_flag::kBlankWhenZero)
      .text(8, 68, ".")
      .integer_field(8, 72, "F050", 2, num_flag::kBlankWhenZero)
      .text_field(13, 22, "F060", 52)
      .text_field(14, 22, "F070", 10)
      .text_field(14, 66, "F080", 8)
      .text_field(15, 22, "F090", 52)
      .text_field(17, 22, "F100", 52)
      .text_field(18, 22, "F110", 52)
      .decimal_field(20, 22, "F120", 6, 2, num_flag::kGrouped)
      .colour(0x70)
      .button(23, 50, "#ALT-F4", "ALT-X : Ende")
      .button(23, 66, "#TAB", "TAB : Weiter")
      .button(23, 2, "#F4", "F4 : Drucken")
      .button(23, 18, "#F8", "F8 : Löschen")
      .button(23, 34, "#F10", "F10 : Ändern")
      .colour(0x7F)
      .text_field(24, 51, "#ALT-F4", "ALT-X")
      .text_field(24, 67, "#TAB", "TAB")
      .text_field(24, 3, "#F4", "F4")
      .text_field(24, 19, "#F8", "F8")
      .text_field(24, 35, "#F10", "F10");
  return m.end();
}

// The list's fields are stored in this order (the screen order is by number).
std::vector<int> payee_list_order() {
  std::vector<int> order;
  // Both ends are included: up(23, 30) adds eight numbers.
  auto up = [&](int from, int to) { for (int n = from; n <= to; ++n) order.push_back(n); };
  auto down = [&](int from, int to) { for (int n = from; n >= to; --n) order.push_back(n); };
  up(23, 30);
  up(32, 40);
  down(49, 42);
  for (int n : {50, 12, 20, 22, 11}) order.push_back(n);
  up(13, 19);
  for (int n : {21, 31, 41}) order.push_back(n);
  up(3, 10);
  order.push_back(2);
  order.push_back(1);
  return order;
}

// An entry's place follows from its number alone, not from the order of creation. Number 23 gives
// 22 % 10 = 2 and 22 / 10 = 2, so row 7, column 36. Taking 1 off first keeps number 10 at the foot
// of the first column instead of the head of the second.
std::vector<uint8_t> ueber1() {
  MaskBuilder m(25, 80, 0x46, 0x7F, kBlankFrame);
  m.colour(0x30);
  // Five columns of ten entries, 01 to 10 down the first column.
  for (int nn : payee_list_order())
    m.text_field(3 + 2 * ((nn - 1) % 10), 6 + 15 * ((nn - 1) / 10), field_name(nn), 10);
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

// The field numbers run by row and then from left to right, so the bank code beside the account
// number is F040 and the bank below it F050. F010 is ten wide, like an entry of the list in
// ueber1, and a longer one would not fit there.
std::vector<uint8_t> ueber2() {
  MaskBuilder m(13, 72, 0x4F, 0x1F, kSingleFrame);
  m.colour(0x1E)
      .text(1, 2, " Bankverbindung - Ändern ")
      .colour(0x1F)
      .text(3, 4, "Bezeichnung:")
      .text(5, 4, "Name:")
      .text(7, 4, "Konto-Nr.:")
      .text(8, 4, "Bank:")
      .text(7, 56, "BLZ:")
      .colour(0xF0)
      .text_field(3, 18, "F010", 10)
      .text_field(5, 18, "F020", 52)
      .text_field(7, 18, "F030", 10)
      .text_field(7, 62, "F040", 8)
      .text_field(8, 18, "F050", 52)
      .colour(0x1F)
      .button(10, 4, "#TAB", " TAB : Setzen ")
      .button(10, 29, "#F8", " F8 : Löschen ")
      .button(10, 54, "#ESC", " ESC : Zurück ")
      .colour(0x1E)
      .text_field(11, 6, "#TAB", "TAB")
      .text_field(11, 56, "#ESC", "ESC")
      .text_field(11, 31, "#F8", "F8");
  return m.end();
}

// The numbers do not follow the order of the calls: the check boxes F030 and F040 are added before
// F010. Their captions are fields named after keys, and the three leading spaces keep the wording
// clear of the box at column 3. F050 has no blank-when-zero flag, unlike the date fields in ueber.
std::vector<uint8_t> ueber3() {
  MaskBuilder m(17, 72, 0x4F, 0x1F, kSingleFrame);
  m.colour(0x1E)
      .text(1, 2, " Auftraggeber - Ändern ")
      .colour(0x1F)
      .text(4, 4, "Name:")
      .text(6, 4, "Konto-Nr.:")
      .text_field(8, 5, "#ALT-F1", "   Datum drucken")
      .text_field(10, 5, "#ALT-F2", "   Überweisungsbetrag drucken")
      .check_box(8, 3, "F030", true)
      .check_box(10, 3, "F040", true)
      .text(12, 4, "Anzahl:")
      .colour(0xF0)
      .text_field(4, 18, "F010", 52)
      .text_field(6, 18, "F020", 10)
      .integer_field(12, 18, "F050", 2, 0x00)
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

// A yes or no question, answered by the TAB and ESC buttons. The rule and the message below it are
// both 38 wide from column 4, so they end at column 41 of 44; a longer message would run into the
// frame.
std::vector<uint8_t> druck_fehl() {
  MaskBuilder m(14, 44, 0x5F, 0x4E, kSingleFrame);
  m.colour(0x4E)
      .text(3, 16, "A C H T U N G !")
      .text(5, 13, "D R U C K F E H L E R")
      .text(6, 4, fd::horizontal_rule(38))
      .text(7, 4, "Ihr Drucker ist nicht betriebsbereit !")
      .text(9, 13, "Nochmals versuchen ?")
      .colour(0x4E)
      .button(11, 4, "#TAB", "   TAB : JA   ")
      .button(11, 26, "#ESC", "  ESC : NEIN  ")
      .colour(0x4F)
      .text_field(12, 8, "#TAB", "TAB")
      .text_field(12, 29, "#ESC", "ESC");
  return m.end();
}

// Has neither fields nor buttons, so it offers the user nothing to answer and only informs while
// it is up.
std::vector<uint8_t> druckmaske() {
  MaskBuilder m(14, 44, 0x4F, 0x90, kSingleFrame);
  m.colour(0x9F)
      .text(3, 8, " D R U C K  -  M A N A G E R")
      .text(5, 3, fd::horizontal_rule(40))
      .text(8, 5, "Ihre Berechnung wird soeben gedruckt.")
      .text(11, 9, "Bitte haben Sie etwas Geduld!");
  return m.end();
}

// The alignment dialog over the originator dialog: the offsets of the
// current print target and its test print.
std::vector<uint8_t> ausrichtung() {
  // Both offsets are signed with three integer digits and one decimal, the shape AsTenths
  // converts: -12.5 is kept as -125. F030 and F040 are text fields in the dialog's own colours,
  // set apart from the two offsets, which have the entry colour.
  MaskBuilder m(13, 60, 0x4F, 0x3F, kSingleFrame);
  m.colour(0x3E)
      .text(1, 2, " Ausrichtung des Drucks ")
      .colour(0x3F)
      .text(3, 4, "Druckziel:")
      .text(5, 4, "nach rechts:")
      .text(5, 25, "mm")
      .text(6, 4, "nach unten:")
      .text(6, 25, "mm")
      .text(8, 4, "Testdruck: jedes Feld voll X, ein Kreuz am Anfang.")
      .text_field(3, 15, "F030", 42)
      .text_field(9, 4, "F040", 54)
      .colour(0xF0)
      .decimal_field(5, 18, "F010", 3, 1, num_flag::kSigned)
      .decimal_field(6, 18, "F020", 3, 1, num_flag::kSigned)
      .colour(0x3F)
      .button(10, 4, "#TAB", " TAB : Setzen ")
      .button(10, 22, "#F4", " F4 : Testdruck ")
      .button(10, 42, "#ESC", " ESC : Zurück ")
      .colour(0x3E)
      .text_field(11, 6, "#TAB", "TAB")
      .text_field(11, 24, "#F4", "F4")
      .text_field(11, 44, "#ESC", "ESC");
  return m.end();
}

// The strings are the keys the masks are looked up by, and they can differ from the function's
// name, as "druck-fehl" does. Renaming one means changing each place that asks for it.
fd::MaskCatalogue build() {
  fd::MaskCatalogue c;
  c.add("anfang", anfang);
  c.add("ueber", ueber);
  c.add("ueber1", ueber1);
  c.add("ueber2", ueber2);
  c.add("ueber3", ueber3);
  c.add("druck-fehl", druck_fehl);
  c.add("druckmaske", druckmaske);
  add_sepa_masks(c);
  c.add("ausrichtung", ausrichtung());
  return c;
}

}  // namespace

// The catalogue is built on the first call and shared from then on, so the reference stays valid
// until the program ends. A static inside the function also avoids depending on the order in which
// globals are initialised.
const fd::MaskCatalogue& mask_catalogue() {
  static const fd::MaskCatalogue catalogue = build();
  return catalogue;
}

}  // namespace app
