// The adapter's own messages, in code page 437 as the screen shows them.
#pragma once

#include <string>
#include <string_view>

#include "platform/cp437.h"

namespace adapter::texts {

inline std::string cp437(std::string_view utf8) { return pc::cp437_from_utf8(utf8); }

inline const std::string kNotLoadable = cp437("FORMDLG nicht ladbar!");
inline const std::string kZoneRange = cp437("TERMPR: Zonenbereich überschritten!");
inline const std::string kMaskInvalid = cp437("TERMPR: Maske ungültig!");
inline const std::string kOverflow = cp437("TERMPR: Pufferüberlauf. Maske nicht ladbar!");
inline const std::string kZoneEmpty = cp437("TERMPR: Zonenzeiger leer!");
inline const std::string kLibraryError = cp437("FORMDLG ERROR: ");
inline const std::string kNoMaskLibrary = cp437("Maskenbibliothek nicht gefunden!");
inline const std::string kNoHelp = cp437("Programm FORMGHLP nicht gefunden.");

// "Maske: '" + the name up to its first pair of spaces + "' nicht gefunden"
inline std::string mask_missing(std::string_view name12) {
  std::size_t end = name12.find("  ");
  return "Maske: '" + std::string(name12.substr(0, end)) + "' nicht gefunden";
}

}  // namespace adapter::texts
