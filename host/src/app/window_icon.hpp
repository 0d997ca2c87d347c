// The 32 x 32 window icon as raw pixels (no file header), drawn by
// tools/make_icons like the bundle icons in host/icons.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace korva::app {

inline constexpr int kWindowIconSize = 32;
inline constexpr std::size_t kWindowIconBytes = 4096;  // 32 * 32 * RGBA

// Rows top to bottom, each pixel R, G, B, A with straight (not premultiplied)
// alpha: the layout of an 8-bit RGBA pixbuf with a row stride of 128 bytes.
std::span<const std::uint8_t, kWindowIconBytes> window_icon_rgba();

}  // namespace korva::app
