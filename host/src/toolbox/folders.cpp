#include "toolbox/folders.hpp"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "language/translate.hpp"
#include "toolbox/system_error.hpp"
#include "toolbox/text.hpp"

namespace korva::toolbox {
namespace {

std::optional<std::string> account_home_folder() {
  long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 1024);
  passwd entry{};
  passwd* found = nullptr;
  for (;;) {
    const int error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
    if (error == ERANGE && buffer.size() < (1u << 20)) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    if (error != 0 || found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] == '\0') {
      return std::nullopt;
    }
    return std::string(found->pw_dir);
  }
}

bool is_folder(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string parent_of(const std::string& path) {
  std::size_t end = path.size();
  while (end > 1 && path[end - 1] == '/') --end;  // "a/b/" names "a/b"
  const std::size_t slash = path.rfind('/', end - 1);
  if (slash == std::string::npos) return {};
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

std::string join_path(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (path.empty() || path.back() != '/') path += '/';
  path.append(name);
  return path;
}

std::optional<std::string> home_folder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
    return std::string(home);
  return account_home_folder();
}

std::optional<std::string> config_folder(const system::Environment& env,
                                         std::optional<std::string_view> home) {
  if (const auto value = env.get("XDG_CONFIG_HOME"); value && value->starts_with('/'))
    return std::string(*value);
  if (home) return join_path(*home, ".config");
  return std::nullopt;
}

std::optional<std::string> data_folder(const system::Environment& env,
                                       std::optional<std::string_view> home) {
  if (const auto value = env.get("XDG_DATA_HOME"); value && value->starts_with('/'))
    return std::string(*value);
  if (home) return join_path(join_path(*home, ".local"), "share");
  return std::nullopt;
}

std::string temp_folder() {
  if (const char* tmpdir = std::getenv("TMPDIR"); tmpdir != nullptr) return tmpdir;
#ifdef __APPLE__
  char buffer[1024];
  const std::size_t length = confstr(_CS_DARWIN_USER_TEMP_DIR, buffer, sizeof buffer);
  if (length > 0 && length <= sizeof buffer) return std::string(buffer, length - 1);
#endif
  return "/tmp";
}

namespace {

Status create_folders_with(const std::string& path, mode_t mode) {
  if (path.empty()) return system_failure(ENOENT);
  // mkdir applies the umask itself.
  if (mkdir(path.c_str(), mode) == 0) return success();
  int error = errno;
  if (error == ENOENT) {
    const std::string parent = parent_of(path);
    if (!parent.empty() && parent != path) {
      if (Status made = create_folders_with(parent, mode); !made.ok()) return made;
      if (mkdir(path.c_str(), mode) == 0) return success();
      error = errno;
    }
  }
  // Another process may have made it meanwhile; only a folder is acceptable.
  if (error == EEXIST && is_folder(path)) return success();
  return system_failure(error);
}

}  // namespace

Status create_folders(const std::string& path) { return create_folders_with(path, 0777); }

Status create_private_folders(const std::string& path) {
  if (Status made = create_folders_with(path, 0700); !made.ok()) return made;
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return system_failure(errno);
  if (info.st_uid != geteuid()) {
    // TRANSLATORS: a folder's path; another account of the machine owns it.
    return Failure{language::fill(language::tr("A pasta %s pertence a outra conta deste "
                                               "computador, e o Korva não grava nela."),
                                  {lossy_utf8(path)})};
  }
  return success();
}

}  // namespace korva::toolbox
