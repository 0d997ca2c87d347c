// A page hands a painted canvas to the application as strips of whole rows,
// each the body of a POST to
//
//     korva://localhost/.pixels/<picture>/<width>x<height>[x3]/<first row>
//
// where <picture> is a name the page chose for the picture (1 to 64 letters,
// digits, '-' or '_'), the size is the canvas's and <first row> the strip's
// first row, top to bottom; the body is the rows' RGBA bytes as getImageData
// gives them. "x3" says that every pixel is opaque, so the file keeps three
// channels (png::Layout::rgb); without it, four. Numbers are decimal without
// sign or leading zero.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korva::pixels {

inline constexpr std::string_view kPixelsPath = "/.pixels/";
inline constexpr std::size_t kMaxPictureName = 64;
// The canvas's longest side in WebKit. A picture has at most
// screens::kMostPicturePixels, the most the pages paint.
inline constexpr std::uint32_t kMaxSide = 32767;

struct StripAddress {
  std::string picture;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t first_row = 0;
  bool opaque = false;  // "x3"

  bool operator==(const StripAddress&) const = default;
};

// What `uri` names, or nothing when it is not a strip's address (another
// origin or path, a malformed or out-of-range part, a query or fragment).
std::optional<StripAddress> strip_address(std::string_view uri);

// The address path (from "/.pixels/" on) of a strip.
std::string strip_path(const StripAddress& address);

}  // namespace korva::pixels
