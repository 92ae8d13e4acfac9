/*
 * Opens a library on construction and looks up functions in it on request.
 */
#include "platform/shared_library.h"

#include <dlfcn.h>

namespace pc {

SharedLibrary::SharedLibrary(const char* soname) : soname_(soname) {
  handle_ = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* e = ::dlerror();
    why_ = e ? e : soname;
  }
}

void* SharedLibrary::symbol(const char* name) {
  if (!handle_) return nullptr;
  void* s = ::dlsym(handle_, name);
  // Only the first error is kept; ok() then stays false even if later lookups succeed.
  if (!s && why_.empty()) why_ = std::string(soname_) + ": " + name + " fehlt";
  return s;
}

}  // namespace pc
