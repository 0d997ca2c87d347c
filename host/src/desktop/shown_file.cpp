#include "desktop/shown_file.hpp"

#include <unistd.h>

namespace korva::desktop {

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
