#include "commands/desktop_picture.hpp"

#include "commands/macos_picture.hpp"

#ifdef __linux__
#include "desktop/picture.hpp"
#include "toolbox/text.hpp"
#endif

namespace korva::commands {
using toolbox::Failure;
using toolbox::lossy_utf8;
using toolbox::Status;
using toolbox::success;

#ifdef __linux__
namespace {

// The running desktop's own tool sets the picture; its failure text (which
// may quote paths and environment values as bytes) fails the command.
Status set_linux_desktop_picture(const DesktopPicture& picture) {
  const desktop::PictureOutcome outcome = desktop::set_desktop_picture(
      desktop::PictureFiles{picture.path, picture.dark_path}, system::Environment::of_process());
  if (outcome.applied) return success();
  return Failure{lossy_utf8(outcome.error)};
}

}  // namespace

DesktopPictureSetter platform_desktop_picture_setter() { return set_linux_desktop_picture; }
#else
DesktopPictureSetter platform_desktop_picture_setter() { return set_macos_desktop_picture; }
#endif

}  // namespace korva::commands
