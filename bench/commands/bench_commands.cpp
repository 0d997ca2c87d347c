// Decoding `bytes` from JSON text, in MB of text per second, beside a plain
// read of the same text; and the peak memory of a whole save_wallpaper call.
//
// Payloads are random bytes (the worst case for a PNG: about 3.6 characters of
// JSON per byte) of 2, 8 and 20 MB (10^6 bytes).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <numeric>
#include <random>
#include <string>

#include "commands/arguments.hpp"
#include "commands/command_handler.hpp"
#include "commands/wallpaper_commands.hpp"

namespace {

using korva::commands::decode_wallpaper_arguments;
using korva::commands::decode_wallpaper_arguments_whole;

// {"bytes":[...],"filename":"korva-desktop.png"} for `count` random bytes,
// built at its exact size so the text is the only large allocation.
std::string payload(std::size_t count) {
  // Two passes over the same random sequence: one to size the text, one to write it.
  auto digits = [](unsigned byte) -> std::size_t { return byte >= 100 ? 3 : byte >= 10 ? 2 : 1; };
  std::mt19937 sizing(20);
  std::size_t size = 0;
  for (std::size_t i = 0; i < count; ++i) size += digits(sizing() & 0xFF) + 1;
  const std::string head = R"({"bytes":[)";
  const std::string tail = R"(],"filename":"korva-desktop.png"})";
  std::string json;
  json.reserve(head.size() + size + tail.size());
  json += head;
  std::mt19937 random(20);
  char number[4];
  for (std::size_t i = 0; i < count; ++i) {
    if (i) json += ',';
    const unsigned byte = random() & 0xFF;
    const std::size_t length = digits(byte);
    for (std::size_t d = length, value = byte; d > 0; --d, value /= 10) number[d - 1] = static_cast<char>('0' + value % 10);
    json.append(number, length);
  }
  json += tail;
  return json;
}

constexpr std::size_t kMB = 1'000'000;

void report_rate(benchmark::State& state, std::size_t text_size) {
  state.counters["MB_per_s"] =
      benchmark::Counter(static_cast<double>(text_size) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["json_MB"] = static_cast<double>(text_size) / 1e6;
}

void BM_ReadText(benchmark::State& state) {
  const std::string json = payload(static_cast<std::size_t>(state.range(0)) * kMB);
  for (auto _ : state) {
    unsigned long sum = std::accumulate(json.begin(), json.end(), 0ul,
                                        [](unsigned long total, char c) { return total + static_cast<unsigned char>(c); });
    benchmark::DoNotOptimize(sum);
  }
  report_rate(state, json.size());
}

void BM_DecodeBytes(benchmark::State& state) {
  std::string json = payload(static_cast<std::size_t>(state.range(0)) * kMB);
  for (auto _ : state) {
    auto decoded = decode_wallpaper_arguments(json, "save_wallpaper");
    if (!decoded.ok()) state.SkipWithError(decoded.error().c_str());
    benchmark::DoNotOptimize(decoded);
  }
  report_rate(state, json.size());
}

// The default window beside others, on the 20 MB payload (range(0) in KiB).
void BM_DecodeBytesWindow(benchmark::State& state) {
  std::string json = payload(20 * kMB);
  const auto window = static_cast<std::size_t>(state.range(0)) << 10;
  for (auto _ : state) {
    auto decoded = decode_wallpaper_arguments(json, "save_wallpaper", window);
    if (!decoded.ok()) state.SkipWithError(decoded.error().c_str());
    benchmark::DoNotOptimize(decoded);
  }
  report_rate(state, json.size());
}

void BM_DecodeBytesWholeText(benchmark::State& state) {
  std::string json = payload(static_cast<std::size_t>(state.range(0)) * kMB);
  for (auto _ : state) {
    auto decoded = decode_wallpaper_arguments_whole(json, "save_wallpaper");
    if (!decoded.ok()) state.SkipWithError(decoded.error().c_str());
    benchmark::DoNotOptimize(decoded);
  }
  report_rate(state, json.size());
}

// Peak resident memory of a child that holds the JSON text and runs one whole
// save_wallpaper call (decode, name check, write to a temporary HOME/Downloads).
// range(1) == 1 decodes the whole text at once instead, for comparison.
void BM_SaveWallpaperPeakMemory(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0)) * kMB;
  const bool whole = state.range(1) == 1;
  struct Figures {
    long json_bytes = 0;
    long before_kb = 0;
    long peak_kb = 0;
    int ok = 0;
  } figures;

  for (auto _ : state) {
    char home[] = "/tmp/korva-bench-XXXXXX";
    if (mkdtemp(home) == nullptr) state.SkipWithError("mkdtemp failed");
    const std::string downloads = std::string(home) + "/Downloads";
    mkdir(downloads.c_str(), 0755);

    int channel[2];
    if (pipe(channel) != 0) state.SkipWithError("pipe failed");
    const pid_t child = fork();
    if (child == 0) {
      Figures measured;
      setenv("HOME", home, 1);
      std::string json = payload(count);
      measured.json_bytes = static_cast<long>(json.size());
      rusage usage{};
      getrusage(RUSAGE_SELF, &usage);
      measured.before_kb = usage.ru_maxrss;
      if (whole) {
        auto decoded = decode_wallpaper_arguments_whole(json, "save_wallpaper");
        measured.ok = decoded.ok() && korva::commands::save_wallpaper(decoded.value()).ok();
      } else {
        korva::bridge::Invocation call{"save_wallpaper", std::move(json)};
        struct : korva::bridge::Reply {
          void resolve(std::string) override { ok = true; }
          void reject(std::string) override { ok = false; }
          bool ok = false;
        } reply;
        korva::commands::handle(call, reply);
        measured.ok = reply.ok;
      }
      getrusage(RUSAGE_SELF, &usage);
      measured.peak_kb = usage.ru_maxrss;
      (void)!write(channel[1], &measured, sizeof measured);
      _exit(0);
    }
    close(channel[1]);
    (void)!read(channel[0], &figures, sizeof figures);
    close(channel[0]);
    waitpid(child, nullptr, 0);
    const std::string file = downloads + "/korva-desktop.png";
    unlink(file.c_str());
    rmdir(downloads.c_str());
    rmdir(home);
    if (!figures.ok) state.SkipWithError("save_wallpaper failed");
  }
  const double json_mb = static_cast<double>(figures.json_bytes) / 1e6;
  state.counters["json_MB"] = json_mb;
  state.counters["rss_before_call_MB"] = static_cast<double>(figures.before_kb) * 1024 / 1e6;
  state.counters["peak_rss_MB"] = static_cast<double>(figures.peak_kb) * 1024 / 1e6;
  state.counters["peak_per_json"] = static_cast<double>(figures.peak_kb) * 1024 / static_cast<double>(figures.json_bytes);
}

BENCHMARK(BM_ReadText)->Arg(2)->Arg(8)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeBytes)->Arg(2)->Arg(8)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeBytesWindow)->Arg(32)->Arg(128)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeBytesWholeText)->Arg(2)->Arg(8)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveWallpaperPeakMemory)->Args({20, 0})->Args({20, 1})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
