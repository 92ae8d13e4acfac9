#include "platform/error_text.h"

#include <cerrno>
#include <cstring>

namespace pc {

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
    default: return std::strerror(err);
  }
}

}  // namespace pc
