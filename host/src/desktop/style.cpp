#include "desktop/style.hpp"

#include <chrono>
#include <string>
#include <vector>

#include "desktop/detect.hpp"
#include "desktop/printed_value.hpp"
#include "system/program.hpp"

namespace korva::desktop {
namespace {

using namespace std::chrono_literals;

// A settings read answers at once; a portal that is being started by the bus
// takes a moment.
constexpr auto kReadTimeLimit = 5s;

std::optional<std::string> output_of(const std::vector<std::string>& argv,
                                     const system::Environment& env) {
  system::ProgramResult result =
      system::run_program(argv, env, system::Output::capture, kReadTimeLimit);
  if (!result.succeeded()) return std::nullopt;
  return std::move(result.output);
}

}  // namespace

std::optional<Style> style_from_gsettings(std::string_view output, bool gnome_family) {
  const std::optional<std::string> value = printed_string(output);
  if (value == "prefer-dark") return Style::dark;
  if (value == "prefer-light") return Style::light;
  if (value == "default" && gnome_family) return Style::light;
  return std::nullopt;
}

std::optional<Style> style_from_portal(std::string_view output) {
  // "(<<uint32 1>>,)" from Read; "(<uint32 1>,)" from the newer ReadOne.
  const std::optional<std::uint32_t> value = printed_uint32(output);
  if (value == 1U) return Style::dark;
  if (value == 2U) return Style::light;
  return std::nullopt;
}

std::optional<Style> read_desktop_style(const system::Environment& env) {
  if (const auto value =
          output_of({"gsettings", "get", "org.gnome.desktop.interface", "color-scheme"}, env)) {
    if (const auto style = style_from_gsettings(*value, detect_desktop(env) == Desktop::gnome))
      return style;
  }
  if (const auto value = output_of(
          {"gdbus", "call", "--session", "--timeout", "3", "--dest",
           "org.freedesktop.portal.Desktop", "--object-path", "/org/freedesktop/portal/desktop",
           "--method", "org.freedesktop.portal.Settings.Read", "org.freedesktop.appearance",
           "color-scheme"},
          env)) {
    return style_from_portal(*value);
  }
  return std::nullopt;
}

}  // namespace korva::desktop
