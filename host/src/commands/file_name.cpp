#include "commands/file_name.hpp"

#include <string>

#include "language/translate.hpp"
#include "toolbox/text.hpp"

namespace korva::commands {
using language::fill;
using language::tr;
using toolbox::debug_quoted;
using toolbox::Failure;
using toolbox::shortened;
using toolbox::Status;
using toolbox::success;

Status check_file_name(std::string_view name) {
  const char* reason = nullptr;
  if (name.empty()) {
    reason = tr("está vazio");
  } else if (name == "." || name == "..") {
    reason = tr("indica uma pasta");
  } else if (name.find('/') != std::string_view::npos) {
    reason = tr("contém \"/\"");
  } else if (name.find('\0') != std::string_view::npos) {
    reason = tr("contém um caractere NUL");
  }
  if (reason == nullptr) return success();
  // TRANSLATORS: the name, quoted, and what is wrong with it.
  return Failure{fill(tr("nome de arquivo inválido %1$s: %2$s"),
                      {shortened(debug_quoted(name), 200), reason})};
}

}  // namespace korva::commands
