#include "desktop/user_dirs.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace korva::desktop {
namespace {

constexpr std::string_view kKey = "XDG_DOWNLOAD_DIR";
// The file is a few lines; anything much larger is not one.
constexpr std::size_t kMaxFileBytes = 1 << 20;

std::string join(std::string_view folder, std::string_view name) {
  std::string out(folder);
  if (out.empty() || out.back() != '/') out.push_back('/');
  out.append(name);
  return out;
}

std::string read_small_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string text;
  char buffer[4096];
  while (text.size() < kMaxFileBytes) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return text;
}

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
    return rest.empty() ? std::string(home) : join(home, rest);
  }
  if (value.starts_with('/')) return value;
  return {};
}

}  // namespace

std::string parse_download_dir(std::string_view file_text, std::string_view home) {
  std::string found;
  std::size_t start = 0;
  while (start < file_text.size()) {
    std::size_t end = file_text.find('\n', start);
    if (end == std::string_view::npos) end = file_text.size();
    std::string value = parse_line(file_text.substr(start, end - start), home);
    if (!value.empty()) found = std::move(value);
    start = end + 1;
  }
  return found;
}

std::string downloads_folder(std::string_view home, const system::Environment& env) {
  const std::string_view config_home = env.value_or_empty("XDG_CONFIG_HOME");
  // Relative values are to be ignored, as the base-directory rules say.
  const std::string config =
      config_home.starts_with('/') ? std::string(config_home) : join(home, ".config");
  std::string folder = parse_download_dir(read_small_file(join(config, "user-dirs.dirs")), home);
  if (folder.empty()) folder = join(home, "Downloads");
  return folder;
}

}  // namespace korva::desktop
