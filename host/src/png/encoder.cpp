#include "png/encoder.hpp"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "language/translate.hpp"
#include "png/filters.hpp"

namespace korva::png {
namespace {

using toolbox::Failure;
using toolbox::Result;
using toolbox::Status;

constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint8_t kBitDepth = 8;
constexpr std::uint8_t kColourTypeRgba = 6;
constexpr std::uint8_t kColourTypeRgb = 2;
constexpr std::uint8_t kOpaque = 255;
constexpr std::size_t kRgbBytes = 3;

// Packs `rows` RGBA rows of `width` pixels into RGB in place; the first row
// (counted from 0) holding a pixel that is not opaque, or nothing.
std::optional<std::size_t> pack_rgb(std::vector<std::uint8_t>& bytes, std::size_t width) {
  std::optional<std::size_t> translucent;
  const std::size_t pixels = bytes.size() / kRgbaBytes;
  for (std::size_t p = 0; p < pixels; ++p) {
    const std::uint8_t* from = bytes.data() + p * kRgbaBytes;
    if (from[3] != kOpaque && !translucent) translucent = p / width;
    std::uint8_t* to = bytes.data() + p * kRgbBytes;
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
  }
  bytes.resize(pixels * kRgbBytes);
  return translucent;
}
constexpr std::uint8_t kPerceptualIntent = 0;  // the sRGB chunk's rendering intent
constexpr std::size_t kChunkFrame = 12;        // length, type and CRC around the data

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 24));
  out.push_back(static_cast<std::uint8_t>(value >> 16));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value));
}

