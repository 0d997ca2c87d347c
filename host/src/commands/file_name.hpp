// The file-name check: the name a page passes must be one plain file name.
#pragma once

#include <string_view>

#include "toolbox/result.hpp"

namespace korva::commands {

// Refuses an empty name, "." and "..", and any name holding "/" or NUL, so that
// joining the name to a folder always names a file directly inside that folder.
// Runs before any folder is looked up or created.
toolbox::Status check_file_name(std::string_view name);

}  // namespace korva::commands
