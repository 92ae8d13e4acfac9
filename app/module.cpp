/*
 * Puts the program's modules into the machine's registry and starts the program by name.
 * run_program owns the form library and lends it to the calculator, the help and UEBER by
 * reference.
 */
#include "app/module.h"

#include <memory>

#include "adapter/formdlg_module.h"
#include "app/drucktes.h"
#include "app/ueber.h"
#include "calc/module.h"
#include "help/module.h"

namespace app {
namespace {

class UeberModule : public pc::Module {
 public:
  explicit UeberModule(fd::FormLibrary& library) : library_(library) {}
  int call(pc::Machine&, std::span<const pc::ModuleArg>) override { Ueber(library_).run(); }

 private:
  fd::FormLibrary& library_;
};

}  // namespace

// The factory holds a reference to library, so library must outlive every later call of the
// module.
void register_ueber(pc::ModuleRegistry& modules, fd::FormLibrary& library) {
  modules.add(kModuleName, [&library] { return std::make_unique<UeberModule>(library); });
}

int run_program(pc::Machine& machine) {
  fd::FormLibrary library(machine);
  adapter::register_formdlg(machine.modules());
  calc::register_fdrech(machine.modules(), library);
  register_drucktes(machine.modules());
  // A help program registered before the start (a test's stand-in) stays.
  if (!machine.modules().loadable(adapter::kHelpModule)) help::register_formghlp(machine.modules(), library);
  register_ueber(machine.modules(), library);
  // A call that yields no value gives exit code 1.
  return machine.modules().call(machine, kModuleName).value_or(1);
}

}  // namespace app
