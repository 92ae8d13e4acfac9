#include "platform/error_text.h"

#include <langinfo.h>

#include <cerrno>
#include <clocale>
#include <cstring>

namespace pc {

namespace {

// The system's own text, in the user's language. The locale is set up when
// such a text is first needed, not at every start, where it costs more than
// drawing the first screen and nothing else reads it.
const char* system_text(int err) {
  static const bool once = [] {
    std::setlocale(LC_ALL, "");
    const char* cs = nl_langinfo(CODESET);
    if (!cs || std::strcmp(cs, "UTF-8") != 0) {
      // The texts are shown and saved as UTF-8.
      if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "en_US.UTF-8");
    }
    return true;
  }();
  (void)once;
  return std::strerror(err);
}

}  // namespace

std::string error_text(int err) {
  switch (err) {
    case 0: return "unbekannter Fehler";
    case EACCES:
    case EPERM: return "keine Berechtigung";
    case ENOENT: return "nicht vorhanden";
    case EISDIR: return "ist ein Verzeichnis";
    case ENOTDIR: return "ein Teil des Pfades ist kein Verzeichnis";
    case ENOSPC: return "kein Platz mehr auf dem Datenträger";
    case EDQUOT: return "Speicherkontingent erschöpft";
    case EROFS: return "Dateisystem ist schreibgeschützt";
    case EFBIG: return "Datei zu groß";
    case ELOOP: return "zu viele symbolische Verweise";
    case EIO: return "Ein-/Ausgabefehler";
    case ENAMETOOLONG: return "Name zu lang";
    case EBUSY: return "Gerät belegt";
    case ENXIO:
    case ENODEV: return "Gerät nicht vorhanden";
    case EPIPE: return "Empfänger beendet";
    case kNotARegularFile: return "keine gewöhnliche Datei";
    case EMFILE:
    case ENFILE: return "zu viele offene Dateien";
    default: return system_text(err);
  }
}

}  // namespace pc
