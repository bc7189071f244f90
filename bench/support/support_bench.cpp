// Base64 over 10 MB (GB/s), strict JSON reading and compact writing of a
// 5 MB document through a tree and in one pass (MB/s), lossy UTF-8 decoding
// of 10 MB.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "support/base64.h"
#include "support/json.h"
#include "support/utf8.h"

namespace {

std::string random_bytes(std::size_t size) {
  std::mt19937_64 random(42);
  std::string bytes(size, '\0');
  for (auto& b : bytes) b = static_cast<char>(random());
  return bytes;
}

// A server-like document: an array of records with texts, numbers and
// nested objects, about 5 MB.
std::string five_megabyte_json() {
  std::string text = "[";
  for (int i = 0; text.size() < 5'000'000; ++i) {
    if (i) text += ',';
    text += R"({"id":)" + std::to_string(i) + R"(,"name":"Student )" + std::to_string(i) +
            R"( \u00e9l\u00e8ve","score":)" + std::to_string(i * 0.37) +
            R"(,"active":true,"tags":["a","b","c"],"address":{"city":"Ålesund","zip":")" +
            std::to_string(10000 + i % 90000) + R"(","note":null}})";
  }
  return text + "]";
}

void BM_Base64Encode10MB(benchmark::State& state) {
  const std::string bytes = random_bytes(10'000'000);
  for (auto _ : state) {
    std::string text;
    tavlora::append_base64(text, bytes);
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Base64Encode10MB)->Unit(benchmark::kMillisecond);

void BM_Base64Decode10MB(benchmark::State& state) {
  std::string text;
  tavlora::append_base64(text, random_bytes(10'000'000));
  for (auto _ : state) benchmark::DoNotOptimize(tavlora::base64_decode(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Base64Decode10MB)->Unit(benchmark::kMillisecond);

// Parsing includes releasing the value: for a tree of small nodes that is
// a good part of the cost, and every caller pays it.
void BM_ParseJson5MB(benchmark::State& state) {
  const std::string text = five_megabyte_json();
  for (auto _ : state) benchmark::DoNotOptimize(tavlora::parse_json_strict(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseJson5MB)->Unit(benchmark::kMillisecond);

void BM_WriteJson5MB(benchmark::State& state) {
  const std::string text = five_megabyte_json();
  const auto value = tavlora::parse_json_strict(text);
  for (auto _ : state) benchmark::DoNotOptimize(tavlora::write_json(*value));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_WriteJson5MB)->Unit(benchmark::kMillisecond);

// What a JSON response body costs the bridge: read it, write it for the page.
void BM_ParseAndWriteJson5MB(benchmark::State& state) {
  const std::string text = five_megabyte_json();
  for (auto _ : state) {
    auto value = tavlora::parse_json_strict(text);
    benchmark::DoNotOptimize(tavlora::write_json(*value));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseAndWriteJson5MB)->Unit(benchmark::kMillisecond);

// The same in one pass, with no tree between reading and writing.
void BM_RewriteJson5MB(benchmark::State& state) {
  const std::string text = five_megabyte_json();
  for (auto _ : state) {
    std::string out;
    benchmark::DoNotOptimize(tavlora::rewrite_json_strict(out, text));
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_RewriteJson5MB)->Unit(benchmark::kMillisecond);

void BM_DecodeUtf8Lossy10MB(benchmark::State& state) {
  std::string text = five_megabyte_json() + five_megabyte_json();
  text[text.size() / 2] = '\xFF';
  for (auto _ : state) benchmark::DoNotOptimize(tavlora::decode_utf8_lossy(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DecodeUtf8Lossy10MB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
