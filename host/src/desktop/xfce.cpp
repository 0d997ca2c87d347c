// XFCE: xfconf-query on the backdrop property of every monitor and workspace,
// each read back.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "desktop/families.hpp"
#include "language/translate.hpp"
#include "toolbox/text_files.hpp"

namespace korva::desktop {

namespace {

const Argv kListing = {"xfconf-query", "-c", "xfce4-desktop", "-p", "/backdrop", "-l"};

// The backdrop's picture properties, one per monitor and workspace, such as
// /backdrop/screen0/monitorHDMI-1/workspace0/last-image (older releases name
// it image-path); nothing when xfconf-query cannot list them.
std::optional<std::vector<std::string>> picture_properties(ToolSteps& steps) {
  const std::optional<std::string> listing = steps.read(kListing);
  if (!listing) return std::nullopt;
  std::vector<std::string> properties;
  for (const std::string_view listed : toolbox::lines_of(*listing)) {
    const std::string_view line = toolbox::trimmed_end(listed, "\r ");
    const auto slash = line.rfind('/');
    if (line.starts_with("/backdrop/") && slash != std::string_view::npos) {
      const std::string_view leaf = line.substr(slash + 1);
      if (leaf == "last-image" || leaf == "image-path") properties.emplace_back(line);
    }
  }
  return properties;
}

// What `property` holds; empty when it is not kept (xfconf-query exits 1).
std::string stored_value(const ToolSteps& steps, const std::string& property) {
  const Argv get = {"xfconf-query", "-c", "xfce4-desktop", "-p", property};
  const system::ProgramResult read = system::run_program(get, steps.env(), system::Output::capture);
  std::string stored = read.succeeded() ? read.output : "";
  if (!stored.empty() && stored.back() == '\n') stored.pop_back();
  return stored;
}

}  // namespace

Named named_on_xfce(ToolSteps& steps) {
  const std::optional<std::vector<std::string>> properties = picture_properties(steps);
  if (!properties) return std::nullopt;
  std::vector<std::string> named;
  for (const auto& property : *properties) {
    if (std::string stored = stored_value(steps, property); !stored.empty())
      named.push_back(std::move(stored));
  }
  return named;
}

namespace {

// Sets `property` to `picture` and reads it back.
bool set_property(ToolSteps& steps, const std::string& property, const std::string& picture) {
  const Argv set = {"xfconf-query", "-c", "xfce4-desktop", "-p", property, "-s", picture};
  if (!steps.run(set, Effect::names_picture)) return false;
  const std::string stored = stored_value(steps, property);
  if (stored == picture) return true;
  steps.fail_unconfirmed(set, {"xfconf-query", "-c", "xfce4-desktop", "-p", property}, stored);
  return false;
}

// Whether `property` is the picture of one of the monitor's workspaces:
// /backdrop/screen<N>/monitor<NAME>/workspace<N>/last-image. Releases that
// name monitors by number (monitor0/image-path) do not name connectors.
bool monitors_picture(std::string_view property, std::string_view monitor) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const auto slash = property.find('/', start);
    parts.push_back(property.substr(start, slash - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  const std::string own = "monitor" + std::string(monitor);
  return parts.size() == 6 && parts[0].empty() && parts[1] == "backdrop" &&
         parts[2].starts_with("screen") && parts[3] == own && parts[4].starts_with("workspace") &&
         parts[5] == "last-image";
}

}  // namespace

bool set_on_xfce(ToolSteps& steps, Shown& shown) {
  const std::string& picture = shown.light.path();
  const std::optional<std::vector<std::string>> listed = picture_properties(steps);
  if (!listed) return false;
  const std::vector<std::string>& properties = *listed;
  if (properties.empty()) {
    // TRANSLATORS: the command line that listed the properties.
    steps.fail(
        language::fill(language::tr("`%s` não listou nenhuma propriedade last-image ou image-path. "
                                    "Abra uma vez as configurações da área de trabalho do XFCE, "
                                    "para que sejam criadas, e tente de novo."),
                       {system::command_line_text(kListing)}));
    return false;
  }
  for (const auto& property : properties) {
    if (!set_property(steps, property, picture)) return false;
  }
  return true;
}

bool each_on_xfce(ToolSteps& steps, MonitorsShown& monitors) {
  const std::optional<std::vector<std::string>> listed = picture_properties(steps);
  if (!listed) return false;
  // Every monitor is known before any changes: none is set when one is missing.
  std::vector<std::vector<std::string>> each;
  for (const MonitorShown& monitor : monitors) {
    std::vector<std::string> own;
    for (const std::string& property : *listed)
      if (monitors_picture(property, monitor.name)) own.push_back(property);
    if (own.empty()) {
      // TRANSLATORS: the command line that listed the properties, and the monitor's name
      // (its connector, "HDMI-1").
      steps.fail(language::fill(
          language::tr("`%1$s` não listou nenhuma propriedade last-image da tela %2$s. Com a tela "
                       "ligada, abra uma vez as configurações da área de trabalho do XFCE, para "
                       "que sejam criadas, e tente de novo."),
          {system::command_line_text(kListing), monitor.name}));
      return false;
    }
    each.push_back(std::move(own));
  }
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    const std::string& picture = monitors[i].file.path();
    for (const std::string& property : each[i]) {
      if (!set_property(steps, property, picture)) return false;
    }
  }
  return true;
}

}  // namespace korva::desktop
