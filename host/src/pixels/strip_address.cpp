#include "pixels/strip_address.hpp"

#include <charconv>

#include "assets/asset_service.hpp"
#include "screens/screen_size.hpp"

namespace korva::pixels {
namespace {

constexpr std::size_t kMaxDigits = 10;

bool name_character(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
         c == '_';
}

// What marks the end of the text, for number().
constexpr char kToTheEnd = '\0';

// Takes the decimal number at the front of `text` up to `end`, or all of
// `text` for kToTheEnd.
std::optional<std::uint32_t> number(std::string_view& text, char end) {
  const std::size_t length = end == kToTheEnd ? text.size() : text.find(end);
  if (length == std::string_view::npos) return std::nullopt;
  const std::string_view digits = text.substr(0, length);
  if (digits.empty() || digits.size() > kMaxDigits) return std::nullopt;
  if (digits.size() > 1 && digits.front() == '0') return std::nullopt;
  std::uint64_t value = 0;
  const auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc{} || stop != digits.data() + digits.size() || value > UINT32_MAX)
    return std::nullopt;
  text.remove_prefix(length == text.size() ? length : length + 1);
  return static_cast<std::uint32_t>(value);
}

}  // namespace

std::optional<StripAddress> strip_address(std::string_view uri) {
  if (!uri.starts_with(assets::kOrigin)) return std::nullopt;
  uri.remove_prefix(assets::kOrigin.size());
  if (!uri.starts_with(kPixelsPath)) return std::nullopt;
  uri.remove_prefix(kPixelsPath.size());

  StripAddress address;
  const std::size_t slash = uri.find('/');
  if (slash == std::string_view::npos || slash == 0 || slash > kMaxPictureName) return std::nullopt;
  for (const char c : uri.substr(0, slash))
    if (!name_character(c)) return std::nullopt;
  address.picture = std::string(uri.substr(0, slash));
  uri.remove_prefix(slash + 1);

  const std::size_t size_end = uri.find('/');
  if (size_end == std::string_view::npos) return std::nullopt;
  std::string_view size = uri.substr(0, size_end);
  uri.remove_prefix(size_end + 1);
  const auto width = number(size, 'x');
  const std::size_t channels_at = size.find('x');
  std::string_view channels;
  if (channels_at != std::string_view::npos) {
    channels = size.substr(channels_at + 1);
    size = size.substr(0, channels_at);
  }
  const auto height = width ? number(size, kToTheEnd) : std::nullopt;
  const auto first_row = height ? number(uri, kToTheEnd) : std::nullopt;
  if (!first_row || !uri.empty() || !size.empty()) return std::nullopt;
  if (channels_at != std::string_view::npos && channels != "3") return std::nullopt;
  address.opaque = channels_at != std::string_view::npos;
  address.width = *width;
  address.height = *height;
  address.first_row = *first_row;
  if (address.width == 0 || address.height == 0 || address.width > kMaxSide ||
      address.height > kMaxSide ||
      std::uint64_t{address.width} * address.height > screens::kMostPicturePixels ||
      address.first_row >= address.height)
    return std::nullopt;
  return address;
}

std::string strip_path(const StripAddress& address) {
  return std::string(kPixelsPath) + address.picture + "/" + std::to_string(address.width) + "x" +
         std::to_string(address.height) + (address.opaque ? "x3" : "") + "/" +
         std::to_string(address.first_row);
}

}  // namespace korva::pixels
