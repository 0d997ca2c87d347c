#include "png/deflate.hpp"

#include <zlib.h>

#include <algorithm>
#include <memory>
#include <string>

#include "language/translate.hpp"

namespace korva::png {
namespace {

using toolbox::Failure;

constexpr int kRawWindowBits = -15;  // raw deflate, 32 KiB window
// zlib's default hash tables: its largest (memory level 9) was neither faster
// nor smaller here.
constexpr int kMemoryLevel = 8;
// A full flush past the bound deflateBound gives for a finished stream: the
// empty stored block (5 bytes) and the bits before it.
constexpr std::size_t kFlushMargin = 16;
// What one call to deflate() takes: zlib counts in 32-bit units.
constexpr std::size_t kMaxCall = std::size_t{1} << 30;

// zlib's own match search per level (deflate.c's configuration table), from
// which a tuning changes the chain or the nice length alone.
struct Tuning {
  int good, lazy, nice, chain;
};
constexpr std::array<Tuning, 10> kLevelTuning{{{0, 0, 0, 0},
                                               {4, 4, 8, 4},
                                               {4, 5, 16, 8},
                                               {4, 6, 32, 32},
                                               {4, 4, 16, 16},
                                               {8, 16, 32, 32},
                                               {8, 16, 128, 128},
                                               {8, 32, 128, 256},
                                               {32, 128, 258, 1024},
                                               {32, 258, 258, 4096}}};

// A compressor per thread, reset between strips instead of made again.
class Compressor {
 public:
  Compressor() = default;
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;
  ~Compressor() {
    if (ready_) deflateEnd(&stream_);
  }

  z_stream* for_settings(const Compression& compression) {
    // A reset takes the level's own search back (lm_init): tuned again.
    if (ready_ && compression == settings_ && deflateReset(&stream_) == Z_OK) return tuned();
    if (ready_) deflateEnd(&stream_);
    ready_ = false;
    stream_ = z_stream{};
    if (deflateInit2(&stream_, compression.level, Z_DEFLATED, kRawWindowBits, kMemoryLevel,
                     compression.strategy) != Z_OK)
      return nullptr;
    ready_ = true;
    settings_ = compression;
    return tuned();
  }

 private:
  z_stream* tuned() {
    if (settings_.max_chain != 0 || settings_.nice_length != 0) {
      const Tuning level =
          kLevelTuning[static_cast<std::size_t>(std::clamp(settings_.level, 0, 9))];
      deflateTune(&stream_, level.good, level.lazy,
                  settings_.nice_length != 0 ? settings_.nice_length : level.nice,
                  settings_.max_chain != 0 ? settings_.max_chain : level.chain);
    }
    return &stream_;
  }

  z_stream stream_{};
  bool ready_ = false;
  Compression settings_;
};

}  // namespace

toolbox::Result<Piece> deflate_strip(std::span<const std::uint8_t> filtered, bool last,
                                     const Compression& compression) {
  thread_local Compressor compressor;
  z_stream* stream = compressor.for_settings(compression);
  if (stream == nullptr)
    return Failure{language::tr("zlib: não foi possível iniciar a compressão")};
  // Compressed into the thread's own buffer, then copied at its size: a
  // picture's pieces are held until its last strip, and a buffer of the
  // bound's size would hold about the strip's own size for each.
  thread_local std::vector<std::uint8_t> out;
  out.resize(deflateBound(stream, filtered.size()) + kFlushMargin);
  Piece piece;
  piece.length = filtered.size();
  std::size_t fed = 0;
  stream->next_out = out.data();
  stream->avail_out = static_cast<uInt>(out.size());
  for (;;) {
    const std::size_t chunk = std::min(filtered.size() - fed, kMaxCall);
    // zlib's interface takes a non-const pointer but never writes through it.
    stream->next_in = const_cast<Bytef*>(filtered.data() + fed);  // NOLINT
    stream->avail_in = static_cast<uInt>(chunk);
    fed += chunk;
    const bool end = fed == filtered.size();
    const int flush = !end ? Z_NO_FLUSH : last ? Z_FINISH : Z_FULL_FLUSH;
    const int status = deflate(stream, flush);
    if (status == Z_STREAM_ERROR || stream->avail_in != 0)
      return Failure{
          language::fill(language::tr("zlib: a compressão falhou (%s)"), {std::to_string(status)})};
    if (end) break;
  }
  piece.bytes.assign(out.begin(),
                     out.begin() + static_cast<std::ptrdiff_t>(out.size() - stream->avail_out));
  piece.adler = static_cast<std::uint32_t>(adler32_z(1, filtered.data(), filtered.size()));
  return piece;
}

std::uint32_t combine_adler(std::uint32_t first, std::uint32_t second, std::size_t second_length) {
  return static_cast<std::uint32_t>(
      adler32_combine(first, second, static_cast<z_off_t>(second_length)));
}

std::array<std::uint8_t, 2> zlib_header(int level) {
  constexpr unsigned kMethodAndWindow = 0x78;  // deflate, 32 KiB window
  const unsigned hint = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
  unsigned flags = hint << 6;
  flags += 31 - ((kMethodAndWindow << 8) + flags) % 31;
  return {static_cast<std::uint8_t>(kMethodAndWindow), static_cast<std::uint8_t>(flags)};
}

}  // namespace korva::png
