/*
 * Wraps the calculator window as a module that the registry creates by name, and runs it as a
 * program with its own library object.
 */
#include "calc/module.h"

#include <memory>

#include "adapter/formdlg_module.h"
#include "calc/window.h"

namespace calc {
namespace {

class CalculatorModule : public pc::Module {
 public:
  CalculatorModule(fd::FormLibrary& library, bool alone) : library_(library), alone_(alone) {}
  int call(pc::Machine&, std::span<const pc::ModuleArg>) override { return Window(library_, alone_).run(); }

 private:
  fd::FormLibrary& library_;
  bool alone_;
};

}  // namespace

void register_fdrech(pc::ModuleRegistry& modules, fd::FormLibrary& library, bool alone) {
  modules.add(kModuleName, [&library, alone] { return std::make_unique<CalculatorModule>(library, alone); });
}

int run_standalone(pc::Machine& machine) {
  fd::FormLibrary library(machine);
  adapter::register_formdlg(machine.modules());
  register_fdrech(machine.modules(), library, true);
  const int code = machine.modules().call(machine, kModuleName).value_or(0);
  // The registered factory holds a reference to the local library, so it must be gone before this
  // function returns and the library is destroyed.
  machine.modules().remove(kModuleName);
  return code;
}

}  // namespace calc
