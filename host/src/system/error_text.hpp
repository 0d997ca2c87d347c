// The operating system's text for an error number, as every error message of
// the host shows it.
#pragma once

#include <string>

namespace korva::system {

// The system's description of `error_number` followed by its number, e.g.
// "No such file or directory (os error 2)".
[[nodiscard]] std::string system_error_text(int error_number);

}  // namespace korva::system
