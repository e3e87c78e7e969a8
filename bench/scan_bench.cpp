// The per-byte loops: read_line over a log held in memory, the byte search
// that passes lines over, each way the processor has, and the whole
// two-pass scan, on the first generator's log and on each kind.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "check/log_scan.h"
#include "generated_log.h"
#include "harness.h"
#include "textio/byte_search.h"
#include "textio/text_stream.h"

namespace {

void BM_ReadLine(benchmark::State& state) {
  // The disk is made once: only the reading is timed.
  MemoryFileSystem files;
  files.add_file("LOG", make_log(static_cast<std::size_t>(state.range(0))));
  for (auto _ : state) {
    textio::TextIo io(files);
    textio::TextStream* stream = io.open_for_reading("LOG");
    char line[90];
    std::size_t lines = 0;
    while (textio::read_line(line, sizeof line, stream) != nullptr) ++lines;
    benchmark::DoNotOptimize(lines);
    textio::close_stream(stream);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ReadLine)->Arg(1 << 10)->Arg(4 << 20);

// The search for 0x1A and a prefix's rare byte over a log, in the stream's
// 1024-byte buffers, as a pass makes it.
void BM_FindEither(benchmark::State& state) {
  const auto way = static_cast<textio::SearchWay>(state.range(0));
  if (!textio::search_available(way)) {
    state.SkipWithError("this processor lacks that way");
    return;
  }
  const std::string log = make_log(4 << 20);
  for (auto _ : state) {
    std::size_t hits = 0;
    for (std::size_t at = 0; at < log.size(); at += textio::kStreamBufferSize) {
      hits += textio::find_either(way, log.data() + at, 0, textio::kStreamBufferSize, 'G', '\x1A');
    }
    benchmark::DoNotOptimize(hits);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * log.size()));
}
BENCHMARK(BM_FindEither)->ArgName("way")->Arg(static_cast<int>(textio::SearchWay::plain))->Arg(static_cast<int>(textio::SearchWay::avx2));

void BM_ScanLog(benchmark::State& state) {
  Stage stage;
  stage.files.add_file("LOG", make_log(static_cast<std::size_t>(state.range(0))));
  std::strcpy(stage.run.state.log_path, "LOG");
  for (auto _ : state) benchmark::DoNotOptimize(check::scan_log(stage.run));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0) * 2);
}
BENCHMARK(BM_ScanLog)->Arg(1 << 10)->Arg(4 << 20);

// The scan on 4 MiB of each kind of log, in the order of kLogKinds.
void BM_ScanKind(benchmark::State& state) {
  const LogKindInfo& info = kLogKinds[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(info.name);
  constexpr std::size_t kSize = 4 << 20;
  Stage stage;
  stage.files.add_file("LOG", make_log(info.kind, kSize));
  std::strcpy(stage.run.state.log_path, "LOG");
  for (auto _ : state) benchmark::DoNotOptimize(check::scan_log(stage.run));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize * 2));
}
BENCHMARK(BM_ScanKind)->ArgName("kind")->DenseRange(0, static_cast<int>(kLogKinds.size()) - 1);

}  // namespace

BENCHMARK_MAIN();