// One chunk whose data is the concatenation of `parts`.
void put_chunk(std::vector<std::uint8_t>& out, std::string_view type,
               std::initializer_list<std::span<const std::uint8_t>> parts) {
  std::size_t length = 0;
  for (const auto part : parts) length += part.size();
  put_u32(out, static_cast<std::uint32_t>(length));
  const std::size_t start = out.size();
  out.insert(out.end(), type.begin(), type.end());
  for (const auto part : parts) out.insert(out.end(), part.begin(), part.end());
  const auto crc = crc32_z(0, out.data() + start, out.size() - start);
  put_u32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

struct StripEncoder::Shared {
  std::mutex mutex;
  std::condition_variable done;
  std::vector<std::optional<Piece>> pieces;  // one per strip, in order
  std::size_t in_flight = 0;
  std::string failure;  // the first strip's that failed to compress
  std::function<void()> progress;
};

StripEncoder::StripEncoder(Workers& workers, std::uint32_t width, std::uint32_t height,
                           Compression compression, std::function<void()> progress, Layout layout)
    : width_(width),
      height_(height),
      compression_(compression),
      layout_(layout),
      workers_(workers),
      shared_(std::make_shared<Shared>()) {
  shared_->progress = std::move(progress);
}

StripEncoder::~StripEncoder() {
  const std::lock_guard lock(shared_->mutex);
  shared_->progress = nullptr;
}

std::size_t StripEncoder::in_flight() const {
  const std::lock_guard lock(shared_->mutex);
  return shared_->in_flight;
}

Status StripEncoder::add(std::uint32_t first_row, std::vector<std::uint8_t> rgba) {
  if (!failure_.empty()) return Failure{failure_};
  const std::size_t row_bytes = std::size_t{width_} * kRgbaBytes;
  const std::size_t rows = rgba.size() / row_bytes;
  if (first_row != next_row_) {
    failure_ = language::fill(
        language::tr("a imagem chegou fora de ordem: esperava a linha %1$s, veio a %2$s"),
        {std::to_string(next_row_), std::to_string(first_row)});
  } else if (rows == 0 || rgba.size() % row_bytes != 0 || rows > height_ - next_row_) {
    failure_ = language::fill(language::tr("uma faixa da imagem não tem linhas inteiras dentro "
                                           "dela (%1$s bytes a partir da linha %2$s)"),
                              {std::to_string(rgba.size()), std::to_string(first_row)});
  }
  if (!failure_.empty()) return Failure{failure_};

  std::vector<std::uint8_t> above = std::move(last_row_);
  last_row_.assign(rgba.end() - static_cast<std::ptrdiff_t>(row_bytes), rgba.end());
  next_row_ += static_cast<std::uint32_t>(rows);
  const bool last = next_row_ == height_;
  std::size_t index = 0;
  {
    const std::lock_guard lock(shared_->mutex);
    index = shared_->pieces.size();
    shared_->pieces.emplace_back();
    ++shared_->in_flight;
  }
  workers_.post([shared = shared_, index, last, rows, width = std::size_t{width_}, first_row,
                 compression = compression_, layout = layout_, above = std::move(above),
                 rgba = std::move(rgba)]() mutable {
    std::size_t pixel_bytes = kRgbaBytes;
    std::optional<std::string> refused;
    if (layout == Layout::rgb) {
      pixel_bytes = kRgbBytes;
      pack_rgb(above, width);
      if (const auto row = pack_rgb(rgba, width)) {
        refused = language::fill(
            language::tr("a imagem devia ser opaca, mas a linha %s tem pixels transparentes"),
            {std::to_string(first_row + *row)});
      }
    }
    const std::size_t kept = width * pixel_bytes;  // a row's bytes in the file
    // The thread's own buffers, kept from strip to strip.
    thread_local std::vector<std::uint8_t> filtered;
    filtered.resize(rows * (kept + 1));
    FilterScratch scratch(kept);
    std::span<const std::uint8_t> previous(above);
    for (std::size_t r = 0; r < rows && !refused; ++r) {
      const std::span<const std::uint8_t> row(rgba.data() + r * kept, kept);
      filter_row(row, previous, pixel_bytes, scratch,
                 std::span(filtered.data() + r * (kept + 1), kept + 1));
      previous = row;
    }
    Result<Piece> piece =
        refused ? Result<Piece>(Failure{*refused}) : deflate_strip(filtered, last, compression);
    std::function<void()> progress;
    {
      const std::lock_guard lock(shared->mutex);
      if (piece.ok()) {
        shared->pieces[index] = std::move(piece.value());
      } else if (shared->failure.empty()) {
        shared->failure = piece.error();
      }
      --shared->in_flight;
      progress = shared->progress;
    }
    shared->done.notify_all();
    if (progress) progress();
  });
  return toolbox::success();
}

Result<std::vector<std::uint8_t>> StripEncoder::finish() {
  std::unique_lock lock(shared_->mutex);
  shared_->done.wait(lock, [this] { return shared_->in_flight == 0; });
  if (!failure_.empty()) return Failure{failure_};
  if (!shared_->failure.empty()) return Failure{shared_->failure};
  if (next_row_ != height_) {
    return Failure{language::fill(language::tr("a imagem chegou incompleta: %1$s de %2$s linhas"),
                                  {std::to_string(next_row_), std::to_string(height_)})};
  }
  std::vector<std::optional<Piece>> pieces = std::move(shared_->pieces);
  shared_->pieces.clear();
  lock.unlock();
  // Handed over once: a second call finds no rows.
  failure_ = language::tr("a imagem já foi entregue");

  std::size_t compressed = 0;
  for (const auto& piece : pieces) compressed += piece->bytes.size() + kChunkFrame;
  std::vector<std::uint8_t> file;
  file.reserve(kSignature.size() + 3 * kChunkFrame + 13 + 1 + compressed + 6);
  file.insert(file.end(), kSignature.begin(), kSignature.end());
  std::vector<std::uint8_t> header;
  put_u32(header, width_);
  put_u32(header, height_);
  header.insert(header.end(),
                {kBitDepth, layout_ == Layout::rgb ? kColourTypeRgb : kColourTypeRgba, 0, 0, 0});
  put_chunk(file, "IHDR", {header});
  const std::array<std::uint8_t, 1> intent{kPerceptualIntent};
  put_chunk(file, "sRGB", {intent});

  // Each strip is one IDAT chunk; the zlib header goes before the first
  // strip, the Adler-32 of the whole after the last.
  const std::array<std::uint8_t, 2> zlib = zlib_header(compression_.level);
  std::uint32_t adler = 1;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    Piece& piece = *pieces[i];
    adler = combine_adler(adler, piece.adler, piece.length);
    std::span<const std::uint8_t> before;
    if (i == 0) before = zlib;
    std::vector<std::uint8_t> after;
    if (i + 1 == pieces.size()) put_u32(after, adler);
    put_chunk(file, "IDAT", {before, piece.bytes, after});
    piece.bytes = {};
  }
  put_chunk(file, "IEND", {});
  return file;
}

Result<std::vector<std::uint8_t>> encode_rgba(Workers& workers, std::uint32_t width,
                                              std::uint32_t height,
                                              std::span<const std::uint8_t> rgba,
                                              std::uint32_t strip_rows, Compression compression,
                                              Layout layout) {
  StripEncoder encoder(workers, width, height, compression, nullptr, layout);
  strip_rows = std::max<std::uint32_t>(strip_rows, 1);
  const std::size_t row_bytes = std::size_t{width} * kRgbaBytes;
  for (std::uint32_t row = 0; row < height; row += strip_rows) {
    const std::uint32_t rows = std::min(strip_rows, height - row);
    const auto* start = rgba.data() + std::size_t{row} * row_bytes;
    Status added = encoder.add(row, std::vector<std::uint8_t>(start, start + rows * row_bytes));
    if (!added.ok()) return std::move(added.failure());
  }
  return encoder.finish();
}

}  // namespace korva::png
