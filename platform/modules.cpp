#include "platform/modules.h"

#include <cctype>

namespace pc {

std::string ModuleRegistry::key(std::string_view name) {
  std::string k;
  for (char c : name) {
    if (c == ' ') break;  // names arrive space-padded from fixed-width items
    k += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return k;
}

void ModuleRegistry::add(std::string_view name, ModuleFactory factory) { modules_[key(name)] = std::move(factory); }
void ModuleRegistry::remove(std::string_view name) { modules_.erase(key(name)); }
bool ModuleRegistry::loadable(std::string_view name) const { return modules_.count(key(name)) != 0; }

std::optional<int> ModuleRegistry::call(Machine& machine, std::string_view name, std::span<const ModuleArg> args) {
  auto it = modules_.find(key(name));
  if (it == modules_.end()) return std::nullopt;
  // A fresh instance for this call only: nothing survives into the next one.
  std::unique_ptr<Module> instance = it->second();
  if (!instance) return std::nullopt;
  return instance->call(machine, args);
}

}  // namespace pc
