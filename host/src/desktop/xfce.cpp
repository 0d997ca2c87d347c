// XFCE: xfconf-query on the backdrop property of every monitor and workspace,
// each read back.
#include <string>
#include <vector>

#include "desktop/families.hpp"
#include "language/translate.hpp"
#include "toolbox/text_files.hpp"

namespace korva::desktop {

bool set_on_xfce(ToolSteps& steps, Shown& shown) {
  const std::string& picture = shown.light.path();
  const Argv list = {"xfconf-query", "-c", "xfce4-desktop", "-p", "/backdrop", "-l"};
  const std::optional<std::string> listing = steps.read(list);
  if (!listing) return false;
  // One property per monitor and workspace, such as
  // /backdrop/screen0/monitorHDMI-1/workspace0/last-image; older releases
  // name it image-path.
  std::vector<std::string> properties;
  for (const std::string_view listed : toolbox::lines_of(*listing)) {
    const std::string_view line = toolbox::trimmed_end(listed, "\r ");
    const auto slash = line.rfind('/');
    if (line.starts_with("/backdrop/") && slash != std::string_view::npos) {
      const std::string_view leaf = line.substr(slash + 1);
      if (leaf == "last-image" || leaf == "image-path") properties.emplace_back(line);
    }
  }
  if (properties.empty()) {
    // TRANSLATORS: the command line that listed the properties.
    steps.fail(
        language::fill(language::tr("`%s` não listou nenhuma propriedade last-image ou image-path. "
                                    "Abra uma vez as configurações da área de trabalho do XFCE, "
                                    "para que sejam criadas, e tente de novo."),
                       {system::command_line_text(list)}));
    return false;
  }
  for (const auto& property : properties) {
    const Argv set = {"xfconf-query", "-c", "xfce4-desktop", "-p", property, "-s", picture};
    if (!steps.run(set, Effect::names_picture)) return false;
    // A property that is not kept cannot be read at all (exit code 1).
    const Argv get = {"xfconf-query", "-c", "xfce4-desktop", "-p", property};
    const system::ProgramResult read =
        system::run_program(get, steps.env(), system::Output::capture);
    std::string stored = read.succeeded() ? read.output : "";
    if (!stored.empty() && stored.back() == '\n') stored.pop_back();
    if (stored != picture) {
      steps.fail_unconfirmed(set, get, stored);
      return false;
    }
  }
  return true;
}

}  // namespace korva::desktop
