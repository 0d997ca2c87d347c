// sway: `swaymsg output * bg PATH fill`, or `swaymsg output NAME bg PATH fill`
// for each monitor's own. sway keeps no readable record of the background; it
// hands the pictures to a swaybg it starts with "-o NAME -i PATH" for every
// output it has a background for ("-o *" for the one of every output), which
// is what is looked for.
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

// One output's picture as a swaybg was given it: "-o NAME -i PATH".
struct OutputPicture {
  std::string output;
  std::string picture;
};

// The picture of every output, as the running swaybg processes were given them.
std::vector<OutputPicture> swaybg_pairs() {
  std::vector<OutputPicture> pairs;
  for (const auto& argv : processes_named("swaybg")) {
    std::string output;
    for (std::size_t i = 0; i + 1 < argv.size(); ++i) {
      if (argv[i] == "-o") output = argv[i + 1];
      if (argv[i] == "-i") pairs.push_back({output, argv[i + 1]});
    }
  }
  return pairs;
}

std::vector<std::string> swaybg_pictures() {
  std::vector<std::string> pictures;
  for (auto& pair : swaybg_pairs()) pictures.push_back(std::move(pair.picture));
  return pictures;
}

bool swaybg_shows(const std::string& picture) {
  const std::vector<std::string> shown = swaybg_pictures();
  return std::find(shown.begin(), shown.end(), picture) != shown.end();
}

// Whether a running swaybg shows `picture` on `output`.
bool swaybg_shows_on(const std::vector<OutputPicture>& pairs, const std::string& output,
                     const std::string& picture) {
  return std::any_of(pairs.begin(), pairs.end(), [&](const OutputPicture& pair) {
    return pair.output == output && pair.picture == picture;
  });
}

// The outputs sway has, as `swaymsg -p -t get_outputs` lists them: a line
// "Output NAME 'make model serial'" each.
std::vector<std::string> output_names(std::string_view listing) {
  std::vector<std::string> names;
  for (const std::string_view line : toolbox::lines_of(listing)) {
    constexpr std::string_view kOutput = "Output ";
    if (!line.starts_with(kOutput)) continue;
    const std::string_view rest = line.substr(kOutput.size());
    names.emplace_back(rest.substr(0, rest.find(' ')));
  }
  return names;
}

std::string listed(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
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

bool each_on_sway(ToolSteps& steps, MonitorsShown& monitors) {
  const Argv list = {"swaymsg", "-p", "-t", "get_outputs"};
  const std::optional<std::string> listing = steps.read(list);
  if (!listing) return false;
  // sway takes a background for an output it does not have (one that may be
  // plugged in later) and hands it to swaybg: an unknown name is refused
  // before anything changes.
  const std::vector<std::string> names = output_names(*listing);
  for (const MonitorShown& monitor : monitors) {
    if (std::find(names.begin(), names.end(), monitor.name) != names.end()) continue;
    // TRANSLATORS: the monitor's name (its connector, "HDMI-A-1"), the command line that
    // listed the outputs, and the outputs it listed.
    steps.fail(language::fill(language::tr("o sway não tem a saída %1$s (`%2$s` lista: %3$s)."),
                              {monitor.name, system::command_line_text(list), listed(names)}));
    return false;
  }
  for (MonitorShown& monitor : monitors) {
    const Argv set = {"swaymsg", "output", monitor.name, "bg", sway_path_word(monitor.file.path()),
                      "fill"};
    if (!steps.run(set, Effect::names_picture)) return false;
  }
  const auto missing = [&](const std::vector<OutputPicture>& pairs) {
    return std::find_if(monitors.begin(), monitors.end(), [&](MonitorShown& monitor) {
      return !swaybg_shows_on(pairs, monitor.name, monitor.file.path());
    });
  };
  if (settles([&] { return missing(swaybg_pairs()) == monitors.end(); })) return true;
  const auto unshown_at = missing(swaybg_pairs());
  if (unshown_at == monitors.end()) return true;
  MonitorShown& unshown = *unshown_at;
  const Argv set = {"swaymsg", "output", unshown.name, "bg", sway_path_word(unshown.file.path()),
                    "fill"};
  // TRANSLATORS: the command line that set the background, and the output's name.
  steps.fail(language::fill(
      language::tr("`%1$s` terminou sem erro, mas nenhum swaybg mostra a imagem na saída %2$s. "
                   "Instale o swaybg (pacote Debian swaybg) e tente de novo."),
      {system::command_line_text(set), unshown.name}));
  return false;
}

}  // namespace korva::desktop
