#include "commands/wallpapers_folder.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <memory>
#include <set>
#include <utility>

#include "desktop/snapshot.hpp"
#include "language/translate.hpp"
#include "toolbox/file_write.hpp"
#include "toolbox/folders.hpp"
#include "toolbox/text.hpp"

namespace korva::commands {
namespace {

using toolbox::Failure;
using toolbox::join_path;
using toolbox::Result;
using toolbox::Status;

constexpr std::string_view kLockName = ".lock";
constexpr std::string_view kOwnPrefix = "korva-";
constexpr std::string_view kPictureExtension = ".png";
// A temporary file this old belongs to a write that will never end.
constexpr std::time_t kAbandonedAfterSeconds = 3600;

// A picture's snapshot, or its copy on the way to its name (desktop/snapshot.hpp).
bool is_own_snapshot(std::string_view name) {
  return name.starts_with('.') && name.substr(1).starts_with(kOwnPrefix) &&
         desktop::is_snapshot_name(name);
}

bool is_temporary(std::string_view name) {
  return toolbox::is_temporary_name(name) ||
         (is_own_snapshot(name) && !name.ends_with(kPictureExtension));
}

struct FileId {
  dev_t device;
  ino_t inode;
  auto operator<=>(const FileId&) const = default;
};

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

}  // namespace

Result<std::string> linux_wallpapers_folder(const system::Environment& env) {
  const auto home = env.get("HOME");
  const std::optional<std::string> found_home =
      home && !home->empty() ? std::optional<std::string>(*home) : toolbox::home_folder();
  const auto data = toolbox::data_folder(env, found_home);
  if (!data) {
    return Failure{language::tr("Não foi possível encontrar a pasta de dados do usuário: nenhuma "
                                "pasta pessoal foi encontrada (defina HOME ou XDG_DATA_HOME)")};
  }
  return join_path(join_path(*data, "korva"), "wallpapers");
}

Status make_private_wallpapers_folder(const std::string& folder) {
  return toolbox::create_private_folders(folder);
}

std::string macos_wallpapers_folder() { return join_path(toolbox::temp_folder(), "korva"); }

Status make_shared_wallpapers_folder(const std::string& folder) {
  return toolbox::create_folders(folder);
}

Result<toolbox::FileLock> lock_wallpapers_folder(const std::string& folder,
                                                 std::chrono::milliseconds patience) {
  toolbox::FileLock lock = toolbox::FileLock::acquire(join_path(folder, kLockName), patience);
  switch (lock.state()) {
    case toolbox::FileLock::State::held:
    case toolbox::FileLock::State::unlocked:
      return lock;
    case toolbox::FileLock::State::ending:
      return Failure{language::tr("O Korva está fechando: o papel de parede não foi definido.")};
    case toolbox::FileLock::State::timed_out:
      break;
  }
  // TRANSLATORS: the folder where the pictures are kept.
  return Failure{language::fill(
      language::tr("Outro Korva está definindo o papel de parede (na pasta %s) e não terminou a "
                   "tempo; tente de novo daqui a pouco."),
      {toolbox::lossy_utf8(folder)})};
}

bool is_own_picture_name(std::string_view name) {
  if (name.starts_with(kOwnPrefix) && name.ends_with(kPictureExtension)) return true;
  return is_own_snapshot(name) || toolbox::is_temporary_name(name);
}

void remove_unnamed_pictures(const std::string& folder, std::span<const std::string> keep) {
  std::set<FileId> kept;
  for (const std::string& path : keep) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) kept.insert(FileId{info.st_dev, info.st_ino});
  }
  const std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
  if (!dir) return;
  const int descriptor = ::dirfd(dir.get());
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name(entry->d_name);
    if (!is_own_picture_name(name)) continue;
    struct stat info {};
    // Links and folders of such a name are not Korva's files.
    if (::fstatat(descriptor, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(info.st_mode) || kept.contains(FileId{info.st_dev, info.st_ino})) {
      continue;
    }
    if (is_temporary(name) && now - info.st_mtime < kAbandonedAfterSeconds) continue;
    ::unlinkat(descriptor, entry->d_name, 0);
  }
}

void tidy_after_setting(const std::string& folder, std::span<const std::string> written,
                        const ShownPictures& shown) {
  if (!shown) return;
  std::optional<std::vector<std::string>> named = shown();
  if (!named) return;
  named->insert(named->end(), written.begin(), written.end());
  remove_unnamed_pictures(folder, *named);
}

}  // namespace korva::commands
