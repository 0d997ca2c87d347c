// Running a piece of a test in a forked child, so that it may change the
// environment, the umask, limits or signal dispositions of its process.
#pragma once

#include <functional>
#include <string>

namespace korva::testing {

// Runs `body` in a forked child and returns the text it returned. The child
// ends with _exit, so nothing it changes reaches the test process. A child
// that dies gives a text saying so.
std::string in_child(const std::function<std::string()>& body);

// Sets or (value == nullptr) removes an environment variable; for use in a child.
void set_env(const char* name, const char* value);

}  // namespace korva::testing
