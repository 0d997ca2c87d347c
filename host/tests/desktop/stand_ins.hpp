// Stand-in programs for the desktops' tools: small shell scripts in a folder
// that becomes the whole PATH of the environment handed to the code under
// test. Each call records its name and arguments (NUL-separated, so any byte
// but NUL survives) in a file of its own, then prints and exits as told.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/temp_folder.hpp"
#include "system/environment.hpp"

namespace korva::desktop::testing {

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void write_file(const std::string& path, const std::string& content, int mode = 0644) {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out) throw std::runtime_error("cannot write " + path);
  }
  ::chmod(path.c_str(), static_cast<mode_t>(mode));
}

// Replaces a file the way the commands write one: a new file renamed over it.
inline void replace_file(const std::string& path, const std::string& content) {
  write_file(path + ".new", content);
  std::filesystem::rename(path + ".new", path);
}

// Text in single quotes for a shell script.
inline std::string shell_quote(const std::string& text) {
  std::string out = "'";
  for (const char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out.push_back(c);
    }
  }
  return out + "'";
}

inline std::vector<std::string> folder_entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

using korva::testing::TempFolder;

class StandIns {
 public:
  StandIns() {
    std::filesystem::create_directory(bin());
    std::filesystem::create_directory(log());
  }

  // A stand-in `name` that prints `output` and exits with `exit_code`;
  // `extra` is shell code run after recording (it may exit itself).
  void add(const std::string& name, int exit_code = 0, const std::string& output = "",
           const std::string& extra = "") {
    std::string script =
        "#!/bin/sh\n"
        "PATH=/usr/bin:/bin\n"
        "n=$(ls \"$KORVA_STAND_IN_LOG\" | wc -l)\n"
        "printf '%s\\0' " + shell_quote(name) + " \"$@\" > \"$KORVA_STAND_IN_LOG/$n\"\n" +
        extra + "\n" +
        "printf '%s' " + shell_quote(output) + "\n" +
        "exit " + std::to_string(exit_code) + "\n";
    write_file(bin() + "/" + name, script, 0755);
  }

  // Every recorded call in order: the program's name, then its arguments.
  [[nodiscard]] std::vector<std::vector<std::string>> calls() const {
    std::vector<std::vector<std::string>> out;
    for (std::size_t i = 0;; ++i) {
      const std::string path = log() + "/" + std::to_string(i);
      if (::access(path.c_str(), F_OK) != 0) break;
      const std::string text = read_file(path);
      std::vector<std::string> call;
      std::size_t start = 0;
      while (start < text.size()) {
        const auto end = text.find('\0', start);
        call.push_back(text.substr(start, end - start));
        start = end + 1;
      }
      out.push_back(call);
    }
    return out;
  }

  // An environment whose PATH holds only the stand-ins.
  [[nodiscard]] system::Environment environment(
      std::initializer_list<std::pair<const std::string, std::string>> variables) const {
    system::Environment env(variables);
    env.set("PATH", bin());
    env.set("KORVA_STAND_IN_LOG", log());
    return env;
  }

  [[nodiscard]] std::string bin() const { return root_.path() + "/bin"; }
  [[nodiscard]] std::string log() const { return root_.path() + "/log"; }

 private:
  TempFolder root_;
};

}  // namespace korva::desktop::testing
