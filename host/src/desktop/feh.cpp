// Any other X11 session: feh paints the root window before it exits; there is
// nothing to read back.
#include "desktop/families.hpp"

namespace korva::desktop {

bool set_with_feh(ToolSteps& steps, Shown& shown) {
  return steps.run({"feh", "--bg-fill", shown.light.path()}, Effect::names_picture);
}

}  // namespace korva::desktop
