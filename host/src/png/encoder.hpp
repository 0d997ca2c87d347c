// A PNG file from a picture's RGBA rows handed over in strips, top to bottom:
// 8-bit RGBA as the canvas's own encoder writes it, or RGB (Layout), with its
// sRGB chunk,
// each row with the filter libpng would choose, one zlib stream over the IDAT
// chunks. Each strip is filtered and compressed on the workers as soon as it
// comes, apart from the others (a full flush between strips), so a picture is
// compressed on every core while its later strips are still on their way,
// and the file does not depend on how many cores there are: only on the
// strips' boundaries and the compression settings.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "png/deflate.hpp"
#include "png/workers.hpp"
#include "toolbox/result.hpp"

namespace korva::png {

inline constexpr std::size_t kRgbaBytes = 4;

// What the file keeps of each pixel: all four channels, or, for a picture
// whose every pixel is opaque (the engine's: its background covers the
// canvas), the colour alone, a quarter fewer bytes to filter and compress.
// A pixel that is not opaque in an `rgb` picture fails it.
enum class Layout : std::uint8_t { rgba, rgb };

// The settings chosen by measurement (docs/benchmarks.md, "The PNG
// encoder"): zlib's level 6 for filtered data (the canvas encoder's own) with
// half its longest search, the fastest that stays within 5 % of the canvas
// encoder's file for every picture of the catalogue.
inline constexpr Compression kChosenCompression{6, 1, 64, 128};

class StripEncoder {
 public:
  // A picture of width × height pixels (each at least 1). `progress` is
  // called on a worker each time a strip has been compressed (or failed).
  StripEncoder(Workers& workers, std::uint32_t width, std::uint32_t height,
               Compression compression = kChosenCompression,
               std::function<void()> progress = nullptr, Layout layout = Layout::rgba);
  StripEncoder(const StripEncoder&) = delete;
  StripEncoder& operator=(const StripEncoder&) = delete;
  // Strips still being compressed end on their own, their work thrown away.
  ~StripEncoder();

  // The rows from `first_row` on, RGBA row after row: whole rows, starting
  // where the strip before ended. A strip that does not fits fails the
  // picture, and every later call with it.
  toolbox::Status add(std::uint32_t first_row, std::vector<std::uint8_t> rgba);

  // Strips handed over whose compression has not ended.
  [[nodiscard]] std::size_t in_flight() const;
  // Rows handed over so far.
  [[nodiscard]] std::uint32_t rows() const { return next_row_; }
  [[nodiscard]] bool complete() const { return next_row_ == height_; }

  // Waits for every strip and returns the file; fails unless every row came
  // and every strip compressed. Once.
  toolbox::Result<std::vector<std::uint8_t>> finish();

 private:
  struct Shared;

  std::uint32_t width_;
  std::uint32_t height_;
  Compression compression_;
  Layout layout_;
  Workers& workers_;
  std::shared_ptr<Shared> shared_;
  std::vector<std::uint8_t> last_row_;  // the row above the next strip
  std::uint32_t next_row_ = 0;
  std::string failure_;
};

// The whole picture at once, in strips of `strip_rows` rows (the tests' and
// benchmarks' way in).
toolbox::Result<std::vector<std::uint8_t>> encode_rgba(Workers& workers, std::uint32_t width,
                                                       std::uint32_t height,
                                                       std::span<const std::uint8_t> rgba,
                                                       std::uint32_t strip_rows,
                                                       Compression compression = kChosenCompression,
                                                       Layout layout = Layout::rgba);

}  // namespace korva::png
