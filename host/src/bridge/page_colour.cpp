#include "bridge/page_colour.hpp"

#include <charconv>

namespace korva::bridge {
namespace {

void skip_spaces(std::string_view& text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
}

std::optional<std::uint8_t> channel(std::string_view& text) {
  skip_spaces(text);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // NaN fails both comparisons, so the range is tested as what it must be.
  if (error != std::errc() || !(value >= 0 && value <= 255)) return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  skip_spaces(text);
  return static_cast<std::uint8_t>(value + 0.5);
}

}  // namespace

std::optional<Rgb> parse_css_rgb(std::string_view text) {
  if (text.starts_with("rgba(")) {
    text.remove_prefix(5);
  } else if (text.starts_with("rgb(")) {
    text.remove_prefix(4);
  } else {
    return std::nullopt;
  }
  if (!text.ends_with(')')) return std::nullopt;
  text.remove_suffix(1);

  Rgb colour;
  std::uint8_t* channels[] = {&colour.red, &colour.green, &colour.blue};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto value = channel(text);
    if (!value) return std::nullopt;
    *channels[i] = *value;
    if (i < 2) {
      if (!text.starts_with(',')) return std::nullopt;
      text.remove_prefix(1);
    }
  }
  // Whatever follows the blue channel can only be the alpha value.
  if (!text.empty() && !text.starts_with(',')) return std::nullopt;
  return colour;
}

std::optional<ColourReport> decode_colour_report(std::string_view message) {
  const auto newline = message.find('\n');
  if (newline == std::string_view::npos) return std::nullopt;
  std::string_view rest = message.substr(newline + 1);
  constexpr std::string_view kThemed = "\ntheme";
  const bool themed = rest.ends_with(kThemed);
  if (themed) rest.remove_suffix(kThemed.size());
  const auto colour = parse_css_rgb(rest);
  if (!colour) return std::nullopt;
  return ColourReport{message.substr(0, newline), *colour, themed};
}

bool prefers_dark_text(Rgb background) {
  // Perceived brightness (ITU-R BT.601 weights) on 0..255.
  const int brightness = (299 * background.red + 587 * background.green + 114 * background.blue) / 1000;
  return brightness > 150;
}

std::string to_hex(Rgb colour) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text = "#";
  for (const std::uint8_t c : {colour.red, colour.green, colour.blue}) {
    text.push_back(kHex[c >> 4]);
    text.push_back(kHex[c & 0xF]);
  }
  return text;
}

}  // namespace korva::bridge
