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
  const system::ProgramResult read =
      system::run_program(get, steps.env(), system::Output::capture);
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
    const Argv set = {"xfconf-query", "-c", "xfce4-desktop", "-p", property, "-s", picture};
    if (!steps.run(set, Effect::names_picture)) return false;
    const std::string stored = stored_value(steps, property);
    if (stored != picture) {
      steps.fail_unconfirmed(set, {"xfconf-query", "-c", "xfce4-desktop", "-p", property}, stored);
      return false;
    }
  }
  return true;
}

}  // namespace korva::desktop
