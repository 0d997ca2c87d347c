#include "desktop/shown_file.hpp"

#include <unistd.h>

#include <cerrno>

namespace korva::desktop {

std::string absolute_path(std::string_view path) {
  if (path.starts_with('/')) return std::string(path);
  std::string folder(4096, '\0');
  while (::getcwd(folder.data(), folder.size()) == nullptr) {
    if (errno != ERANGE) return "./" + std::string(path);
    folder.resize(folder.size() * 2);
  }
  folder.resize(folder.find('\0'));
  if (folder.back() != '/') folder.push_back('/');
  return folder + std::string(path);
}

const std::string& ShownFile::path() {
  if (!asked_) {
    asked_ = true;
    snapshot_ = make_snapshot(path_);
  }
  return snapshot_ ? snapshot_->path : path_;
}

void ShownFile::settle(bool applied, bool named) {
  if (!asked_ || !snapshot_) return;
  if (!applied && snapshot_->created && !named) ::unlink(snapshot_->path.c_str());
}

}  // namespace korva::desktop
