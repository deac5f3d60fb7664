// How fast a large text becomes a form body: it must stay linear in the text's size.
#include <benchmark/benchmark.h>

#include <string>

#include "framework/dictionary.h"
#include "framework/form_encoding.h"

namespace {

// A text of `size` bytes: letters, digits and full stops, with four characters that need
// escaping (a space, "%", "=" and a line feed) in every 100 bytes.
std::string SampleText(size_t size) {
  std::string block;
  for (int i = 0; i < 100; ++i) block += "abcdefghijklmnopqrstuvwxyz0123456789."[i % 37];
  block[20] = ' ';
  block[45] = '%';
  block[70] = '=';
  block[99] = '\n';
  std::string text;
  text.reserve(size + block.size());
  while (text.size() < size) text += block;
  text.resize(size);
  return text;
}

void BM_EncodeForm(benchmark::State& state) {
  Dictionary form;
  form.Value("js_code", SampleText(static_cast<size_t>(state.range(0))));
  form.Value("compilation_level", "WHITESPACE_ONLY");
  form.Value("output_format", "text");
  form.Value("output_info", "compiled_code");
  for (auto _ : state) {
    std::string body = EncodeForm(form);
    benchmark::DoNotOptimize(body.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// 1 MB and 10 MB: the rate should be the same at both sizes.
BENCHMARK(BM_EncodeForm)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
