// The bank code file loaded at start and looked up while an IBAN is typed,
// the IBAN checked on every key (compare with the entry benchmark's
// BM_TypeIntoTextField, the cost of a key in a text field), and the first
// lookup through the account check library, which the program pays only then.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "bank/account_check_library.h"
#include "bank/bank_code_file.h"
#include "bank/iban.h"
#include "tests/support/bank_code_records.h"

namespace {

constexpr std::size_t kBanks = 3600;

// The generated file, about 16,000 records as the Bundesbank's, in a temporary directory.
const std::filesystem::path& bank_code_file() {
  static const std::filesystem::path path = [] {
    std::string dir = (std::filesystem::temp_directory_path() / "bank-bench-XXXXXX").string();
    if (!::mkdtemp(dir.data())) std::abort();
    const std::filesystem::path p = std::filesystem::path(dir) / "blz.txt";
    std::ofstream(p, std::ios::binary) << bank::testing::bank_code_file(kBanks);
    std::atexit([] { std::filesystem::remove_all(bank_code_file().parent_path()); });
    return p;
  }();
  return path;
}

void BM_LoadBankCodeFile(benchmark::State& state) {
  std::size_t banks = 0;
  for (auto _ : state) {
    bank::BankCodeFile f = bank::load_bank_code_file(bank_code_file());
    banks = f.table.size();
    benchmark::DoNotOptimize(f);
  }
  std::ifstream in(bank_code_file(), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  std::size_t records = 0;
  bank::for_each_line(bytes, [&](std::string_view, std::size_t) { ++records; });
  state.counters["records"] = static_cast<double>(records);
  state.counters["banks"] = static_cast<double>(banks);
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(bank_code_file()));
}
BENCHMARK(BM_LoadBankCodeFile)->Unit(benchmark::kMillisecond);

// Through the directory as the program asks: the file first, codes spread over it.
void BM_LookUpBankCode(benchmark::State& state) {
  bank::BankDirectory directory;
  directory.add(bank::bank_code_file_source(bank::load_bank_code_file(bank_code_file()).table));
  std::vector<std::string> codes;
  for (std::size_t i = 0; i < kBanks; i += 37) codes.push_back(std::to_string(10000000 + i * 2741 % 89999999));
  std::size_t k = 0;
  for (auto _ : state) {
    auto info = directory.find(codes[k]);
    if (!info) std::abort();
    benchmark::DoNotOptimize(info);
    k = (k + 1) % codes.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LookUpBankCode);

// The 22 keys of a German IBAN, each followed by a check of the field as it
// shows (in groups of four): what the field pays per key for the check.
void BM_CheckIbanPerKey(benchmark::State& state) {
  const std::string typed = bank::group_iban("DE89370400440532013000");
  std::vector<std::string> shown;
  for (std::size_t n = 1; n <= typed.size(); ++n)
    if (typed[n - 1] != ' ') shown.push_back(typed.substr(0, n));
  for (auto _ : state) {
    for (const std::string& field : shown) {
      bank::IbanCheck c = bank::check_iban(field);
      benchmark::DoNotOptimize(c);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(shown.size()));
}
BENCHMARK(BM_CheckIbanPerKey);

// Opening the library, reading its data and the BICs beside them, and one lookup:
// paid at the first lookup of a run, never at start-up.
void BM_LibraryFirstLookup(benchmark::State& state) {
  for (auto _ : state) {
    auto source = bank::account_check_library_source();
    auto info = source->find(37040044);
    if (!info) state.SkipWithError("the account check library or its data is missing");
    benchmark::DoNotOptimize(info);
  }
}
BENCHMARK(BM_LibraryFirstLookup)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
