#include "calc/module.h"

#include <memory>

#include "adapter/formdlg_module.h"
#include "calc/window.h"

namespace calc {
namespace {

class CalculatorModule : public pc::Module {
 public:
  explicit CalculatorModule(fd::FormLibrary& library) : library_(library) {}
  int call(pc::Machine&, std::span<const pc::ModuleArg>) override { return Window(library_).run(); }

 private:
  fd::FormLibrary& library_;
};

}  // namespace

void register_fdrech(pc::ModuleRegistry& modules, fd::FormLibrary& library) {
  modules.add(kModuleName, [&library] { return std::make_unique<CalculatorModule>(library); });
}

int run_standalone(pc::Machine& machine) {
  fd::FormLibrary library(machine);
  adapter::register_formdlg(machine.modules());
  register_fdrech(machine.modules(), library);
  const int code = machine.modules().call(machine, kModuleName).value_or(0);
  machine.modules().remove(kModuleName);
  return code;
}

}  // namespace calc
