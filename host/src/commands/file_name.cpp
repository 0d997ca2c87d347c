#include "commands/file_name.hpp"

#include <string>

#include "toolbox/text.hpp"

namespace korva::commands {
using toolbox::debug_quoted;
using toolbox::Failure;
using toolbox::shortened;
using toolbox::Status;
using toolbox::success;

Status check_file_name(std::string_view name) {
  const char* reason = nullptr;
  if (name.empty()) {
    reason = "está vazio";
  } else if (name == "." || name == "..") {
    reason = "indica uma pasta";
  } else if (name.find('/') != std::string_view::npos) {
    reason = "contém \"/\"";
  } else if (name.find('\0') != std::string_view::npos) {
    reason = "contém um caractere NUL";
  }
  if (reason == nullptr) return success();
  return Failure{"nome de arquivo inválido " + shortened(debug_quoted(name), 200) + ": " + reason};
}

}  // namespace korva::commands
