// Which compressor and level the PNG encoder uses: each file given (the
// canvas encoder's own PNGs, from korva render of the build before) is read
// back to its pixels with libpng, filtered as the encoder filters, and
// compressed strip by strip with each candidate; the sizes are compared with
// the file's own, and each candidate's speed on one core is timed. zlib's
// candidates are then run through the encoder itself on every core.
//
//   png_bench [--strip-bytes N] [--only NAME] FILE.png...
//
// --only keeps the candidates whose name starts with NAME ("zlib 4 filtered").
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#ifdef KORVA_BENCH_ISAL
#include <isa-l/igzip_lib.h>
#endif
#ifdef KORVA_BENCH_LIBDEFLATE
#include <libdeflate.h>
#endif

#include "png/encoder.hpp"
#include "png/filters.hpp"
#include "png/workers.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;

struct Picture {
  std::string path;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  Bytes rgba;
  std::size_t file_size = 0;
  std::vector<Bytes> filtered_strips;
};

bool read_picture(const std::string& path, Picture& picture) {
  std::ifstream in(path, std::ios::binary);
  const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, file.data(), file.size()) == 0) return false;
  image.format = PNG_FORMAT_RGBA;
  picture.path = path;
  picture.width = image.width;
  picture.height = image.height;
  picture.file_size = file.size();
  picture.rgba.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr) != 0;
}

std::uint32_t strip_rows(std::uint32_t width, std::size_t strip_bytes) {
  return std::max<std::uint32_t>(1, static_cast<std::uint32_t>(strip_bytes / (width * 4u)));
}

bool g_rgb = false;  // --rgb: the rows as 8-bit RGB, the alpha left out

void filter_strips(Picture& picture, std::size_t strip_bytes) {
  const std::size_t channels = g_rgb ? 3 : 4;
  if (g_rgb) {
    Bytes rgb(picture.rgba.size() / 4 * 3);
    for (std::size_t i = 0, o = 0; i < picture.rgba.size(); i += 4, o += 3) {
      rgb[o] = picture.rgba[i];
      rgb[o + 1] = picture.rgba[i + 1];
      rgb[o + 2] = picture.rgba[i + 2];
    }
    picture.rgba = std::move(rgb);
  }
  const std::size_t row = picture.width * channels;
  const std::uint32_t rows = strip_rows(picture.width, strip_bytes);
  korva::png::FilterScratch scratch(row);
  for (std::uint32_t y = 0; y < picture.height; y += rows) {
    const std::uint32_t n = std::min(rows, picture.height - y);
    Bytes out(n * (row + 1));
    for (std::uint32_t r = 0; r < n; ++r) {
      const std::size_t at = (y + r) * row;
      std::span<const std::uint8_t> previous;
      if (y + r > 0) previous = {picture.rgba.data() + at - row, row};
      korva::png::filter_row({picture.rgba.data() + at, row}, previous, channels, scratch,
                             {out.data() + r * (row + 1), row + 1});
    }
    picture.filtered_strips.push_back(std::move(out));
  }
}

// A compressor of one strip: its compressed size.
using Compress = std::function<std::size_t(const Bytes& strip, bool last)>;

struct Candidate {
  std::string name;
  Compress compress;
  korva::png::Compression zlib = {};  // for the run through the encoder (level 0: none)
};

std::size_t with_zlib(const Bytes& strip, bool last, const korva::png::Compression& settings) {
  auto piece = korva::png::deflate_strip(strip, last, settings);
  return piece.ok() ? piece.value().bytes.size() : 0;
}

