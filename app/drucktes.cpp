/*
 * Registers a module whose call writes the printer's current status into the first byte of its
 * first argument; a missing or empty argument is left alone.
 */
#include "app/drucktes.h"

#include <memory>

#include "platform/machine.h"

namespace app {
namespace {

class PrinterTest : public pc::Module {
 public:
  int call(pc::Machine& machine, std::span<const pc::ModuleArg> args) override {
    if (!args.empty() && !args[0].empty()) args[0][0] = machine.printer().status();
    return 0;
  }
};

}  // namespace

void register_drucktes(pc::ModuleRegistry& modules) {
  modules.add(kDrucktesModule, [] { return std::make_unique<PrinterTest>(); });
}

}  // namespace app
