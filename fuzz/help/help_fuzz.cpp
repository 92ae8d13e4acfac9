// Arbitrary bytes as the help index and the page library: reading them never
// goes out of bounds, and the help program either shows pages and gives the
// caller's screen back as it was, or says what is wrong and gives it back.
// The input is the index's length (two bytes, low first), the index, then
// the library.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "adapter/adapter.h"
#include "adapter/formdlg_module.h"
#include "help/module.h"
#include "platform/headless.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

const std::filesystem::path& scratch() {
  static const std::filesystem::path dir = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "help-fuzz-XXXXXX").string();
    check(mkdtemp(tmpl.data()) != nullptr);
    return std::filesystem::path(tmpl);
  }();
  return dir;
}

void put(const char* name, const uint8_t* data, size_t size) {
  std::ofstream(scratch() / name, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t index_size = std::min<size_t>(size - 2, data[0] | (data[1] << 8));
  put("ueberref.idd", data + 2, index_size);
  put("ueberhlp.frm", data + 2 + index_size, size - 2 - index_size);

  pc::HeadlessHost host;
  pc::Machine machine(host, scratch(), {});
  fd::FormLibrary lib(machine);
  adapter::register_formdlg(machine.modules());
  help::register_formghlp(machine.modules(), lib, {});
  adapter::Adapter a(lib);
  a.tmstart();
  auto page = machine.display().page(0);
  for (size_t i = 0; i < page.size(); ++i) page[i] = static_cast<uint8_t>(i * 7 + 1);
  const std::string before(page.begin(), page.end());

  a.help.library.set("ueberhlp.frm");
  a.help.index.set("ueberref.idd");
  a.help.mask_name.set("ueber");
  a.help.object_name.set("F060");
  // Paging, help on the help, and enough Esc to leave; a message takes one key.
  for (const pc::Key& k : {pc::Key{0, 0x51, 0}, pc::Key{0, 0x4F, 0}, pc::Key{0, 0x47, 0}, pc::Key{0, 0x3B, 0},
                           pc::Key{0, 0x51, 0}, pc::Key{27, 0x01, 0}, pc::Key{27, 0x01, 0}, pc::Key{27, 0x01, 0}}) {
    host.pause(10);
    host.key(k);
  }
  auto* bytes = reinterpret_cast<uint8_t*>(&a.help);
  const pc::ModuleArg args[] = {pc::ModuleArg(bytes, sizeof(adapter::HelpBlock))};
  try {
    check(machine.modules().call(machine, adapter::kHelpModule, args).has_value());
  } catch (const pc::ScriptExhausted&) {
    return 0;  // still showing pages: nothing to compare yet
  }
  auto after = machine.display().page(0);
  check(std::string(after.begin(), after.end()) == before);
  return 0;
}
