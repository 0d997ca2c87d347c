#include "commands/macos_picture.hpp"

#include <cstdlib>

#include "system/environment.hpp"
#include "system/program.hpp"
#include "toolbox/system_error.hpp"
#include "toolbox/text.hpp"

namespace korva::commands {
using toolbox::debug_quoted;
using toolbox::Failure;
using toolbox::is_valid_utf8;
using toolbox::Status;
using toolbox::success;
using toolbox::system_failure;

std::string apple_script_escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out;
}

std::string apple_script_text(std::string_view path_text) {
  std::string script = "\n";
  script += "        tell application \"System Events\"\n";
  script += "            tell every desktop\n";
  script += "                set picture to \"";
  script += apple_script_escaped(path_text);
  script += "\"\n";
  script += "            end tell\n";
  script += "        end tell\n";
  script += "        ";
  return script;
}

std::string sql_string_literal(std::string_view text) {
  std::string out = "'";
  for (const char c : text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  out += '\'';
  return out;
}

std::string dock_update_statement(std::string_view path_text) {
  return "UPDATE data SET value = " + sql_string_literal(path_text) + ";";
}

Status set_macos_desktop_picture(const DesktopPicture& picture) {
  using system::ProgramResult;
  using system::run_program;
  // These programs are found through this process's own PATH and inherit its
  // environment.
  const auto env = system::Environment::of_process();
  const ProgramResult script =
      run_program({"osascript", "-e", apple_script_text(picture.path_text)}, env);
  if (script.status == ProgramResult::Status::not_started) return system_failure(script.code);
  // Anything else that is not a clean exit, a lost status included, takes the fallback.
  if (script.succeeded()) return success();

  const char* home = std::getenv("HOME");
  if (home == nullptr) return Failure{"environment variable not found"};
  const std::string_view home_value(home);
  if (!is_valid_utf8(home_value)) {
    return Failure{"environment variable was not valid unicode: " + debug_quoted(home_value)};
  }

  std::string database(home_value);
  database += kDockDatabaseSuffix;
  // Best effort: whatever these two achieve, the picture file is in place.
  (void)run_program({"sqlite3", database, dock_update_statement(picture.path_text)}, env);
  (void)run_program({"killall", "Dock"}, env);
  return success();
}

}  // namespace korva::commands
