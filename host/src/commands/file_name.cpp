#include "commands/file_name.hpp"

#include <string>

#include "commands/text.hpp"

namespace korva::commands {

Status check_file_name(std::string_view name) {
  const char* reason = nullptr;
  if (name.empty()) {
    reason = "it is empty";
  } else if (name == "." || name == "..") {
    reason = "it names a folder";
  } else if (name.find('/') != std::string_view::npos) {
    reason = "it contains \"/\"";
  } else if (name.find('\0') != std::string_view::npos) {
    reason = "it contains a NUL character";
  }
  if (reason == nullptr) return success();
  return Failure{"invalid file name " + shortened(debug_quoted(name), 200) + ": " + reason};
}

}  // namespace korva::commands
