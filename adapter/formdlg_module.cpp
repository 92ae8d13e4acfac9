#include "adapter/formdlg_module.h"

#include <memory>

namespace adapter {
namespace {

// The entries are reached through the program's FormLibrary object; the
// module only has to be there to be loaded.
class FormdlgModule : public pc::Module {
 public:
  int call(pc::Machine&, std::span<const pc::ModuleArg>) override { return 0; }
};

}  // namespace

void register_formdlg(pc::ModuleRegistry& modules) {
  modules.add(kLibraryModule, [] { return std::make_unique<FormdlgModule>(); });
}

}  // namespace adapter
