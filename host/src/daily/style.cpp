#include "daily/style.hpp"

#include <chrono>
#include <string>
#include <vector>

#include "desktop/detect.hpp"
#include "system/program.hpp"

namespace korva::daily {
namespace {

using namespace std::chrono_literals;

// A settings read answers at once; a portal that is being started by the bus
// takes a moment.
constexpr auto kReadTimeLimit = 5s;

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.remove_suffix(1);
  }
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

std::optional<std::string> output_of(const std::vector<std::string>& argv,
                                     const system::Environment& env) {
  system::ProgramResult result =
      system::run_program(argv, env, system::Output::capture, kReadTimeLimit);
  if (!result.succeeded()) return std::nullopt;
  return std::move(result.output);
}

bool gnome_family(const system::Environment& env) {
  return desktop::detect_desktop(env) == desktop::Desktop::gnome;
}

}  // namespace

std::optional<Style> style_from_gsettings(std::string_view output, bool gnome) {
  const std::string_view value = trimmed(output);
  if (value == "'prefer-dark'") return Style::dark;
  if (value == "'prefer-light'") return Style::light;
  if (value == "'default'" && gnome) return Style::light;
  return std::nullopt;
}

std::optional<Style> style_from_portal(std::string_view output) {
  // "(<<uint32 1>>,)" from Read; "(<uint32 1>,)" from the newer ReadOne.
  constexpr std::string_view kType = "uint32 ";
  const std::size_t at = output.find(kType);
  if (at == std::string_view::npos) return std::nullopt;
  const std::string_view rest = output.substr(at + kType.size());
  std::size_t length = 0;
  while (length < rest.size() && length < 10 && rest[length] >= '0' && rest[length] <= '9')
    ++length;
  const std::string_view number = rest.substr(0, length);
  if (number == "1") return Style::dark;
  if (number == "2") return Style::light;
  return std::nullopt;
}

std::optional<Style> read_desktop_style(const system::Environment& env) {
  if (const auto value =
          output_of({"gsettings", "get", "org.gnome.desktop.interface", "color-scheme"}, env)) {
    if (const auto style = style_from_gsettings(*value, gnome_family(env))) return style;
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

}  // namespace korva::daily
