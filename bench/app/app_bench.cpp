// What the transfer program costs: a key typed into the transfer screen
// through the adapter's entry and the main loop (next to the library's own
// field entry in bench/entry), a key typed into the SEPA form's IBAN, and a print of 99 forms to a file next to the
// floor of writing the same bytes in one write.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/module.h"
#include "app/print_form.h"
#include "platform/fd_write.h"
#include "platform/headless.h"

namespace {

constexpr uint64_t kTypingStarts = 100;  // virtual hundredths: the transfer screen is up by then

// Starts the clock at the first wait once the typing is due.
class TimedHost : public pc::HeadlessHost {
 public:
  std::chrono::steady_clock::time_point started;
  bool running = false;
  void wait(pc::Machine& m, std::optional<uint64_t> deadline) override {
    HeadlessHost::wait(m, deadline);
    if (!running && ticks() >= kTypingStarts) {
      running = true;
      started = std::chrono::steady_clock::now();
    }
  }
};

struct Dir {
  std::filesystem::path path;
  Dir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "app-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    path = tmpl;
  }
  ~Dir() { std::filesystem::remove_all(path); }
};

// Rounds of 51 letters typed into the payee name (overwrite mode), then
// Cursor down and Cursor up: two passes of the main loop a round.
void BM_KeyTypedIntoTheTransferScreen(benchmark::State& state) {
  constexpr int kRounds = 40, kKeys = 53;
  Dir dir;
  for (auto _ : state) {
    TimedHost host;
    pc::Machine m(host, dir.path, {});
    // As the terminal runs it, like the library's entry benchmark: no EGA/VGA.
    m.display().set_adapter(pc::VideoAdapter::None);
    m.set_printer_sink(std::make_unique<pc::MemoryPrinter>(std::make_shared<std::string>()));
    host.key(9, pc::scan::kTab);
    host.pause(kTypingStarts);
    for (int r = 0; r < kRounds; ++r) {
      host.type(std::string(51, 'a' + r % 26));
      host.key(0xE0, pc::scan::kDown);
      host.key(0xE0, pc::scan::kUp);
    }
    m.keyboard().set_shift_state(pc::shift::kInsert);
    try {
      app::run_program(m);
    } catch (const pc::ScriptExhausted&) {
    }
    const auto elapsed = std::chrono::steady_clock::now() - host.started;
    state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
    // The last round's letters stand in the payee name: every key was typed.
    const pc::Display& d = m.display();
    if (d.char_at(d.displayed_page(), 12, 21 + 50) != 'a' + (kRounds - 1) % 26 || m.beeps() != 0)
      state.SkipWithError("the keys did not reach the payee name");
  }
  state.SetItemsProcessed(state.iterations() * kRounds * kKeys);
}
BENCHMARK(BM_KeyTypedIntoTheTransferScreen)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same on the SEPA form's payee IBAN: every key ends the entry, is put
// in by the program, grouped and checked, and the entry goes on. Rounds of
// an Austrian IBAN (no bank to look up) typed and taken back with Backspace.
void BM_KeyTypedIntoTheSepaIban(benchmark::State& state) {
  constexpr std::string_view kIban = "AT611904300234573201";
  constexpr int kRounds = 40, kKeys = 2 * static_cast<int>(kIban.size());
  Dir dir;
  for (auto _ : state) {
    TimedHost host;
    pc::Machine m(host, dir.path, {"UEBER_FORM=sepa"});
    m.display().set_adapter(pc::VideoAdapter::None);
    m.set_printer_sink(std::make_unique<pc::MemoryPrinter>(std::make_shared<std::string>()));
    host.key(9, pc::scan::kTab);
    host.key(13, pc::scan::kEnter);  // from the payee's name to the IBAN
    host.pause(kTypingStarts);
    for (int r = 0; r < kRounds; ++r) {
      host.type(std::string(kIban));
      for (std::size_t i = 0; i < kIban.size(); ++i) host.key(8, pc::scan::kBackspace);
    }
    host.type(std::string(kIban));
    try {
      app::run_program(m);
    } catch (const pc::ScriptExhausted&) {
    }
    const auto elapsed = std::chrono::steady_clock::now() - host.started;
    state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
    // The IBAN stands there once, grouped: every key was put in.
    const pc::Display& d = m.display();
    if (d.char_at(d.displayed_page(), 13, 21 + 23) != '1' || m.beeps() != 0)
      state.SkipWithError("the keys did not reach the IBAN");
  }
  state.SetItemsProcessed(state.iterations() * (kRounds * kKeys + static_cast<int>(kIban.size())));
}
BENCHMARK(BM_KeyTypedIntoTheSepaIban)->UseManualTime()->Unit(benchmark::kMicrosecond);

app::TransferForm transfer() {
  app::TransferForm t;
  t.day.set("24");
  t.month.set("12");
  t.year.set("26");
  t.payee_name.set("Hans Meier");
  t.payee_account.set("123456");
  t.bank_code.set("50010517");
  t.bank.set("Sparkasse Musterstadt");
  t.purpose1.set("Rechnung 4711");
  t.purpose2.set("Kunde 42");
  t.amount = app::Digits<8>(123456);
  return t;
}

// 99 forms through the printer into a file, as F4 sends them.
void BM_Print99FormsToAFile(benchmark::State& state) {
  Dir dir;
  app::Originator o;
  o.name.set("Erika Mustermann");
  o.account.set("9876543210");
  o.copies.set("99");
  const app::TransferForm t = transfer();
  std::size_t bytes = 0;
  for (auto _ : state) {
    pc::Printer printer(pc::make_printer_sink((dir.path / "out.prn").string(), dir.path));
    printer.open();
    const auto lines = app::form_lines(t, o);
    for (int i = 0; i < app::form_count(o); ++i) app::print_form(printer, lines);
    if (!printer.close().ok()) state.SkipWithError("print failed");
    state.PauseTiming();
    bytes = std::filesystem::file_size(dir.path / "out.prn");
    std::filesystem::remove(dir.path / "out.prn");
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_Print99FormsToAFile)->Unit(benchmark::kMicrosecond);

// The floor: the same bytes into the same kind of file, in one write.
void BM_WriteTheSameBytesInOneWrite(benchmark::State& state) {
  Dir dir;
  const auto memory = std::make_shared<std::string>();
  {
    pc::Printer printer(std::make_unique<pc::MemoryPrinter>(memory));
    app::Originator o;
    o.name.set("Erika Mustermann");
    o.account.set("9876543210");
    printer.open();
    const auto lines = app::form_lines(transfer(), o);
    for (int i = 0; i < 99; ++i) app::print_form(printer, lines);
    printer.close();
  }
  const std::string path = (dir.path / "out.prn").string();
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    pc::write_all(fd, *memory);
    ::close(fd);
    state.PauseTiming();
    std::filesystem::remove(path);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * memory->size()));
}
BENCHMARK(BM_WriteTheSameBytesInOneWrite)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
