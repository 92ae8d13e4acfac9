// Decoding speed of pasted text: German text with umlauts, ß, § and line
// ends, between bracketed-paste markers, read in terminal-sized chunks.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/input_decoder.h"

namespace {

std::string pasted_text(std::size_t bytes) {
  const std::string line =
      "\xc3\x9c" "berweisung an M\xc3\xbcller & S\xc3\xb6hne, Stra\xc3\x9f" "e 12, "
      "\xc2\xa7 4 Abs. 2: Betrag 1.234,56 DM, Verw.-Zweck: Rechnung Nr. 4711 vom 24.12.\r";
  std::string text = "\x1b[200~";
  while (text.size() < bytes) text += line;
  text += "\x1b[201~";
  return text;
}

void BM_DecodePaste(benchmark::State& state) {
  const std::string text = pasted_text(1 << 20);
  const std::size_t chunk = static_cast<std::size_t>(state.range(0));
  std::vector<term::Decoded> out;
  out.reserve(chunk);
  for (auto _ : state) {
    term::InputDecoder decoder;
    for (std::size_t i = 0; i < text.size(); i += chunk) {
      out.clear();
      decoder.feed(std::string_view(text).substr(i, chunk), 0, out);
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
// 4096: a large read; 61: reads that cut sequences and characters in two.
BENCHMARK(BM_DecodePaste)->Arg(4096)->Arg(61)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
