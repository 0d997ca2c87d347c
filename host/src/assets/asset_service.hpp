// The page asset service: answers every request of the app's private scheme
// from the Brotli-compressed table compiled into the executable.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace korva::assets {

// The one origin every page and asset is loaded from.
inline constexpr std::string_view kScheme = "korva";
inline constexpr std::string_view kOrigin = "korva://localhost";
inline constexpr std::string_view kAllowOriginHeader = "Access-Control-Allow-Origin";

// One embedded file: its absolute path key ("/index.html") and its Brotli data.
struct Asset {
  std::string_view key;
  std::span<const std::uint8_t> brotli;
};

// The asset table: entries sorted by key (byte order), each key once.
using AssetTable = std::span<const Asset>;

// The table generated from dist/ at build time.
AssetTable embedded_assets();

struct Response {
  int status = 0;
  std::string content_type;
  std::string body;
  // Value of the "Access-Control-Allow-Origin" header: always the page origin.
  std::string_view allow_origin = kOrigin;
};

// Answers the request for `url` (the full URL text of a request of the private
// scheme): 200 with the decompressed asset, or 500 "asset not found: <path>" as
// text/plain when no candidate of the lookup exists and decompresses. Both carry
// the allow-origin header. Decompresses on every call; there is no cache.
Response serve(AssetTable table, std::string_view url);

}  // namespace korva::assets
