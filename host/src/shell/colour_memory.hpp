// The page colour the window showed last, kept between runs so that the next
// start is painted in it (title bar and page background) before any page
// exists. The file holds one line, "#rrggbb"; it lives in the application's
// folder under the XDG config home (shell/gtk finds that folder).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bridge/page_colour.hpp"

namespace korva::shell {

inline constexpr std::string_view kColourFileName = "page-colour";

// "#rrggbb" with an optional line end; nullopt for anything else.
std::optional<bridge::Rgb> parse_remembered_colour(std::string_view text);

// The colour in `file`; nullopt when there is none or it is not in the form
// above (the caller keeps its default).
std::optional<bridge::Rgb> read_remembered_colour(const std::string& file);

// Writes `colour` into `file` whole (a temporary file renamed over it),
// creating its folder. Returns the error text, naming the path and the
// system's error, or nullopt on success.
std::optional<std::string> remember_colour(const std::string& file, bridge::Rgb colour);

}  // namespace korva::shell
