// System error texts as the commands reply them.
#pragma once

#include "system/error_text.hpp"
#include "toolbox/result.hpp"

namespace korva::toolbox {

inline Failure system_failure(int error_number) {
  return Failure{system::system_error_text(error_number), error_number};
}

}  // namespace korva::toolbox