#ifdef KORVA_BENCH_ISAL
std::size_t with_isal(const Bytes& strip, bool last, int level) {
  static thread_local Bytes level_buffer(ISAL_DEF_LVL3_LARGE);
  static thread_local Bytes out;
  out.resize(strip.size() + strip.size() / 8 + 1024);
  isal_zstream stream;
  isal_deflate_init(&stream);
  stream.level = static_cast<std::uint32_t>(level);
  stream.level_buf = level_buffer.data();
  stream.level_buf_size = static_cast<std::uint32_t>(level_buffer.size());
  stream.next_in = const_cast<std::uint8_t*>(strip.data());  // NOLINT
  stream.avail_in = static_cast<std::uint32_t>(strip.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<std::uint32_t>(out.size());
  stream.end_of_stream = last ? 1 : 0;
  stream.flush = last ? NO_FLUSH : FULL_FLUSH;
  if (isal_deflate(&stream) != COMP_OK) return 0;
  return out.size() - stream.avail_out;
}
#endif

#ifdef KORVA_BENCH_LIBDEFLATE
// libdeflate ends every call with a final block, so its pieces cannot be
// joined into one stream; measured for its size and speed alone.
std::size_t with_libdeflate(const Bytes& strip, int level) {
  static thread_local Bytes out;
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(level);
  out.resize(libdeflate_deflate_compress_bound(compressor, strip.size()));
  const std::size_t size =
      libdeflate_deflate_compress(compressor, strip.data(), strip.size(), out.data(), out.size());
  libdeflate_free_compressor(compressor);
  return size;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  std::size_t strip_bytes = std::size_t{1} << 20;
  std::vector<Picture> pictures;
  std::string only;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--strip-bytes" && i + 1 < argc) {
      strip_bytes = std::strtoul(argv[++i], nullptr, 10);
      continue;
    }
    if (arg == "--rgb") {
      g_rgb = true;
      continue;
    }
    if (arg == "--only" && i + 1 < argc) {
      only = argv[++i];
      continue;
    }
    Picture picture;
    if (!read_picture(arg, picture)) {
      std::fprintf(stderr, "cannot read %s\n", arg.c_str());
      return 1;
    }
    pictures.push_back(std::move(picture));
  }
  if (pictures.empty()) {
    std::fprintf(stderr, "usage: png_bench [--strip-bytes N] FILE.png...\n");
    return 2;
  }
  double raw_mb = 0;
  std::size_t canvas_bytes = 0;
  const auto filter_start = Clock::now();
  for (Picture& picture : pictures) {
    filter_strips(picture, strip_bytes);
    raw_mb += static_cast<double>(picture.rgba.size()) / 1e6;
    canvas_bytes += picture.file_size;
  }
  const double filter_s = std::chrono::duration<double>(Clock::now() - filter_start).count();
  std::printf("%zu pictures, %.1f MB of RGBA, the canvas encoder's files %.2f MB in all\n",
              pictures.size(), raw_mb, static_cast<double>(canvas_bytes) / 1e6);
  std::printf("filtering alone, one core: %.0f MB/s\n\n", raw_mb / filter_s);

  std::vector<Candidate> candidates;
  for (const int strategy : {Z_DEFAULT_STRATEGY, Z_FILTERED}) {
    for (int level = 1; level <= 9; ++level) {
      const korva::png::Compression settings{level, strategy};
      candidates.push_back(
          {"zlib " + std::to_string(level) + (strategy == Z_FILTERED ? " filtered" : " default"),
           [settings](const Bytes& s, bool last) { return with_zlib(s, last, settings); },
           settings});
    }
  }
  // Level 6's lazy matching with a shorter search.
  for (const int chain : {64, 32, 16, 8}) {
    for (const int nice : {128, 64}) {
      const korva::png::Compression settings{6, Z_FILTERED, chain, nice};
      candidates.push_back(
          {"zlib 6 filtered chain " + std::to_string(chain) + " nice " + std::to_string(nice),
           [settings](const Bytes& s, bool last) { return with_zlib(s, last, settings); },
           settings});
    }
  }
#ifdef KORVA_BENCH_ISAL
  for (int level = 0; level <= 3; ++level)
    candidates.push_back(
        {"isa-l igzip " + std::to_string(level),
         [level](const Bytes& s, bool last) { return with_isal(s, last, level); }});
#endif
#ifdef KORVA_BENCH_LIBDEFLATE
  for (const int level : {1, 3, 4, 6, 9})
    candidates.push_back({"libdeflate " + std::to_string(level) + " (not joinable)",
                          [level](const Bytes& s, bool) { return with_libdeflate(s, level); }});
#endif

  korva::png::Workers& workers = korva::png::shared_workers();
  std::printf("%-32s %10s %10s %12s %16s %16s\n", "compressor", "size/canvas", "worst file",
              "1 core MB/s", "encoder, cores", "encoder ms/MB");
  for (const Candidate& candidate : candidates) {
    if (!candidate.name.starts_with(only)) continue;
    std::size_t total = 0;
    double worst = 0;
    std::string worst_path;
    const auto start = Clock::now();
    for (const Picture& picture : pictures) {
      std::size_t size = 0;
      for (std::size_t s = 0; s < picture.filtered_strips.size(); ++s)
        size +=
            candidate.compress(picture.filtered_strips[s], s + 1 == picture.filtered_strips.size());
      size += 8 + 25 + 13 + 12 + 6 + 12 * picture.filtered_strips.size();  // the file's frame
      total += size;
      const double ratio = static_cast<double>(size) / static_cast<double>(picture.file_size);
      if (ratio > worst) {
        worst = ratio;
        worst_path = picture.path;
      }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::string parallel = "-";
    std::string per_mb = "-";
    if (candidate.zlib.level != 0 && !g_rgb) {
      const auto encode_start = Clock::now();
      for (const Picture& picture : pictures) {
        auto file = korva::png::encode_rgba(workers, picture.width, picture.height, picture.rgba,
                                            strip_rows(picture.width, strip_bytes), candidate.zlib);
        if (!file.ok()) return 1;
      }
      const double encode_s = std::chrono::duration<double>(Clock::now() - encode_start).count();
      parallel = std::to_string(workers.size()) + " cores";
      per_mb = std::to_string(encode_s * 1e3 / raw_mb);
    }
    std::printf("%-32s %10.4f %10.4f %12.0f %16s %16s   (worst: %s)\n", candidate.name.c_str(),
                static_cast<double>(total) / static_cast<double>(canvas_bytes), worst,
                raw_mb / seconds, parallel.c_str(), per_mb.c_str(), worst_path.c_str());
    std::fflush(stdout);
  }
  return 0;
}
