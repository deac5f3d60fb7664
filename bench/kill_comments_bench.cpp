// The stripper on a large JavaScript result: it must stay linear in the text however many
// comments the text holds.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "engine/minifier.h"

namespace {

// About `size` bytes in which every 100-byte line holds one short block comment.
std::string CommentedText(size_t size) {
  const std::string line = std::string(84, 'x') + "/* c */" + std::string(8, 'y') + "\n";
  std::string text;
  text.reserve(size + line.size());
  while (text.size() < size) text += line;
  return text;
}

void BM_KillComments(benchmark::State& state) {
  const std::string text = CommentedText(static_cast<size_t>(state.range(0)));
  Minifier m;
  for (auto _ : state) {
    state.PauseTiming();
    m.Result = text;
    state.ResumeTiming();
    m.KillComments();
    benchmark::DoNotOptimize(m.Result.Get().size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_KillComments)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
