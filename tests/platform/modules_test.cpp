/*
 * Checks that a machine's module registry builds a module from its registered factory for a call,
 * runs it and then destroys it. The test modules raise a counter owned by the test when
 * constructed and lower it when destroyed, so zero after a call shows that no instance is left.
 */
#include <gtest/gtest.h>

#include "platform/headless.h"
#include "platform/modules.h"

namespace pc {
namespace {

// Counts its own calls: a module that kept its state would count on.
struct Counter : Module {
  explicit Counter(int& alive) : alive_(alive) { ++alive_; }
  ~Counter() override { --alive_; }
  int call(Machine&, std::span<const ModuleArg> args) override {
    ++calls_;
    // Calls by name alone pass no arguments, so both the list and its first field are checked
    // before the write.
    if (!args.empty() && !args[0].empty()) args[0][0] = 0x90;  // a result field of the caller
    return calls_;
  }
  int& alive_;
  int calls_ = 0;
};

struct Ender : Module {
  explicit Ender(int& alive) : alive_(alive) { ++alive_; }
  ~Ender() override { --alive_; }
  int call(Machine& m, std::span<const ModuleArg>) override { m.end_program(7); }
  int& alive_;
};

TEST(ModuleRegistry, EveryCallGetsAFreshInstanceThatIsDroppedAfterwards) {
  Headless h;
  int alive = 0, built = 0;
  ModuleRegistry& r = h.m().modules();
  r.add("fdrech", [&] { ++built; return std::make_unique<Counter>(alive); });
  EXPECT_EQ(r.call(h.m(), "fdrech"), 1);
  EXPECT_EQ(r.call(h.m(), "fdrech"), 1);
  EXPECT_EQ(built, 2);
  EXPECT_EQ(alive, 0);

  uint8_t status = 0;
  // The argument refers to status itself, so the module's 0x90 lands there.
  ModuleArg args[] = {ModuleArg(&status, 1)};
  EXPECT_EQ(r.call(h.m(), "fdrech", args), 1);
  EXPECT_EQ(status, 0x90);

  // Also when the module ends the program.
  r.add("ende", [&] { return std::make_unique<Ender>(alive); });
  // The exception leaves through the registry's call, and the instance must still be destroyed on
  // the way.
  EXPECT_THROW(r.call(h.m(), "ende"), ProgramEnd);
  EXPECT_EQ(alive, 0);
}

TEST(ModuleRegistry, NamesAndModulesThatCannotBeLoaded) {
  Headless h;
  int alive = 0;
  ModuleRegistry& r = h.m().modules();
  r.add("drucktes", [&] { return std::make_unique<Counter>(alive); });
  r.add("kaputt", [] { return std::unique_ptr<Module>(); });
  // Names compare like PC file names and arrive space-padded.
  for (const char* name : {"drucktes", "DRUCKTES", "DruckTes    "}) {
    EXPECT_TRUE(r.loadable(name)) << name;
    EXPECT_EQ(r.call(h.m(), name), 1) << name;
  }
  // An unknown name, an empty one, a mere prefix of "drucktes" and a factory returning null all
  // give nullopt instead of a result.
  for (const char* name : {"formghlp.dle", "", "druck", "kaputt"}) EXPECT_EQ(r.call(h.m(), name), std::nullopt) << name;
  EXPECT_FALSE(r.loadable("formghlp.dle"));
  r.remove("DRUCKTES");
  EXPECT_FALSE(r.loadable("drucktes"));
  EXPECT_EQ(r.call(h.m(), "drucktes"), std::nullopt);
}

}  // namespace
}  // namespace pc
