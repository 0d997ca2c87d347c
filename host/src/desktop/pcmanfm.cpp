#include "desktop/pcmanfm.hpp"

#include <dirent.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "toolbox/folders.hpp"
#include "toolbox/text_files.hpp"

namespace korva::desktop {
namespace {

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

std::string runtime_folder(const system::Environment& env) {
  const std::string_view runtime = env.value_or_empty("XDG_RUNTIME_DIR");
  if (!runtime.empty()) return std::string(runtime);
  const std::string_view cache = env.value_or_empty("XDG_CACHE_HOME");
  if (!cache.empty() && cache.front() == '/') return std::string(cache);
  return std::string(env.value_or_empty("HOME")) + "/.cache";
}

std::vector<std::string> entries(const std::string& folder) {
  std::vector<std::string> names;
  const std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name(entry->d_name);
    if (name != "." && name != "..") names.emplace_back(name);
  }
  return names;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void append_utf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

std::string decode_keyfile(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      out.push_back(value[i]);
      continue;
    }
    const char next = value[++i];
    switch (next) {
      case 's':
        out.push_back(' ');
        break;
      case 'n':
        out.push_back('\n');
        break;
      case 't':
        out.push_back('\t');
        break;
      case 'r':
        out.push_back('\r');
        break;
      default:
        out.push_back(next);
        break;
    }
  }
  return out;
}

// Qt 5 writes a value's characters above U+00FF as \xHHHH and the others as
// Latin-1 bytes; quotes surround values with separators or edge spaces.
std::string decode_qsettings(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '"') continue;
    if (c == '\\' && i + 1 < value.size()) {
      const char next = value[++i];
      if (next == 'x') {
        std::size_t digits = 0;
        unsigned code = 0;
        while (digits < 4 && i + 1 < value.size() && hex_value(value[i + 1]) >= 0) {
          code = code * 16 + static_cast<unsigned>(hex_value(value[++i]));
          ++digits;
        }
        append_utf8(out, code);
      } else if (next == 'n') {
        out.push_back('\n');
      } else if (next == 't') {
        out.push_back('\t');
      } else if (next == 'r') {
        out.push_back('\r');
      } else {
        out.push_back(next);
      }
      continue;
    }
    append_utf8(out, static_cast<unsigned char>(c));
  }
  return out;
}

}  // namespace

std::string pcmanfm_socket_path(const system::Environment& env) {
  const std::string_view display = env.value_or_empty("DISPLAY");
  std::string host;
  int number = 0;
  if (const auto colon = display.rfind(':'); colon != std::string_view::npos) {
    host = std::string(display.substr(0, colon));
    number = std::atoi(std::string(display.substr(colon + 1)).c_str());
  }
  return runtime_folder(env) + "/pcmanfm-socket-" + host + "-" + std::to_string(number);
}

bool socket_listened_on(const std::string& path) {
  // "Num RefCount Protocol Flags Type St Inode Path": a listening socket has
  // the flag __SO_ACCEPTCON (00010000); its path is the rest of the line.
  std::ifstream table("/proc/net/unix");
  std::string line;
  std::getline(table, line);  // the heading
  constexpr unsigned long kAcceptsConnections = 0x10000;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string number, references, protocol, flags, type, state, inode;
    if (!(fields >> number >> references >> protocol >> flags >> type >> state >> inode)) continue;
    std::string rest;
    std::getline(fields, rest);
    const auto start = rest.find_first_not_of(' ');
    if (start == std::string::npos || rest.substr(start) != path) continue;
    if (std::stoul(flags, nullptr, 16) & kAcceptsConnections) return true;
  }
  return false;
}

std::vector<std::string> settings_values(std::string_view text, std::string_view key,
                                         SettingsFormat format) {
  std::vector<std::string> values;
  for (const std::string_view line : toolbox::lines_of(text)) {
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    std::string_view name = line.substr(0, equals);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (name != key) continue;
    std::string_view value = line.substr(equals + 1);
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    values.push_back(format == SettingsFormat::keyfile ? decode_keyfile(value)
                                                       : decode_qsettings(value));
  }
  return values;
}

std::vector<std::string> profile_settings_files(const system::Environment& env,
                                                std::string_view program,
                                                std::string_view file_prefix) {
  std::vector<std::string> files;
  const std::string root =
      toolbox::join_path(*toolbox::config_folder(env, env.value_or_empty("HOME")), program);
  for (const auto& profile : entries(root)) {
    for (const auto& name : entries(root + "/" + profile)) {
      if (name.starts_with(file_prefix)) files.push_back(root + "/" + profile + "/" + name);
    }
  }
  return files;
}

}  // namespace korva::desktop
