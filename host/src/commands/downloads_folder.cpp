#include "commands/downloads_folder.hpp"

#include "language/translate.hpp"
#include "toolbox/folders.hpp"

#ifdef __linux__
#include "desktop/user_dirs.hpp"
#include "system/environment.hpp"
#endif

namespace korva::commands {
using toolbox::Failure;
using toolbox::home_folder;
using toolbox::join_path;

std::optional<std::string> downloads_folder() {
  auto home = home_folder();
  if (!home) return std::nullopt;
#ifdef __linux__
  return desktop::downloads_folder(*home, system::Environment::of_process());
#else
  return join_path(*home, "Downloads");
#endif
}

Failure no_downloads_folder() {
  return Failure{language::tr(
      "Não foi possível encontrar a pasta Downloads: nenhuma pasta pessoal foi encontrada (defina "
      "HOME)")};
}

}  // namespace korva::commands
