// Printing onto today's printers as F4 and F5 do it: the transfer as a page
// into a PDF file (one copy, and 99 against 50 times one), and the preview
// drawn next to drawing the transfer screen itself (at most three times it).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/form_pages.h"
#include "app/masks.h"
#include "formlib/library.h"
#include "platform/headless.h"
#include "print/target.h"

namespace {

struct Dir {
  std::filesystem::path path;
  Dir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "pages-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    path = tmpl;
  }
  ~Dir() { std::filesystem::remove_all(path); }
};

app::TransferScreen transfer() {
  app::TransferScreen s;
  s.originator.name.set("Erika Mustermann");
  s.originator.account.set("9876543210");
  s.form.day.set("24");
  s.form.month.set("12");
  s.form.year.set("26");
  s.form.payee_name.set("Hans Meier");
  s.form.payee_account.set("123456");
  s.form.bank_code.set("50010517");
  s.form.bank.set("Sparkasse Musterstadt");
  s.form.purpose1.set("Rechnung 4711");
  s.form.purpose2.set("Kunde 42");
  s.form.amount = app::Digits<8>(123456);
  return s;
}

// The page from the transfer, its PDF and the atomic save of pdf:FILE.
void BM_FormToPdfFile(benchmark::State& state) {
  Dir dir;
  const app::TransferScreen s = transfer();
  const int copies = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const printout::Outcome done =
        printout::print_page(printout::PdfFile{"form.pdf"}, dir.path, app::original_page(s), copies, {1.5, -0.5});
    if (!done) state.SkipWithError(done.error().c_str());
  }
}
BENCHMARK(BM_FormToPdfFile)->Arg(1)->Arg(99)->Unit(benchmark::kMillisecond);

class Screen {
 public:
  Screen() : lib_(h_.m()) {
    fd::OptionFlags o("1110");
    lib_.formdlg(s_, o);
  }
  fd::FormLibrary& lib() { return lib_; }
  fd::Status& status() { return s_; }

 private:
  pc::Headless h_;
  fd::FormLibrary lib_;
  fd::Status s_;
};

void BM_TransferScreenDrawn(benchmark::State& state) {
  Screen screen;
  auto found = app::mask_catalogue().find("ueber");
  std::vector<uint8_t> mask(found->begin(), found->end());
  mask.resize(fd::kMaxMaskBytes, ' ');
  for (auto _ : state) {
    fd::Position pos("0101");
    screen.lib().fdshowform(screen.status(), pos, mask);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TransferScreenDrawn);

// What F5 does: the page of the transfer, the preview of it and the screen put up.
void BM_PreviewDrawn(benchmark::State& state) {
  Screen screen;
  const app::TransferScreen s = transfer();
  for (auto _ : state) {
    screen.lib().fdputscreen(screen.status(), app::preview_screen(app::original_page(s)));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PreviewDrawn);

}  // namespace

BENCHMARK_MAIN();
