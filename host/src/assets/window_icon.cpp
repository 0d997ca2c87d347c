#include "assets/window_icon.hpp"

#include <array>

namespace korva::assets {
namespace {

constexpr std::array<std::uint8_t, kWindowIconBytes> kPixels = {
#include "window_icon_pixels.inc"
};

}  // namespace

std::span<const std::uint8_t, kWindowIconBytes> window_icon_rgba() { return kPixels; }

}  // namespace korva::assets
