/*
 * Makes the help viewer callable as a module. The registered factory builds a HelpModule whose
 * call copies the caller's block and runs a Viewer until the user leaves it. The FileCache is
 * shared by the modules of one registration, while the form library is only referenced.
 */
#include "help/module.h"

#include <cstring>
#include <memory>

#include "adapter/help_block.h"
#include "adapter/formdlg_module.h"
#include "help/viewer.h"

namespace help {
namespace {

class HelpModule : public pc::Module {
 public:
  HelpModule(fd::FormLibrary& library, std::shared_ptr<FileCache> files) : library_(library), files_(std::move(files)) {}

  int call(pc::Machine&, std::span<const pc::ModuleArg> args) override {
    // The block is the caller's record; a call without one has nothing to show.
    if (args.size() != 1 || args[0].size() < sizeof(adapter::HelpBlock)) return 1;
    adapter::HelpBlock block;
    std::memcpy(&block, args[0].data(), sizeof block);
    Viewer(library_, *files_).run(block);
    return 0;
  }

 private:
  fd::FormLibrary& library_;
  std::shared_ptr<FileCache> files_;
};

}  // namespace

void register_formghlp(pc::ModuleRegistry& modules, fd::FormLibrary& library, std::vector<std::string> dirs) {
  auto files = std::make_shared<FileCache>(std::move(dirs));
  // The library is captured by reference, so it must outlive this factory.
  modules.add(adapter::kHelpModule, [&library, files] { return std::make_unique<HelpModule>(library, files); });
}

}  // namespace help
