// A shared library opened when it is first needed rather than at every
// start: a program run in the terminal then does not load (and pay for)
// what only pictures and fonts use.
#pragma once

#include <string>

namespace pc {

class SharedLibrary {
 public:
  // By its soname only, as the dynamic linker would find it at start: the
  // system's library directories, never the current directory. It stays
  // loaded for the rest of the run.
  explicit SharedLibrary(const char* soname);

  // Sets `f` to the function `name`; false (and why() says so) when the
  // library or the function is missing.
  template <class F>
  bool get(F*& f, const char* name) {
    f = reinterpret_cast<F*>(symbol(name));
    return f != nullptr;
  }
  bool ok() const { return why_.empty(); }
  const std::string& why() const { return why_; }

 private:
  void* symbol(const char* name);

  const char* soname_;
  void* handle_ = nullptr;
  std::string why_;
};

}  // namespace pc
