// PNG's row filters (None, Sub, Up, Average, Paeth) and the choice of one per
// row: the filter whose output has the smallest sum of absolute values, read
// as signed bytes, as libpng's encoder chooses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace korva::png {

enum class Filter : std::uint8_t { none = 0, sub = 1, up = 2, average = 3, paeth = 4 };

inline constexpr std::size_t kFilterCount = 5;

// Scratch space for filter_row: one candidate row per filter.
class FilterScratch {
 public:
  explicit FilterScratch(std::size_t row_bytes);
  [[nodiscard]] std::span<std::uint8_t> candidate(Filter filter);

 private:
  std::size_t row_bytes_;
  std::unique_ptr<std::uint8_t[]> bytes_;
};

// Writes the filter's type byte and the filtered `row` into `out` (row.size()
// + 1 bytes). `previous` is the row above, the same size, or empty for the
// first row of the picture (then read as zeros). `pixel_bytes` is the size of
// one pixel (4 for RGBA). Returns the filter chosen.
Filter filter_row(std::span<const std::uint8_t> row, std::span<const std::uint8_t> previous,
                  std::size_t pixel_bytes, FilterScratch& scratch, std::span<std::uint8_t> out);

// One filter, for the tests: `out` gets row.size() bytes, without the type byte.
void apply_filter(Filter filter, std::span<const std::uint8_t> row,
                  std::span<const std::uint8_t> previous, std::size_t pixel_bytes,
                  std::span<std::uint8_t> out);

}  // namespace korva::png
