/*
 * Reads a terminal type's abilities into a Caps value and expands its parameterised strings.
 * read_caps loads the database entry through tinfo, copies out strings, flags and the colour
 * count, then drops the entry, so the result stands on its own. The two param overloads work on
 * such a copied string and need no loaded entry.
 */
#include "platform/terminal/terminfo.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "platform/terminal/tinfo.h"

namespace term {

namespace {
std::string str(const char* name) { return tinfo::string_cap(name); }
bool flag(const char* name) { return tinfo::flag(name); }

// The terminal type as a message may show it: the setting is anyone's text,
// so it is cut to a line and its control bytes reach no terminal.
std::string shown_type(std::string_view type) {
  // Counts bytes: a type of 40 is shown whole, one of 41 as its first 40 and "...".
  constexpr std::size_t kLongest = 40;
  std::string shown;
  for (char c : type.substr(0, kLongest)) {
    const auto b = static_cast<unsigned char>(c);
    shown += b < 0x20 || b == 0x7F ? '?' : c;
  }
  if (type.size() > kLongest) shown += "...";
  return shown;
}
}  // namespace

Caps read_caps(const std::string& type) {
  // An empty type goes down as nullptr, which makes the library look at $TERM; the message below
  // reads the same variable to name what failed.
  if (!tinfo::load(type.empty() ? nullptr : type.c_str())) {
    const char* name = type.empty() ? std::getenv("TERM") : type.c_str();
    throw std::runtime_error("der Terminaltyp \"" + shown_type(name ? name : "") + "\" ist unbekannt (TERM prüfen)");
  }
  Caps c;
  c.cup = str("cup");
  c.hpa = str("hpa");
  c.vpa = str("vpa");
  c.cuf = str("cuf");
  c.cub = str("cub");
  c.cuf1 = str("cuf1");
  c.cub1 = str("cub1");
  c.cud1 = str("cud1");
  c.cuu = str("cuu");
  c.cuu1 = str("cuu1");
  c.cr = str("cr");
  c.el = str("el");
  c.ech = str("ech");
  c.clear = str("clear");
  c.rep = str("rep");
  c.csr = str("csr");
  c.ind = str("ind");
  c.ri = str("ri");
  c.civis = str("civis");
  c.cnorm = str("cnorm");
  c.Ss = str("Ss");
  c.Se = str("Se");
  c.sgr0 = str("sgr0");
  c.bold = str("bold");
  c.rev = str("rev");
  c.blink = str("blink");
  c.setaf = str("setaf");
  c.setab = str("setab");
  c.smcup = str("smcup");
  c.rmcup = str("rmcup");
  c.rmam = str("rmam");
  c.smam = str("smam");
  c.bel = str("bel");
  c.bce = flag("bce");
  c.am = flag("am");
  c.xenl = flag("xenl");
  // An absent number is negative, so a terminal without colours reports 0.
  c.colors = std::max(tinfo::number("colors"), 0);
  tinfo::unload();
  // Checked after the unload, so this throw leaves no entry loaded either.
  if (c.cup.empty()) throw std::runtime_error("das Terminal kann den Cursor nicht setzen (TERM prüfen)");
  return c;
}

std::string param(const std::string& cap, int a) { return tinfo::expand(cap, a, 0, 1); }

std::string param(const std::string& cap, int a, int b) { return tinfo::expand(cap, a, b, 2); }

}  // namespace term
