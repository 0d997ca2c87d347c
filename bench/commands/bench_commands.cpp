// Decoding `bytes` from JSON text, in MB of text per second, beside a plain
// read of the same text; and the peak memory of a whole save_wallpaper call.
//
// Payloads are random bytes (the worst case for a PNG: about 3.6 characters of
// JSON per byte) of 2, 8 and 20 MB (10^6 bytes).
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <numeric>
#include <random>
#include <string>

#include "commands/dispatch.hpp"
#include "commands/wallpaper_arguments.hpp"
#include "commands/wallpaper_commands.hpp"

namespace {

using korva::commands::decode_wallpaper_arguments;
using korva::commands::decode_wallpaper_arguments_whole;
using korva::commands::Pictures;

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
    for (std::size_t d = length, value = byte; d > 0; --d, value /= 10)
      number[d - 1] = static_cast<char>('0' + value % 10);
    json.append(number, length);
  }
  json += tail;
  return json;
}

constexpr std::size_t kMB = 1'000'000;

// The process's peak resident memory so far (VmHWM), in bytes.
long peak_resident_bytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6) * 1024;
  }
  return -1;
}

void report_rate(benchmark::State& state, std::size_t text_size) {
  state.counters["MB_per_s"] = benchmark::Counter(static_cast<double>(text_size) / 1e6,
                                                  benchmark::Counter::kIsIterationInvariantRate);
  state.counters["json_MB"] = static_cast<double>(text_size) / 1e6;
}

void BM_ReadText(benchmark::State& state) {
  const std::string json = payload(static_cast<std::size_t>(state.range(0)) * kMB);
  for (auto _ : state) {
    unsigned long sum = std::accumulate(
        json.begin(), json.end(), 0ul,
        [](unsigned long total, char c) { return total + static_cast<unsigned char>(c); });
    benchmark::DoNotOptimize(sum);
  }
  report_rate(state, json.size());
}

void BM_DecodeBytes(benchmark::State& state) {
  std::string json = payload(static_cast<std::size_t>(state.range(0)) * kMB);
  for (auto _ : state) {
    auto decoded = decode_wallpaper_arguments(json, "save_wallpaper", Pictures::one);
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
    auto decoded = decode_wallpaper_arguments(json, "save_wallpaper", Pictures::one, window);
    if (!decoded.ok()) state.SkipWithError(decoded.error().c_str());
    benchmark::DoNotOptimize(decoded);
  }
  report_rate(state, json.size());
}

void BM_DecodeBytesWholeText(benchmark::State& state) {
  std::string json = payload(static_cast<std::size_t>(state.range(0)) * kMB);
  for (auto _ : state) {
    auto decoded = decode_wallpaper_arguments_whole(json, "save_wallpaper", Pictures::one);
    if (!decoded.ok()) state.SkipWithError(decoded.error().c_str());
    benchmark::DoNotOptimize(decoded);
  }
  report_rate(state, json.size());
}

struct PeakFigures {
  long json_bytes = 0;
  long before = 0;  // peak resident bytes with the text built, before the call
  long peak = 0;    // peak resident bytes after the call
  int ok = 0;
};

// In a fresh process (see main): build the payload, run one whole
// save_wallpaper call into a temporary HOME/Downloads, and measure.
PeakFigures measure_save_wallpaper(std::size_t count, bool whole) {
  PeakFigures figures;
  char home[] = "/tmp/korva-bench-XXXXXX";
  if (mkdtemp(home) == nullptr) return figures;
  const std::string downloads = std::string(home) + "/Downloads";
  mkdir(downloads.c_str(), 0755);
  setenv("HOME", home, 1);
  unsetenv("XDG_CONFIG_HOME");

  std::string json = payload(count);
  figures.json_bytes = static_cast<long>(json.size());
  figures.before = peak_resident_bytes();
  if (whole) {
    auto decoded = decode_wallpaper_arguments_whole(json, "save_wallpaper", Pictures::one);
    figures.ok = decoded.ok() && korva::commands::save_wallpaper(decoded.value()).ok();
  } else {
    korva::bridge::Invocation call{"save_wallpaper", std::move(json)};
    struct : korva::bridge::Reply {
      void resolve(std::string) override { ok = true; }
      void reject(std::string) override { ok = false; }
      bool ok = false;
    } reply;
    korva::commands::handle(call, reply);
    figures.ok = reply.ok;
  }
  figures.peak = peak_resident_bytes();

  const std::string file = downloads + "/korva-desktop.png";
  unlink(file.c_str());
  rmdir(downloads.c_str());
  rmdir(home);
  return figures;
}

// Peak resident memory (VmHWM) of a whole save_wallpaper call on a payload,
// measured in a freshly started copy of this program: a forked child would
// inherit this process's heap and peak. range(1) == 1 decodes the whole text
// at once instead of in windows, for comparison.
void BM_SaveWallpaperPeakMemory(benchmark::State& state) {
  PeakFigures figures;
  for (auto _ : state) {
    int channel[2];
    if (pipe(channel) != 0) state.SkipWithError("pipe failed");
    const pid_t child = fork();
    if (child == 0) {
      dup2(channel[1], STDOUT_FILENO);
      const std::string count = std::to_string(state.range(0));
      const std::string whole = std::to_string(state.range(1));
      execl("/proc/self/exe", "bench_commands", "--measure-save-wallpaper", count.c_str(),
            whole.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(channel[1]);
    if (read(channel[0], &figures, sizeof figures) != static_cast<ssize_t>(sizeof figures))
      figures.ok = 0;
    close(channel[0]);
    waitpid(child, nullptr, 0);
    if (!figures.ok) state.SkipWithError("save_wallpaper failed");
  }
  state.counters["json_MB"] = static_cast<double>(figures.json_bytes) / 1e6;
  state.counters["rss_before_call_MB"] = static_cast<double>(figures.before) / 1e6;
  state.counters["peak_rss_MB"] = static_cast<double>(figures.peak) / 1e6;
  state.counters["peak_per_json"] =
      static_cast<double>(figures.peak) / static_cast<double>(figures.json_bytes);
}

BENCHMARK(BM_ReadText)->Arg(2)->Arg(8)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeBytes)->Arg(2)->Arg(8)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeBytesWindow)->Arg(32)->Arg(128)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeBytesWholeText)->Arg(2)->Arg(8)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveWallpaperPeakMemory)
    ->Args({20, 0})
    ->Args({20, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--measure-save-wallpaper") {
    const PeakFigures figures = measure_save_wallpaper(std::strtoul(argv[2], nullptr, 10) * kMB,
                                                       std::string(argv[3]) == "1");
    return write(STDOUT_FILENO, &figures, sizeof figures) == static_cast<ssize_t>(sizeof figures)
               ? 0
               : 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
