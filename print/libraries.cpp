/*
 * Opens each library at its first use and keeps its function pointers for the rest of the run. The
 * loader macro makes one function per library, holding the table and any error message. The *_api
 * functions hand out that outcome, while cairo() and freetype() skip it and so need a successful
 * cairo_api() or freetype_api() before them.
 */
#include "print/libraries.h"

#include <string>

#include "platform/shared_library.h"

namespace printout {

namespace {

std::string missing_library(const char* soname, const char* package, const std::string& why) {
  return std::string("Die Bibliothek ") + soname + " (Paket " + package + ") lässt sich nicht laden: " + why;
}

// Each library once for the run; a failed load stays failed.
template <class Api>
struct Loaded {
  Api api;
  // Empty means loaded. missing_library never returns an empty text, so a failure always shows.
  std::string why;
  Result<const Api*> result() const {
    if (!why.empty()) return Failure{why};
    return &api;
  }
};

// Uses the loader's locals ok, lib and l. After the first failed lookup the && skips the rest.
#define UEBER_LIBRARY_LOOKUP(name) ok = ok && lib.get(l.api.name, #name);
// The static is initialised once even if several threads call at the same time. lib is static too,
// so that it outlives the lambda and the pointers copied out of it stay usable.
#define UEBER_LIBRARY_LOADER(Api, functions, soname, package) \
  const Loaded<Api>& loaded_##Api() {                           \
    static const Loaded<Api> loaded = [] {                      \
      static pc::SharedLibrary lib(soname);                     \
      Loaded<Api> l;                                            \
      bool ok = true;                                           \
      functions(UEBER_LIBRARY_LOOKUP)                           \
      if (!ok) l.why = missing_library(soname, package, lib.why()); \
      return l;                                                 \
    }();                                                        \
    return loaded;                                              \
  }

UEBER_LIBRARY_LOADER(CairoApi, UEBER_CAIRO_FUNCTIONS, "libcairo.so.2", "libcairo2")
UEBER_LIBRARY_LOADER(FreetypeApi, UEBER_FREETYPE_FUNCTIONS, "libfreetype.so.6", "libfreetype6")
UEBER_LIBRARY_LOADER(QrencodeApi, UEBER_QRENCODE_FUNCTIONS, "libqrencode.so.4", "libqrencode4")

}  // namespace

Result<const CairoApi*> cairo_api() { return loaded_CairoApi().result(); }
Result<const FreetypeApi*> freetype_api() { return loaded_FreetypeApi().result(); }
Result<const QrencodeApi*> qrencode_api() { return loaded_QrencodeApi().result(); }
// After a failed load this table may still hold null pointers.
const CairoApi& cairo() { return loaded_CairoApi().api; }
const FreetypeApi& freetype() { return loaded_FreetypeApi().api; }

}  // namespace printout
