#include "print/pdf_update.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <string_view>

namespace printout {
namespace {

bool is_space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }

// Whether `lit` stands at `at`; false past the end.
bool starts(std::string_view s, std::size_t at, std::string_view lit) {
  return at <= s.size() && s.substr(at).starts_with(lit);
}

std::size_t skip_space(std::string_view s, std::size_t at) {
  while (at < s.size() && is_space(s[at])) ++at;
  return at;
}

// A number at `at` (after white space); `at` moves past it.
std::optional<std::size_t> number(std::string_view s, std::size_t& at) {
  at = skip_space(s, at);
  if (at >= s.size()) return std::nullopt;
  std::size_t value = 0;
  auto [end, ec] = std::from_chars(s.data() + at, s.data() + s.size(), value);
  if (ec != std::errc() || end == s.data() + at) return std::nullopt;
  at = static_cast<std::size_t>(end - s.data());
  return value;
}

// The end (just past ">>") of the dictionary that opens at `at` with "<<";
// strings, hex strings and nested dictionaries inside are passed over.
std::optional<std::size_t> dictionary_end(std::string_view s, std::size_t at) {
  int depth = 0;
  for (std::size_t i = at; i < s.size(); ++i) {
    if (starts(s, i, "<<")) {
      ++depth;
      ++i;
    } else if (starts(s, i, ">>")) {
      ++i;
      if (--depth == 0) return i + 1;
    } else if (s[i] == '<') {
      i = s.find('>', i);
      if (i == std::string_view::npos) return std::nullopt;
    } else if (s[i] == '(') {
      for (int nesting = 0; i < s.size(); ++i) {
        if (s[i] == '\\') ++i;
        else if (s[i] == '(') ++nesting;
        else if (s[i] == ')' && --nesting == 0) break;
      }
    } else if (s[i] == '%') {
      while (i < s.size() && s[i] != '\n' && s[i] != '\r') ++i;
    }
  }
  return std::nullopt;
}

// The inside of the dictionary at `at` ("<<" ... ">>" without them).
std::optional<std::string_view> dictionary(std::string_view s, std::size_t at) {
  at = skip_space(s, at);
  if (!starts(s, at, "<<")) return std::nullopt;
  auto end = dictionary_end(s, at);
  if (!end) return std::nullopt;
  return s.substr(at + 2, *end - 2 - (at + 2));
}

// The object number and generation of "/Key n g R" in a dictionary's inside.
std::optional<std::pair<std::size_t, std::size_t>> reference(std::string_view dict, std::string_view key) {
  std::size_t at = dict.find(key);
  if (at == std::string_view::npos) return std::nullopt;
  at += key.size();
  auto n = number(dict, at), g = number(dict, at);
  if (!n || !g || !starts(dict, skip_space(dict, at), "R")) return std::nullopt;
  return std::pair{*n, *g};
}

// Where object `object` starts, from the cross-reference table at `xref`.
std::optional<std::size_t> object_offset(std::string_view s, std::size_t xref, std::size_t object) {
  std::size_t at = xref + 4;
  for (;;) {
    at = skip_space(s, at);
    if (starts(s, at, "trailer")) return std::nullopt;
    auto first = number(s, at), count = number(s, at);
    if (!first || !count) return std::nullopt;
    at = skip_space(s, at);
    // Entries of 20 bytes: 10 digits offset, space, 5 digits generation, space, n or f, two bytes end.
    if (object >= *first && object < *first + *count) {
      std::size_t entry = at + (object - *first) * 20, pos = entry;
      auto offset = number(s, pos);
      if (!offset || !starts(s, entry + 17, "n")) return std::nullopt;
      return offset;
    }
    at += *count * 20;
    if (at > s.size()) return std::nullopt;
  }
}

}  // namespace

bool ask_not_to_scale(std::string& pdf) {
  const std::string_view s = pdf;
  std::size_t at = s.rfind("startxref");
  if (at == std::string_view::npos) return false;
  at += 9;
  auto xref = number(s, at);
  if (!xref || !starts(s, *xref, "xref")) return false;
  const std::size_t trailer_at = s.find("trailer", *xref);
  if (trailer_at == std::string_view::npos) return false;
  auto trailer = dictionary(s, trailer_at + 7);
  auto root = trailer ? reference(*trailer, "/Root") : std::nullopt;
  if (!root || trailer->find("/Prev") != std::string_view::npos) return false;
  auto catalog_at = object_offset(s, *xref, root->first);
  if (!catalog_at) return false;
  std::size_t pos = *catalog_at;
  auto n = number(s, pos), g = number(s, pos);
  pos = skip_space(s, pos);
  if (n != root->first || g != root->second || !starts(s, pos, "obj")) return false;
  auto catalog = dictionary(s, pos + 3);
  if (!catalog || catalog->find("/ViewerPreferences") != std::string_view::npos ||
      catalog->find("/Version") != std::string_view::npos)
    return false;

  // /PrintScaling came with PDF 1.6; cairo writes 1.5.
  std::string update = "\n" + std::to_string(root->first) + " " + std::to_string(root->second) + " obj\n<<" +
                       std::string(*catalog) + "   /ViewerPreferences << /PrintScaling /None >>\n   /Version /1.6\n>>\nendobj\n";
  const std::string trailer_text(*trailer);
  const std::size_t object_at = pdf.size() + 1;
  pdf += update;
  const std::size_t xref_at = pdf.size();
  char entry[32];
  std::snprintf(entry, sizeof entry, "%010zu %05zu n \n", object_at, root->second);
  pdf += "xref\n" + std::to_string(root->first) + " 1\n" + entry;
  pdf += "trailer\n<<" + trailer_text + "   /Prev " + std::to_string(*xref) + "\n>>\nstartxref\n" +
         std::to_string(xref_at) + "\n%%EOF\n";
  return true;
}

}  // namespace printout
