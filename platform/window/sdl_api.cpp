#include "platform/window/sdl_api.h"

#include <dlfcn.h>

#include <stdexcept>

namespace win {
namespace {

// By its soname only, as the dynamic linker would find it at start: the
// system's library directories, never the current directory.
constexpr const char* kLibrary = "libSDL2-2.0.so.0";

struct Loaded {
  SdlApi api;
  std::string why;
  bool ok = false;
};

Loaded load() {
  Loaded l;
  void* lib = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    const char* e = ::dlerror();
    l.why = e ? e : kLibrary;
    return l;
  }
#define UEBER_SDL_LOOKUP(name)                                                      \
  l.api.name = reinterpret_cast<decltype(&::name)>(::dlsym(lib, #name));            \
  if (!l.api.name) {                                                                \
    l.why = std::string(kLibrary) + ": " #name " fehlt";                            \
    return l;                                                                       \
  }
  UEBER_SDL_FUNCTIONS(UEBER_SDL_LOOKUP)
#undef UEBER_SDL_LOOKUP
  l.ok = true;
  return l;  // the library stays loaded for the rest of the run
}

const Loaded& loaded() {
  static const Loaded l = load();
  return l;
}

}  // namespace

const SdlApi* sdl(std::string& why) {
  const Loaded& l = loaded();
  if (!l.ok) why = l.why;
  return l.ok ? &l.api : nullptr;
}

const SdlApi& sdl() {
  const Loaded& l = loaded();
  if (!l.ok) throw std::runtime_error(l.why);
  return l.api;
}

}  // namespace win
