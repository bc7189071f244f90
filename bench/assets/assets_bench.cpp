// Serving the main bundle (look-up and full decompression, as every request
// of the web view does) and building the built-in context.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "frontend_assets.h"
#include "host/assets/serve_asset.h"
#include "lib/app_context.h"

namespace tavlora::host {
namespace {

// The largest script is the main bundle.
std::string main_bundle_path(const EmbeddedAssetProvider& provider) {
  // Walks every embedded entry, skips paths not ending in ".js", and sizes each script through
  // provider.get; the `>=` lets a later script of equal size win, and with no script at all the
  // path stays empty.
  std::string path;
  std::size_t largest = 0;
  for (const EmbeddedFile& file : provider.assets().files.entries) {
    if (!file.path.ends_with(".js")) continue;
    const std::size_t size = provider.get(file.path)->size();
    if (size >= largest) {
      largest = size;
      path = file.path;
    }
  }
  return path;
}

void ServeMainBundle(benchmark::State& state) {
  const EmbeddedAssetProvider provider(embedded::frontend_assets());
  const std::string path = main_bundle_path(provider);
  std::size_t bytes = 0;
  // Each pass serves the bundle in full; `bytes` keeps the last body's size, so the bytes reported
  // are iterations times that size.
  for (auto _ : state) {
    auto served = serve_asset(provider, path);
    bytes = served->body.size();
    benchmark::DoNotOptimize(served);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.SetLabel(path + ", " + std::to_string(bytes) + " bytes");
}
BENCHMARK(ServeMainBundle);

void LookUpOnly(benchmark::State& state) {
  const EmbeddedAssets assets = embedded::frontend_assets();
  const std::string path = main_bundle_path(EmbeddedAssetProvider(assets));
  // Times only the table look-up, without decompression, so the gap to ServeMainBundle is what
  // serving adds beyond finding the entry.
  for (auto _ : state) benchmark::DoNotOptimize(assets.files.find(path));
}
BENCHMARK(LookUpOnly);

void CreateAppContext(benchmark::State& state) {
  for (auto _ : state) {
    Context context = create_app_context(embedded::frontend_assets());
    benchmark::DoNotOptimize(context);
  }
}
BENCHMARK(CreateAppContext);

}  // namespace
}  // namespace tavlora::host

BENCHMARK_MAIN();
