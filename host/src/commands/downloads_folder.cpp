#include "commands/downloads_folder.hpp"

#include "commands/platform.hpp"
#include "desktop/user_dirs.hpp"
#include "language/translate.hpp"
#include "system/environment.hpp"
#include "toolbox/folders.hpp"

namespace korva::commands {
using toolbox::Failure;
using toolbox::home_folder;
using toolbox::join_path;

std::optional<std::string> downloads_folder() {
  auto home = home_folder();
  if (!home) return std::nullopt;
  return this_system().downloads_in(*home);
}

std::string linux_downloads_folder(const std::string& home) {
  return desktop::downloads_folder(home, system::Environment::of_process());
}

std::string home_downloads_folder(const std::string& home) { return join_path(home, "Downloads"); }

Failure no_downloads_folder() {
  return Failure{language::tr(
      "Não foi possível encontrar a pasta Downloads: nenhuma pasta pessoal foi encontrada (defina "
      "HOME)")};
}

}  // namespace korva::commands
