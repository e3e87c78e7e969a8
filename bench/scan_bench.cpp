// The per-byte loops: read_line over a log held in memory, the anchor
// search that passes lines over, each way the processor has, and the whole
// two-pass scan, on the first generator's log and on each kind.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "check/texts.h"
#include "generated_log.h"
#include "harness.h"
#include "textio/anchor_search.h"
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
    while (stream->read_line(line, sizeof line) != nullptr) ++lines;
    benchmark::DoNotOptimize(lines);
    stream->close();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ReadLine)->Arg(1 << 10)->Arg(4 << 20);

// The anchor search over a log, in the stream's buffers, each way the
// processor has, as the reader calls it for the logins and logouts.
void BM_AnchorSearch(benchmark::State& state) {
  const auto way = static_cast<textio::AnchorSearch::Way>(state.range(0));
  if (!textio::AnchorSearch::available(way)) {
    state.SkipWithError("this processor lacks that way");
    return;
  }
  const std::string log = make_log(4 << 20);
  const char* const prefixes[] = {check::texts::kPreviousLogoutPrefix, check::texts::kPreviousLogoutPrefixUtf8,
                                  check::texts::kLogoutPrefix, check::texts::kLogoutPrefixUtf8,
                                  check::texts::kLogoutPrefixUtf8Minus};
  const textio::AnchorPlan plan = textio::make_anchor_plan(prefixes, 5, textio::kDosTextRules);
  for (auto _ : state) {
    textio::AnchorSearch search(plan);
    std::size_t places = 0;
    for (std::size_t at = 0; at < log.size(); at += textio::kStreamBufferSize) {
      search.new_block();
      const std::size_t end = std::min(log.size() - at, textio::kStreamBufferSize);
      for (std::size_t from = 0; from < end; ++places) from = search.find(way, log.data() + at, from, end, true) + 1;
    }
    benchmark::DoNotOptimize(places);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * log.size()));
}
BENCHMARK(BM_AnchorSearch)
    ->ArgName("way")
    ->Arg(static_cast<int>(textio::AnchorSearch::Way::bytewise))
    ->Arg(static_cast<int>(textio::AnchorSearch::Way::sse2))
    ->Arg(static_cast<int>(textio::AnchorSearch::Way::avx2));

void BM_ScanLog(benchmark::State& state) {
  Stage stage;
  const std::string log = make_log(static_cast<std::size_t>(state.range(0)));
  check::StretchCheck day;
  for (auto _ : state) benchmark::DoNotOptimize(check_one_log(stage, "", log, day));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ScanLog)->Arg(1 << 10)->Arg(4 << 20);

// The scan on 4 MiB of each kind of log, in the order of kLogKinds.
void BM_ScanKind(benchmark::State& state) {
  const LogKindInfo& info = kLogKinds[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(info.name);
  constexpr std::size_t kSize = 4 << 20;
  Stage stage;
  const std::string log = make_log(info.kind, kSize);
  check::StretchCheck day;
  for (auto _ : state) benchmark::DoNotOptimize(check_one_log(stage, "", log, day));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_ScanKind)->ArgName("kind")->DenseRange(0, static_cast<int>(kLogKinds.size()) - 1);

}  // namespace

BENCHMARK_MAIN();
