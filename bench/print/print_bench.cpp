// A form to PDF (one copy and 99), and the preview on an 80 x 25 screen.
#include <benchmark/benchmark.h>

#include "print/girocode.h"
#include "print/preview.h"
#include "print/render.h"

namespace printout {
namespace {

// Nine fields on the lines of a continuous form, as a transfer has them.
Page form() {
  Page p;
  p.size = {215.9, 25 * kSixLpi};
  const LineGrid grid{{10, 0}};
  p.texts = {grid.text("datum", 1, 28, 10, "24.12.1994"),
             grid.text("name", 4, 1, 52, "Jürgen Müller-Weiß"),
             grid.text("konto", 6, 1, 10, "0532013000"),
             grid.text("blz", 6, 45, 8, "37040044"),
             grid.text("bank", 8, 1, 52, "Commerzbank Köln"),
             grid.text("betrag", 10, 43, 10, "****123,45"),
             grid.text("zweck1", 12, 1, 52, "Rechnung 4711 vom 02.01."),
             grid.text("zweck2", 14, 1, 52, "Kundennummer 0815"),
             grid.text("auftraggeber", 16, 1, 52, "Erika Musterfrau")};
  return p;
}

void copies(benchmark::State& state) {
  // Built before the loop, so the time covers making the document and not the page. The page is
  // const and serves every pass unchanged.
  const Page page = form();
  for (auto _ : state) {
    Result<std::string> pdf = pdf_document(page, static_cast<int>(state.range(0)), {1.5, -0.5});
    if (!pdf) state.SkipWithError(pdf.error().c_str());
    benchmark::DoNotOptimize(pdf);
  }
}
// The name given here replaces the function's in the report, with the argument behind it, as in
// "form_to_pdf/copies/99". Comparing 1 with 99 shows what further copies add.
BENCHMARK(copies)->Name("form_to_pdf/copies")->Arg(1)->Arg(99)->Unit(benchmark::kMillisecond);

void with_girocode(benchmark::State& state) {
  Page page = form();
  // The amount is a whole number of cents: 12345 stands for the 123,45 printed in the form's
  // "betrag" field.
  GiroCode t{"", "Jürgen Müller-Weiß", "DE89370400440532013000", 12345, "", "", "Rechnung 4711 vom 02.01.", ""};
  for (auto _ : state) {
    // The code is generated inside the loop, so its cost is part of the result. Assigning replaces
    // the list, so the page carries one code in every pass instead of gathering more.
    page.codes = {{{170, 60}, 30, *girocode(t)}};
    benchmark::DoNotOptimize(pdf_document(page, 1, {}));
  }
}
BENCHMARK(with_girocode)->Name("form_to_pdf/with_girocode")->Unit(benchmark::kMillisecond);

void preview_80x25(benchmark::State& state) {
  const Page page = form();
  for (auto _ : state) benchmark::DoNotOptimize(preview(page, 80, 25));
}
BENCHMARK(preview_80x25)->Name("preview/80x25")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace printout

BENCHMARK_MAIN();
