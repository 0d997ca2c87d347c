// sway: `swaymsg output * bg PATH fill`. sway keeps no readable record of the
// background; it hands the picture to a swaybg it starts with "-i PATH" for
// every output, which is what is looked for.
#include <dirent.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "desktop/families.hpp"
#include "desktop/quoting.hpp"
#include "desktop/settle.hpp"
#include "language/translate.hpp"
#include "toolbox/text_files.hpp"

namespace korva::desktop {
namespace {

// The arguments of every process of this user named `name` (from /proc).
std::vector<Argv> processes_named(std::string_view name) {
  std::vector<Argv> found;
  struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
  };
  const std::unique_ptr<DIR, DirCloser> proc(::opendir("/proc"));
  if (!proc) return found;
  while (const dirent* entry = ::readdir(proc.get())) {
    const std::string_view pid(entry->d_name);
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string_view::npos) continue;
    const std::string text = toolbox::read_text_file("/proc/" + std::string(pid) + "/cmdline");
    Argv argv;
    std::size_t start = 0;
    while (start < text.size()) {
      const auto end = text.find('\0', start);
      argv.push_back(text.substr(start, end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    if (argv.empty()) continue;
    const auto slash = argv[0].rfind('/');
    if (std::string_view(argv[0]).substr(slash == std::string::npos ? 0 : slash + 1) == name) {
      found.push_back(std::move(argv));
    }
  }
  return found;
}

// The picture of every output, as the running swaybg processes were given them.
std::vector<std::string> swaybg_pictures() {
  std::vector<std::string> pictures;
  for (const auto& argv : processes_named("swaybg")) {
    for (std::size_t i = 0; i + 1 < argv.size(); ++i) {
      if (argv[i] == "-i") pictures.push_back(argv[i + 1]);
    }
  }
  return pictures;
}

bool swaybg_shows(const std::string& picture) {
  const std::vector<std::string> shown = swaybg_pictures();
  return std::find(shown.begin(), shown.end(), picture) != shown.end();
}

}  // namespace

Named named_on_sway(ToolSteps&) { return swaybg_pictures(); }

bool set_on_sway(ToolSteps& steps, Shown& shown) {
  const std::string& picture = shown.light.path();
  const Argv set = {"swaymsg", "output", "*", "bg", sway_path_word(picture), "fill"};
  if (!steps.run(set, Effect::names_picture)) return false;
  if (settles([&] { return swaybg_shows(picture); })) return true;
  // TRANSLATORS: the command line that set the background.
  steps.fail(language::fill(
      language::tr("`%s` terminou sem erro, mas nenhum swaybg foi iniciado com a "
                   "imagem. Instale o swaybg (pacote Debian swaybg) e tente de novo."),
      {system::command_line_text(set)}));
  return false;
}

}  // namespace korva::desktop
