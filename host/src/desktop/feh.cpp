// Any other X11 session: feh paints the root window before it exits; there is
// nothing to read back. It also writes ~/.fehbg, a shell script that paints
// the same picture again (run at login by whoever wants it), and that script
// is what names a picture file once the root window is painted. Given
// several files, feh paints one on each Xinerama head in turn; with
// --no-xinerama, one over the whole root window.
#include <string>
#include <vector>

#include "desktop/families.hpp"
#include "toolbox/folders.hpp"
#include "toolbox/text_files.hpp"

namespace korva::desktop {

bool set_with_feh(ToolSteps& steps, Shown& shown) {
  return steps.run({"feh", "--bg-fill", shown.light.path()}, Effect::names_picture);
}

bool each_with_feh(ToolSteps& steps, MonitorsShown& monitors) {
  Argv feh = {"feh", "--bg-fill"};
  for (MonitorShown& monitor : monitors) feh.push_back(monitor.file.path());
  return steps.run(feh, Effect::names_picture);
}

bool span_with_feh(ToolSteps& steps, Shown& shown) {
  return steps.run({"feh", "--bg-fill", "--no-xinerama", shown.light.path()},
                   Effect::names_picture);
}

std::vector<std::string> fehbg_paths(std::string_view script) {
  // The words of a POSIX shell text, with its quoting undone: feh writes
  // each file as '…' with each quote in it as '\''.
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  auto end_word = [&] {
    if (in_word && word.starts_with('/')) words.push_back(word);
    word.clear();
    in_word = false;
  };
  for (std::size_t i = 0; i < script.size(); ++i) {
    const char c = script[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == ';' || c == '&' || c == '|') {
      end_word();
    } else if (c == '#' && !in_word) {
      while (i < script.size() && script[i] != '\n') ++i;
    } else if (c == '\'') {
      in_word = true;
      const auto close = script.find('\'', i + 1);
      const auto end = close == std::string_view::npos ? script.size() : close;
      word.append(script.substr(i + 1, end - i - 1));
      i = end;
    } else if (c == '"') {
      in_word = true;
      for (++i; i < script.size() && script[i] != '"'; ++i) {
        if (script[i] == '\\' && i + 1 < script.size() &&
            std::string_view("$`\"\\\n").find(script[i + 1]) != std::string_view::npos) {
          ++i;
          if (script[i] == '\n') continue;
        }
        word.push_back(script[i]);
      }
    } else if (c == '\\' && i + 1 < script.size()) {
      ++i;
      if (script[i] == '\n') continue;
      in_word = true;
      word.push_back(script[i]);
    } else {
      in_word = true;
      word.push_back(c);
    }
  }
  end_word();
  return words;
}

Named named_by_feh(ToolSteps& steps) {
  const auto home = steps.env().get("HOME");
  const std::optional<std::string> folder =
      home && !home->empty() ? std::optional<std::string>(*home) : toolbox::home_folder();
  if (!folder) return std::nullopt;
  return fehbg_paths(toolbox::read_text_file(toolbox::join_path(*folder, ".fehbg")));
}

}  // namespace korva::desktop
