// What a save costs beside many other files (the leftover sweep reads the
// directory), and that listing a mask library grows linearly with its records.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <streambuf>
#include <string>

#include "adapter/mask_library.h"
#include "formlib/mask_builder.h"
#include "platform/files.h"
#include "tools/maskdump/library_file.h"

namespace {

namespace fs = std::filesystem;

// Lives for one benchmark call: the directory is made empty in the constructor, and the destructor
// removes it with whatever the benchmark left there.
struct TempDir {
  fs::path path;
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "ueber-bench-XXXXXX").string();
    path = ::mkdtemp(tmpl.data());
  }
  ~TempDir() { fs::remove_all(path); }
};

// A payee file's size: 50 lines of 134 characters.
void BM_SaveBesideOtherFiles(benchmark::State& state) {
  TempDir dir;
  // The neighbours are written before the timed loop, so only the save beside them counts.
  for (int i = 0; i < state.range(0); ++i) std::ofstream(dir.path / ("ANDERE" + std::to_string(i) + ".DAT")) << "x";
  const std::string line(134, 'M');
  for (auto _ : state) {
    pc::TextFile f(dir.path);
    f.open_output("BANKVERB.DAT");
    for (int i = 0; i < 50; ++i) f.write_line(line);
    // The close sits inside the loop, so its cost is timed, and a failed save ends the run as an
    // error instead of giving a number.
    if (!f.close().ok()) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_SaveBesideOtherFiles)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
  // Claiming all n characters as written keeps the stream good; a short count would set badbit,
  // and later output would be skipped and not measured.
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

void BM_ListLibrary(benchmark::State& state) {
  TempDir dir;
  const fs::path file = dir.path / "forms.frm";
  {
    const std::vector<uint8_t> image = fd::MaskBuilder(3, 20, 0x40, 0x70).text(2, 2, "Hallo").end();
    std::string record(adapter::kLibraryRecordBytes, ' ');
    std::copy(image.begin(), image.end(), record.begin() + adapter::kLibraryNameBytes);
    // Closed at the end of this block, so the records have left the stream's buffer before the
    // listing opens the file.
    std::ofstream out(file, std::ios::binary);
    for (int64_t i = 0; i < state.range(0); ++i) {
      const std::string name = "m" + std::to_string(i);
      // The record is reused, which works because names never get shorter: "m10" covers "m9"
      // completely.
      std::copy(name.begin(), name.end(), record.begin());
      out << record;
    }
  }
  NullBuffer null;
  std::ostream sink(&null);
  for (auto _ : state) benchmark::DoNotOptimize(maskdump::list_library(file.string(), sink, sink));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ListLibrary)->RangeMultiplier(4)->Range(1 << 10, 1 << 14)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
