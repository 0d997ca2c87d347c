// The 32 x 32 window icon as raw pixels (no file header), read at build time
// from host/icons/32x32.png (tools/png_pixels), which tools/make_icons draws
// like the other icons there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace korva::assets {

inline constexpr int kWindowIconSize = 32;
inline constexpr std::size_t kWindowIconBytes = 4096;  // 32 * 32 * RGBA

// Rows top to bottom, each pixel R, G, B, A with straight (not premultiplied)
// alpha: the layout of an 8-bit RGBA pixbuf with a row stride of 128 bytes.
std::span<const std::uint8_t, kWindowIconBytes> window_icon_rgba();

}  // namespace korva::assets
