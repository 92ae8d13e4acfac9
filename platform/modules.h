// Module calls by name. Every call builds a fresh instance and drops it
// afterwards, so a module starts anew on each call ("unload").
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pc {

class Machine;

// One reference parameter of a call: a caller-owned item.
using ModuleArg = std::span<uint8_t>;

class Module {
 public:
  virtual ~Module() = default;
  // Returns the module's return code.
  virtual int call(Machine& machine, std::span<const ModuleArg> args) = 0;
};

using ModuleFactory = std::function<std::unique_ptr<Module>()>;

class ModuleRegistry {
 public:
  // Names compare without regard to case, as file names do on the PC.
  void add(std::string_view name, ModuleFactory factory);
  void remove(std::string_view name);
  bool loadable(std::string_view name) const;
  // nullopt: the module cannot be loaded.
  std::optional<int> call(Machine& machine, std::string_view name, std::span<const ModuleArg> args = {});

 private:
  static std::string key(std::string_view name);
  std::map<std::string, ModuleFactory> modules_;
};

}  // namespace pc
