/*
 * Turns a transfer into the text of a GiroCode and that text into a QR code. girocode_payload
 * checks the fields in turn and stops at the first problem, which it returns as a German message;
 * only when all checks pass does it join the elements with line feeds. girocode builds on it and
 * asks for the QR library only once the payload stands, so a faulty transfer is reported before a
 * library that won't load.
 */
#include "print/girocode.h"

#include <cstdio>
#include <vector>

#include "print/page.h"

namespace printout {
namespace {

bool letter(char c) { return c >= 'A' && c <= 'Z'; }
bool digit(char c) { return c >= '0' && c <= '9'; }

// Without spaces, in capitals: how IBAN and BIC are written inside the code.
std::string compact(std::string_view s) {
  std::string out;
  // Only spaces go and only a to z change: "de12 34" becomes "DE1234". Anything else, a hyphen for
  // instance, stays and makes the form checks fail.
  for (char c : s)
    if (c != ' ') out += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  return out;
}

// A line break or another control character would end or break an element.
bool has_control(std::string_view s) {
  // Unsigned, because with a signed char the UTF-8 bytes from 0x80 up would be negative and count
  // as control characters.
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

std::optional<std::string> check_text(std::string_view what, const std::string& value, int limit) {
  if (has_control(value)) return std::string(what) + " enthält ein Steuerzeichen.";
  // The limit is in characters, not bytes: "Müller" counts 6, though it takes 7 bytes.
  if (character_count(value) > limit)
    return std::string(what) + " hat " + std::to_string(character_count(value)) + " Zeichen, erlaubt sind " +
           std::to_string(limit) + ".";
  return std::nullopt;
}

// 1205 gives "EUR12.05". The amount must not be negative, or the cents would get a minus sign of
// their own.
std::string amount_element(int64_t cents) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "EUR%lld.%02lld", static_cast<long long>(cents / 100),
                static_cast<long long>(cents % 100));
  return buf;
}

}  // namespace

Result<std::string> girocode_payload(const GiroCode& t) {
  const std::string iban = compact(t.iban), bic = compact(t.bic);
  // The length comes first, so that the && keeps a short IBAN from being indexed.
  bool iban_form = iban.size() >= 15 && iban.size() <= 34 && letter(iban[0]) && letter(iban[1]) && digit(iban[2]) &&
                   digit(iban[3]);
  for (char c : iban) iban_form = iban_form && (letter(c) || digit(c));
  if (!iban_form) return Failure{"Die IBAN „" + t.iban + "“ hat nicht die Form einer IBAN."};
  bool bic_form = bic.empty() || bic.size() == 8 || bic.size() == 11;
  // Six letters, then letters or digits. An empty BIC skips the loop and stays valid.
  for (std::size_t i = 0; i < bic.size(); ++i) bic_form = bic_form && (letter(bic[i]) || (i >= 6 && digit(bic[i])));
  if (!bic_form) return Failure{"Die BIC „" + t.bic + "“ hat nicht die Form einer BIC (8 oder 11 Zeichen)."};
  if (t.name.find_first_not_of(' ') == std::string::npos) return Failure{"Der Name des Empfängers fehlt."};
  if (t.cents < 0 || t.cents > 99999999999) return Failure{"Der Betrag liegt nicht zwischen 0,01 und 999999999,99 Euro."};
  if (!t.reference.empty() && !t.text.empty())
    return Failure{"Eine strukturierte Referenz und ein Verwendungszweck schließen sich im GiroCode aus."};
  struct Limit {
    const char* what;
    // Refers to the fields of t without copying them.
    const std::string& value;
    int limit;
  };
  for (const Limit& l : {Limit{"Der Name des Empfängers", t.name, 70}, Limit{"Der Zweckcode", t.purpose, 4},
                         Limit{"Die Referenz", t.reference, 35}, Limit{"Der Verwendungszweck", t.text, 140},
                         Limit{"Der Hinweis", t.note, 70}})
    if (auto problem = check_text(l.what, l.value, l.limit)) return Failure{*problem};

  // A reader knows an element by its line, so an empty one in the middle keeps its blank line;
  // only empty ones at the end are dropped. "BCD" is never empty, which ends that loop.
  std::vector<std::string> elements = {"BCD",     "002",  "1",    "SCT",
                                       bic,       t.name, iban,   t.cents > 0 ? amount_element(t.cents) : "",
                                       t.purpose, t.reference, t.text, t.note};
  while (elements.back().empty()) elements.pop_back();
  std::string payload;
  for (const std::string& e : elements) {
    if (!payload.empty()) payload += '\n';
    payload += e;
  }
  return payload;
}

Result<QrCode> girocode(const GiroCode& transfer) {
  Result<std::string> payload = girocode_payload(transfer);
  if (!payload) return Failure{payload.error()};
  // A missing library is told as such, not as a code too long.
  if (Outcome library = qr_library(); !library) return Failure{library.error()};
  Result<QrCode> code = encode_qr(*payload, kGiroCodeMaxVersion);
  // Bytes, not characters: an umlaut counts twice here.
  if (!code) return Failure{"Die Überweisung ist zu lang für einen GiroCode (" + std::to_string(payload->size()) +
                            " Bytes, höchstens 331)."};
  return code;
}

}  // namespace printout
