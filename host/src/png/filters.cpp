#include "png/filters.hpp"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace korva::png {
namespace {

// The zero row that stands for the row above the first.
constexpr std::size_t kZeroRow = kFilterCount;

// Written without branches (p - a = b - c, and so on), so that it vectorises.
std::uint8_t paeth(int a, int b, int c) {
  const int pa = std::abs(b - c);
  const int pb = std::abs(a - c);
  const int pc = std::abs(a + b - 2 * c);
  const int nearer = pb <= pc ? b : c;
  return static_cast<std::uint8_t>(pa <= pb && pa <= pc ? a : nearer);
}

// Each loop reads only the unfiltered rows, so the compiler can vectorise it.
void filter_into(Filter filter, const std::uint8_t* row, const std::uint8_t* up, std::size_t size,
                 std::size_t bpp, std::uint8_t* out) {
  switch (filter) {
    case Filter::none:
      std::memcpy(out, row, size);
      return;
    case Filter::sub:
      for (std::size_t i = 0; i < bpp && i < size; ++i) out[i] = row[i];
      for (std::size_t i = bpp; i < size; ++i)
        out[i] = static_cast<std::uint8_t>(row[i] - row[i - bpp]);
      return;
    case Filter::up:
      for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<std::uint8_t>(row[i] - up[i]);
      return;
    case Filter::average:
      for (std::size_t i = 0; i < bpp && i < size; ++i)
        out[i] = static_cast<std::uint8_t>(row[i] - (up[i] >> 1));
      for (std::size_t i = bpp; i < size; ++i)
        out[i] = static_cast<std::uint8_t>(row[i] - ((row[i - bpp] + up[i]) >> 1));
      return;
    case Filter::paeth:
      for (std::size_t i = 0; i < bpp && i < size; ++i)
        out[i] = static_cast<std::uint8_t>(row[i] - up[i]);  // a = c = 0: Paeth picks b
      for (std::size_t i = bpp; i < size; ++i)
        out[i] = static_cast<std::uint8_t>(row[i] - paeth(row[i - bpp], up[i], up[i - bpp]));
      return;
  }
}

// The sum of the bytes read as signed values' magnitudes (0..127, 128..255 as 128..1).
std::uint64_t cost(const std::uint8_t* bytes, std::size_t size) {
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const auto v = static_cast<std::int8_t>(bytes[i]);
    sum += static_cast<std::uint64_t>(v < 0 ? -v : v);
  }
  return sum;
}

}  // namespace

FilterScratch::FilterScratch(std::size_t row_bytes)
    : row_bytes_(row_bytes),
      bytes_(std::make_unique<std::uint8_t[]>(row_bytes * (kFilterCount + 1))) {}

std::span<std::uint8_t> FilterScratch::candidate(Filter filter) {
  return {bytes_.get() + static_cast<std::size_t>(filter) * row_bytes_, row_bytes_};
}

void apply_filter(Filter filter, std::span<const std::uint8_t> row,
                  std::span<const std::uint8_t> previous, std::size_t pixel_bytes,
                  std::span<std::uint8_t> out) {
  std::vector<std::uint8_t> zeros;
  if (previous.empty()) {
    zeros.assign(row.size(), 0);
    previous = zeros;
  }
  filter_into(filter, row.data(), previous.data(), row.size(), pixel_bytes, out.data());
}

Filter filter_row(std::span<const std::uint8_t> row, std::span<const std::uint8_t> previous,
                  std::size_t pixel_bytes, FilterScratch& scratch, std::span<std::uint8_t> out) {
  const std::size_t size = row.size();
  const std::uint8_t* up =
      previous.empty() ? scratch.candidate(static_cast<Filter>(kZeroRow)).data() : previous.data();
  Filter best = Filter::none;
  std::uint64_t best_cost = std::numeric_limits<std::uint64_t>::max();
  for (std::size_t f = 0; f < kFilterCount; ++f) {
    const auto filter = static_cast<Filter>(f);
    std::uint8_t* candidate = scratch.candidate(filter).data();
    filter_into(filter, row.data(), up, size, pixel_bytes, candidate);
    const std::uint64_t c = cost(candidate, size);
    if (c < best_cost) {
      best_cost = c;
      best = filter;
    }
  }
  out[0] = static_cast<std::uint8_t>(best);
  std::memcpy(out.data() + 1, scratch.candidate(best).data(), size);
  return best;
}

}  // namespace korva::png
