// How fast a large text becomes a form body, measured in bytes of input per second. Real
// JavaScript is the measure: a library's source has an escape every few bytes, so the body is
// 1.3 to 1.5 times the text. The synthetic text beside it (four escapes in 100 bytes) shows
// how the rate moves with the share of bytes that pass unchanged.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "framework/core/dictionary.h"
#include "framework/net/form_encoding.h"

namespace {

// The jQuery source of Debian's libjs-jquery package, which the set-up script installs.
constexpr const char* kRealScriptPath = "/usr/share/javascript/jquery/jquery.js";
constexpr size_t kRealScriptSize = 10 << 20;

// `source` repeated and cut to `size` bytes.
std::string RepeatedTo(const std::string& source, size_t size) {
  std::string text;
  text.reserve(size + source.size());
  while (text.size() < size) text += source;
  text.resize(size);
  return text;
}

// A text of `size` bytes: letters, digits and full stops, with four characters that need
// escaping (a space, "%", "=" and a line feed) in every 100 bytes.
std::string SampleText(size_t size) {
  std::string block;
  for (int i = 0; i < 100; ++i) block += "abcdefghijklmnopqrstuvwxyz0123456789."[i % 37];
  block[20] = ' ';
  block[45] = '%';
  block[70] = '=';
  block[99] = '\n';
  return RepeatedTo(block, size);
}

// Encodes the JavaScript request's form around `code` for as long as the benchmark runs.
void EncodeJavaScriptForm(benchmark::State& state, std::string code) {
  const int64_t size = static_cast<int64_t>(code.size());
  Dictionary form;
  form.Value("js_code", std::move(code));
  form.Value("compilation_level", "ADVANCED_OPTIMIZATIONS");
  form.Value("output_format", "text");
  form.Value("output_info", "compiled_code");
  size_t body_size = 0;
  for (auto _ : state) {
    FormBody body = EncodeForm(form);
    body_size = body.size();
    benchmark::DoNotOptimize(body.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
  state.counters["body_per_input"] = static_cast<double>(body_size) / static_cast<double>(size);
}

void BM_EncodeForm(benchmark::State& state) {
  std::ifstream in(kRealScriptPath, std::ios::binary);
  const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (source.empty()) {
    state.SkipWithError("no real JavaScript: install Debian's libjs-jquery");
    return;
  }
  EncodeJavaScriptForm(state, RepeatedTo(source, kRealScriptSize));
}
BENCHMARK(BM_EncodeForm)->Unit(benchmark::kMillisecond);

// 1 MiB and 10 MiB: the rate should be the same at both sizes.
void BM_EncodeFormSyntheticText(benchmark::State& state) {
  EncodeJavaScriptForm(state, SampleText(static_cast<size_t>(state.range(0))));
}
BENCHMARK(BM_EncodeFormSyntheticText)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
