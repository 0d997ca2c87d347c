#include "shell/monitor_size.hpp"

#include <cstdint>
#include <limits>

namespace korva::shell {
namespace {

bool positive(const toolbox::PixelSize& size) { return size.width > 0 && size.height > 0; }

std::int64_t area(const toolbox::PixelSize& size) {
  return static_cast<std::int64_t>(size.width) * static_cast<std::int64_t>(size.height);
}

}  // namespace

std::optional<toolbox::PixelSize> device_size(const OutputFacts& output) {
  if (output.mode && positive(*output.mode)) {
    const bool sideways =
        output.turn == OutputTurn::quarter || output.turn == OutputTurn::three_quarters;
    if (sideways) return toolbox::PixelSize{output.mode->height, output.mode->width};
    return output.mode;
  }
  if (!output.logical || !positive(*output.logical) || output.scale <= 0) return std::nullopt;
  // A size past what an int holds is no monitor's.
  constexpr std::int64_t most = std::numeric_limits<int>::max();
  const std::int64_t width = std::int64_t{output.logical->width} * output.scale;
  const std::int64_t height = std::int64_t{output.logical->height} * output.scale;
  if (width > most || height > most) return std::nullopt;
  return toolbox::PixelSize{static_cast<int>(width), static_cast<int>(height)};
}

std::optional<toolbox::PixelSize> largest_device_size(std::span<const OutputFacts> outputs) {
  std::optional<toolbox::PixelSize> largest;
  for (const OutputFacts& output : outputs) {
    const std::optional<toolbox::PixelSize> size = device_size(output);
    if (size && (!largest || area(*size) > area(*largest))) largest = size;
  }
  return largest;
}

}  // namespace korva::shell
