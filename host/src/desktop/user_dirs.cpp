#include "desktop/user_dirs.hpp"

#include "toolbox/folders.hpp"
#include "toolbox/text_files.hpp"

namespace korva::desktop {
namespace {

constexpr std::string_view kKey = "XDG_DOWNLOAD_DIR";
// The file is a few lines; anything much larger is not one.
constexpr std::size_t kMaxFileBytes = 1 << 20;

void skip_blanks(std::string_view& text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
}

// The folder one line gives, or empty.
std::string parse_line(std::string_view line, std::string_view home) {
  skip_blanks(line);
  if (!line.starts_with(kKey)) return {};
  line.remove_prefix(kKey.size());
  skip_blanks(line);
  if (!line.starts_with('=')) return {};
  line.remove_prefix(1);
  skip_blanks(line);
  if (!line.starts_with('"')) return {};
  line.remove_prefix(1);

  std::string value;
  bool closed = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') {
      closed = true;
      break;
    }
    if (line[i] == '\\' && i + 1 < line.size()) ++i;
    value.push_back(line[i]);
  }
  if (!closed) return {};

  if (value.starts_with("$HOME")) {
    std::string_view rest = std::string_view(value).substr(5);
    // "$HOMEDIR/x" names no folder of the home; only "$HOME" and "$HOME/...".
    if (!rest.empty() && rest.front() != '/') return {};
    while (rest.starts_with('/')) rest.remove_prefix(1);
    return rest.empty() ? std::string(home) : toolbox::join_path(home, rest);
  }
  if (value.starts_with('/')) return value;
  return {};
}

}  // namespace

std::string parse_download_dir(std::string_view file_text, std::string_view home) {
  std::string found;
  for (const std::string_view line : toolbox::lines_of(file_text)) {
    std::string value = parse_line(line, home);
    if (!value.empty()) found = std::move(value);
  }
  return found;
}

std::string downloads_folder(std::string_view home, const system::Environment& env) {
  const std::string config = *toolbox::config_folder(env, home);
  std::string folder = parse_download_dir(
      toolbox::read_text_file(toolbox::join_path(config, "user-dirs.dirs"), kMaxFileBytes), home);
  if (folder.empty()) folder = toolbox::join_path(home, "Downloads");
  return folder;
}

}  // namespace korva::desktop
