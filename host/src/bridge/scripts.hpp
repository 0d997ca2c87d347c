// The scripts the shell injects at document start into the top frame of every
// app page, before any of the page's own scripts.
#pragma once

#include <string>
#include <string_view>

namespace korva::bridge {

// Names of the web view's script message handlers.
inline constexpr std::string_view kCallHandler = "korva";         // calls with a reply
inline constexpr std::string_view kChromeHandler = "korva-chrome";  // page colour, no reply

// The attribute that marks an element as the window's drag region.
inline constexpr std::string_view kDragRegionAttribute = "data-drag-region";

// The bridge (`window.hostBridge`), the drag-region script and the page colour
// report in one script; `run_token` is baked into its closure and nowhere else.
// `hostBridge.language` tells the pages the language the application speaks
// (a language tag such as "pt-BR" or "en"; anything but letters, digits and
// hyphens is left out).
std::string injected_script(std::string_view run_token, std::string_view page_language);

}  // namespace korva::bridge
