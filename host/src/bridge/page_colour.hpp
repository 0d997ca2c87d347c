// The page's background colour as the injected script reports it, for the
// window's title bar.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korva::bridge {

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const Rgb&) const = default;
};

struct ColourReport {
  std::string_view token;
  Rgb colour;
  // The page follows the user's theme (the viewer shows its own black and
  // says nothing about the theme).
  bool themed = false;
};

// A computed CSS colour, "rgb(r, g, b)" or "rgba(r, g, b, a)"; alpha is ignored.
std::optional<Rgb> parse_css_rgb(std::string_view text);

// "<token>\n<computed colour>", with "\ntheme" after it from a page that
// follows the theme; nullopt when it is not in that form.
std::optional<ColourReport> decode_colour_report(std::string_view message);

// True when dark text reads better than light text on `background`.
bool prefers_dark_text(Rgb background);

// "#rrggbb"
std::string to_hex(Rgb colour);

}  // namespace korva::bridge
