// System error texts as the commands reply them.
#pragma once

#include <string>

#include "commands/result.hpp"

namespace korva::commands {

// The operating system's description of `error_number` followed by its number,
// e.g. "No such file or directory (os error 2)".
std::string system_error_text(int error_number);

inline Failure system_failure(int error_number) { return Failure{system_error_text(error_number)}; }

}  // namespace korva::commands
