// System error texts as the commands reply them.
#pragma once

#include "commands/result.hpp"
#include "system/error_text.hpp"

namespace korva::commands {

inline Failure system_failure(int error_number) {
  return Failure{system::system_error_text(error_number), error_number};
}

}  // namespace korva::commands
