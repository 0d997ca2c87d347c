#include "commands/show_download.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "commands/downloads_folder.hpp"
#include "desktop/file_manager.hpp"
#include "language/translate.hpp"
#include "toolbox/folders.hpp"
#include "toolbox/system_error.hpp"
#include "toolbox/text.hpp"

namespace korva::commands {
using toolbox::Failure;
using toolbox::join_path;
using toolbox::lossy_utf8;
using toolbox::Result;
using toolbox::Status;
using toolbox::success;
using toolbox::system_failure;

namespace {

struct Free {
  void operator()(char* memory) const { std::free(memory); }
};

// The path with every link followed, or the system error number.
Result<std::string> resolved(const std::string& path) {
  const std::unique_ptr<char, Free> real(::realpath(path.c_str(), nullptr));
  if (!real) return system_failure(errno);
  return std::string(real.get());
}

std::string base_name(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

FileShower linux_file_shower() {
  return [](const std::string& path) -> Status {
    const desktop::ShowOutcome outcome = desktop::show_in_file_manager(path, folder_of(path));
    if (outcome.shown) return success();
    return Failure{lossy_utf8(outcome.error)};
  };
}

FileShower macos_file_shower() {
  return [](const std::string&) -> Status {
    return Failure{language::tr("Mostrar arquivos não é possível nesta plataforma")};
  };
}

Status show_download(const std::string& path, const FileShower& show) {
  const auto folder = downloads_folder();
  if (!folder) return no_downloads_folder();
  Result<std::string> real_folder = resolved(*folder);
  if (!real_folder.ok()) return std::move(real_folder.failure());
  Result<std::string> real_file = resolved(path);
  if (!real_file.ok()) return std::move(real_file.failure());
  struct stat info {};
  if (folder_of(real_file.value()) != real_folder.value() ||
      ::stat(real_file.value().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return Failure{
        language::fill(language::tr("Só arquivos da pasta de Downloads podem ser mostrados: %s"),
                       {lossy_utf8(path)})};
  }
  return show(join_path(*folder, base_name(real_file.value())));
}

}  // namespace korva::commands
