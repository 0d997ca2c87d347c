// Time to answer one request of the private scheme for each embedded page file:
// the lookup and the Brotli decompression the service does on every request.
#include "assets/asset_service.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using korva::assets::embedded_assets;
using korva::assets::kOrigin;
using korva::assets::serve;

void BM_Serve(benchmark::State& state, const std::string& path) {
  const std::string url = std::string(kOrigin) + path;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto response = serve(embedded_assets(), url);
    bytes = response.body.size();
    benchmark::DoNotOptimize(response.body.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
  state.counters["served_bytes"] = static_cast<double>(bytes);
}

// One benchmark per table entry, plus a request with a query string and one
// for a name of no asset (served the home page through every fallback).
const int kRegistered = [] {
  for (const auto& asset : embedded_assets()) {
    const std::string path(asset.key);
    benchmark::RegisterBenchmark(("serve" + path).c_str(), BM_Serve, path);
  }
  benchmark::RegisterBenchmark("serve/wallpaper/index.html?id=wave-toxic", BM_Serve,
                               std::string("/wallpaper/index.html?id=wave-toxic"));
  benchmark::RegisterBenchmark("serve/picture.png (fallback)", BM_Serve,
                               std::string("/picture.png"));
  return 0;
}();

}  // namespace

BENCHMARK_MAIN();
