// Kinds of character in IBANs and BICs: only ASCII letters and digits count,
// whatever the locale says.
#pragma once

#include "bank/iban.h"

namespace bank {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_letter(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool is_alphanumeric(char c) { return is_digit(c) || is_letter(c); }
constexpr char to_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

constexpr bool is_kind(char c, CharKind kind) {
  switch (kind) {
    case CharKind::digit: return is_digit(c);
    case CharKind::letter: return is_letter(c);
    case CharKind::alphanumeric: break;
  }
  return is_alphanumeric(c);
}

}  // namespace bank
