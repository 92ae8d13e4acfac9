// What a terminal type can do, read once from the terminfo database
// (ncurses' tinfo): the strings the output writer sends and a few flags.
#pragma once

#include <string>

namespace term {

struct Caps {
  // Cursor movement; parameterised ones are expanded with `param`.
  std::string cup, hpa, vpa, cuf, cub, cuf1, cub1, cud1, cuu, cuu1, cr;
  // Erasing with the current background (when `bce`): to the end of the line, n characters, everything.
  std::string el, ech, clear;
  // Repeating the character just written.
  std::string rep;
  // A scroll region, and scrolling it up (index) and down (reverse index).
  std::string csr, ind, ri;
  std::string civis, cnorm;
  // The cursor's style (ECMA-48 DECSCUSR: 1 a blinking block, 5 a blinking bar) and its reset.
  std::string Ss, Se;
  // Attributes and colours.
  std::string sgr0, bold, rev, blink, setaf, setab;
  // Modes switched on at start and off at the end.
  std::string smcup, rmcup, rmam, smam;
  std::string bel;
  bool bce = false, am = false, xenl = false;
  int colors = 0;
};

// Throws std::runtime_error (German, for the user) when the type is unknown
// or cannot place its cursor; empty `type`: $TERM.
Caps read_caps(const std::string& type);

// `cap` expanded with its parameters.
std::string param(const std::string& cap, int a);
std::string param(const std::string& cap, int a, int b);

}  // namespace term
