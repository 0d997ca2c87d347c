// A result as one text a test can compare: "ok: <value>" or "error: <text>".
#pragma once

#include <string>

#include "toolbox/result.hpp"

namespace korva::testing {

inline std::string outcome(const toolbox::Result<std::string>& result) {
  return result.ok() ? "ok: " + result.value() : "error: " + result.error();
}

}  // namespace korva::testing
