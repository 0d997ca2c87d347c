// How a bare program name is found through PATH, as execvp() finds it.
// Internal to system/: program.hpp's find_program and run_program use it.
#pragma once

#include <cerrno>
#include <string>
#include <string_view>

#include "system/environment.hpp"

namespace korva::system {

struct Lookup {
  std::string executable;  // empty when none was found
  int error = ENOENT;      // why not: ENOENT, or EACCES when only denied ones were seen
};

// The executable `name` would run as through the PATH of `env` (the system's
// default path when PATH is unset). A name with a folder part is never looked up.
Lookup look_up(std::string_view name, const Environment& env);

}  // namespace korva::system
