/*
 * Describes the calculator's window and its help window as byte vectors and hands both out through
 * one shared catalogue. The catalogue holds each under the name by which the window opens it.
 * Object names tie the masks to the input code: a mouse hit is compared with them, and engine
 * buttons are passed on by name, so a rename here must be followed there.
 */
#include "calc/masks.h"

#include <array>
#include <string>

namespace calc {
namespace {

using fd::kBlockFrame;
using fd::kSingleFrame;
using fd::MaskBuilder;

std::vector<uint8_t> fdrech() {
  MaskBuilder m(18, 38, 0x4E, 0x80, kBlockFrame);
  // The handle's text needs its explicit length: NUL, three UTF-8 bytes for the arrow and a space
  // make 5. Without it the text would end at the NUL.
  m.colour(0x0F)
      .text(1, 4, "      Calculator       ")
      // The handle by which the window is dragged.
      .text_field(1, 1, "move", std::string_view("\0↔ ", 5))
      .button(1, 27, "hilfe", "HELP")
      .button(1, 33, "ende", "END")
      .colour(0x8E)
      .box(2, 3, 4, 23, kSingleFrame, 0xC1)
      .text_field(4, 4, "ausgabe", 21)
      .colour(0x8E)
      .button(6, 19, "C", " C ")
      .button(6, 31, "MC", " MC ")
      .colour(0x8F)
      .text_field(3, 4, "rechenkennzeichen", 2)
      .text_field(3, 24, "memorykennzeichen", 1)
      .button(9, 31, "MR", " MR ")
      .button(12, 31, "M-", " M- ")
      .button(15, 31, "M+", " M+ ")
      .button(12, 19, "%", " % ")
      .button(9, 19, "√", " √ ")
      .button(6, 25, "/", " ÷ ")
      .button(6, 3, "7", " 7 ")
      .button(6, 8, "8", " 8 ")
      .button(6, 13, "9", " 9 ")
      .button(9, 25, "*", " * ")
      .button(9, 3, "4", " 4 ")
      .button(9, 8, "5", " 5 ")
      .button(9, 13, "6", " 6 ")
      .button(12, 25, "-", " - ")
      .button(12, 3, "1", " 1 ")
      .button(12, 8, "2", " 2 ")
      .button(12, 13, "3", " 3 ")
      .button(15, 25, "+", " + ")
      .button(15, 3, "0", "  0  ")
      .button(15, 10, ",", " , ")
      .button(15, 15, "=", "   =   ");
  return m.end();
}

// One line of the help: the key label in quotes, padded to 14, "=>", two
// spaces and what the key does.
std::string help_line(std::string_view keys, std::string_view what) {
  // Pads but never cuts: "F5" with its quotes has 4 characters and gets 10 spaces, while a label
  // over 14 would push its arrow out of line.
  std::string line(keys);
  if (line.size() < 14) line.resize(14, ' ');
  return line + "=>  " + std::string(what);
}

std::vector<uint8_t> fdchelp() {
  struct Line {
    int row;
    std::string_view keys, what;
  };
  constexpr std::array<Line, 10> kLines = {{
      {4, "\"P\" oder \"p\"", "Prozentberechnung"},
      {5, "\"W\" oder \"w\"", "Wurzelberechnung"},
      {7, "\"F5\"", "Löschen des Speichers"},
      {8, "\"F6\"", "Anzeigen des Speichers"},
      {9, "\"F7\"", "Speicher minus"},
      {10, "\"F8\"", "Speicher plus"},
      {12, "\"F3\"", "Rechner nach oben"},
      {13, "\"F4\"", "Rechner nach unten"},
      {14, "\"F9\"", "Rechner nach rechts"},
      {15, "\"F10\"", "Rechner nach links"},
  }};
  MaskBuilder m(20, 44, 0xCF, 0x19, kSingleFrame);
  // The rule fills columns 2 to 43, leaving columns 1 and 44 to the frame.
  m.colour(0x19)
      .text(3, 2, fd::horizontal_rule(42))
      .colour(0x09)
      .colour(0x1E)
      .text(2, 8, "Die Funktionen des Rechners:")
      .colour(0x1F);
  for (const Line& l : kLines) m.text(l.row, 3, help_line(l.keys, l.what));
  m.button(17, 16, "#ESC", "ESC:Abbruch");
  return m.end();
}

fd::MaskCatalogue build() {
  fd::MaskCatalogue c;
  c.add("fdrech", fdrech());
  c.add("fdchelp", fdchelp());
  return c;
}

}  // namespace

const fd::MaskCatalogue& mask_catalogue() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  static const fd::MaskCatalogue catalogue = build();
  return catalogue;
}

}  // namespace calc
