#include "cli/execute.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <locale>
#include <sstream>

#include "catalogue/catalogue.hpp"
#include "catalogue/share_code.hpp"
#include "language/translate.hpp"
#include "system/error_text.hpp"
#include "toolbox/file_write.hpp"
#include "toolbox/text.hpp"

namespace korva::cli {
namespace {

using language::fill;
using language::tr;
using toolbox::debug_quoted;

int fail(Services& services, std::string_view message) {
  services.err << "korva: " << message << "\n";
  return kExitFailure;
}

struct OutputPath {
  std::string folder;
  std::string name;
};

OutputPath split_output(const std::string& output) {
  const auto slash = output.rfind('/');
  if (slash == std::string::npos) return {".", output};
  return {slash == 0 ? "/" : output.substr(0, slash), output.substr(slash + 1)};
}

// Checked before painting, so a mistyped folder fails at once: the folder
// exists, is one, and takes new files; the target is not a folder.
std::optional<std::string> output_problem(const OutputPath& path, const std::string& output) {
  struct stat info {};
  if (::stat(path.folder.c_str(), &info) != 0) {
    // TRANSLATORS: a folder's path, quoted, and the system's text.
    return fill(tr("a pasta %1$s não existe (%2$s)"),
                {debug_quoted(path.folder), system::system_error_text(errno)});
  }
  if (!S_ISDIR(info.st_mode)) return fill(tr("%s não é uma pasta"), {debug_quoted(path.folder)});
  if (::access(path.folder.c_str(), W_OK | X_OK) != 0) {
    return fill(tr("sem permissão para gravar na pasta %1$s (%2$s)"),
                {debug_quoted(path.folder), system::system_error_text(errno)});
  }
  if (::stat(output.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    return fill(tr("%s é uma pasta"), {debug_quoted(output)});
  }
  return std::nullopt;
}

int run_render(const RenderCommand& command, Services& services) {
  const OutputPath path = split_output(command.output);
  if (const auto problem = output_problem(path, command.output)) {
    // TRANSLATORS: the output file, quoted, and why it cannot be written.
    return fail(services, fill(tr("não foi possível gravar %1$s: %2$s"),
                               {debug_quoted(command.output), *problem}));
  }
  const apply::Painting painting{command.picture.composition, command.size};
  auto painted = services.picture.paint(std::span(&painting, 1));
  if (!painted.ok()) return fail(services, painted.error());
  const apply::Png& png = painted.value().front();
  if (auto written = toolbox::replace_file(path.folder, path.name, png); !written.ok()) {
    return fail(services, fill(tr("não foi possível gravar %1$s: %2$s"),
                               {debug_quoted(command.output), written.error()}));
  }
  return kExitSuccess;
}

// The light and dark pictures of a pair share pattern, palette and seed; the
// light one takes the light entry's name, the dark one that name with
// catalogue::kDarkSuffix (apply::dark_file_name).
std::string light_file_name(const Picture& picture) {
  if (picture.id.empty()) return picture.file_name;
  std::string id = picture.id;
  if (!picture.composition.inverted && id.ends_with(catalogue::kDarkSuffix))
    id.resize(id.size() - catalogue::kDarkSuffix.size());
  return "korva-" + id + ".png";
}

int run_apply(const ApplyCommand& command, Services& services) {
  const bool pair = command.pair && services.picture.desktop_keeps_dark_picture();
  if (command.pair && !pair) {
    services.err << "korva: "
                 << tr("esta área de trabalho não guarda uma imagem para o estilo escuro; definida "
                       "só a variante escolhida")
                 << "\n";
  }
  apply::PlanRequest request;
  request.composition = command.picture.composition;
  request.id = command.picture.id;
  request.file_name = pair ? light_file_name(command.picture) : command.picture.file_name;
  request.spread = command.spread;
  request.monitor = command.monitor;
  request.variants = pair ? apply::Variants::light_and_dark : apply::Variants::one;
  request.size = command.size;
  auto applied = apply::paint_and_set(request, keep::AppliedBy::command, services.picture);
  if (!applied.ok()) return fail(services, applied.error());
  services.out << applied.value() << "\n";
  return kExitSuccess;
}

// The store, or the failure already said.
std::optional<keep::KeepFile> store(Services& services) {
  auto file = services.keep_file();
  if (!file.ok()) {
    fail(services, file.error());
    return std::nullopt;
  }
  return std::move(file.value());
}

// What the store holds; a notice (a damaged file set aside) is said once.
std::optional<keep::Kept> read_store(Services& services) {
  const auto file = store(services);
  if (!file) return std::nullopt;
  auto read = file->read();
  if (!read.ok()) {
    fail(services, read.error());
    return std::nullopt;
  }
  if (!read.value().notice.empty()) services.err << "korva: " << read.value().notice << "\n";
  return std::move(read.value().kept);
}

// Changes the store; the failure, or a notice, said.
bool change_store(Services& services, const std::function<toolbox::Status(keep::Kept&)>& edit) {
  const auto file = store(services);
  if (!file) return false;
  auto changed = file->change(edit);
  if (!changed.ok()) {
    fail(services, changed.error());
    return false;
  }
  if (!changed.value().notice.empty()) services.err << "korva: " << changed.value().notice << "\n";
  return true;
}

int run_daily(const DailyCommand& command, Services& services) {
  if (command.from_favourites) {
    const bool on = *command.from_favourites;
    if (!change_store(services, [on](keep::Kept& kept) {
          kept.daily_from_favourites = on;
          return toolbox::success();
        }))
      return kExitFailure;
    if (!command.apply && !command.print) return kExitSuccess;
  }
  const daily::Date date = command.date ? *command.date : services.today();
  if (!command.apply) {
    const keep::Kept kept = services.picture.kept ? services.picture.kept() : keep::Kept{};
    const daily::PictureOfTheDay today =
        daily::picture_of_the_day(date, kept, services.desktop_style);
    services.out << daily_line(today.composition) << "\n";
    return kExitSuccess;
  }
  auto applied = daily::apply_picture_of_the_day(date, services.picture, services.desktop_style);
  if (!applied.ok()) return fail(services, applied.error());
  services.out << applied.value() << "\n";
  return kExitSuccess;
}

int run_favourites(const FavouritesCommand& command, Services& services) {
  using Action = FavouritesCommand::Action;
  if (command.action == Action::list) {
    const auto kept = read_store(services);
    if (!kept) return kExitFailure;
    for (const keep::Favourite& favourite : kept->favourites)
      services.out << favourite_line(favourite) << "\n";
    return kExitSuccess;
  }
  const Picture& picture = command.picture;
  bool was = false;
  const bool changed = change_store(services, [&](keep::Kept& kept) {
    was = keep::find_favourite(kept, picture.composition) != nullptr;
    if (command.action == Action::remove) {
      keep::remove_favourite(kept, picture.composition);
      return toolbox::success();
    }
    return keep::add_favourite(
        kept, keep::Favourite{picture.composition, picture.id, services.now ? services.now() : ""});
  });
  if (!changed) return kExitFailure;
  if (command.action == Action::remove && !was) {
    // TRANSLATORS: %s is the code of a composition.
    services.err << "korva: "
                 << fill(tr("%s não estava entre os favoritos"),
                         {catalogue::share_code(picture.composition)})
                 << "\n";
  }
  return kExitSuccess;
}

int run_history(Services& services) {
  const auto kept = read_store(services);
  if (!kept) return kExitFailure;
  for (const keep::Applied& applied : kept->history) services.out << history_line(applied) << "\n";
  return kExitSuccess;
}

int run_monitors(Services& services) {
  const screens::Monitors monitors =
      services.picture.monitors ? services.picture.monitors() : screens::Monitors{};
  if (monitors.empty()) return fail(services, tr("nenhuma tela foi encontrada"));
  const keep::Kept kept = services.picture.kept ? services.picture.kept() : keep::Kept{};
  for (const screens::Monitor& monitor : monitors)
    services.out << monitor_line(monitor, keep::shown_on(kept, monitor.name)) << "\n";
  return kExitSuccess;
}

}  // namespace

std::string list_line(const catalogue::Wallpaper& entry) {
  const catalogue::Composition& c = entry.composition;
  return entry.id + "\t" + catalogue::shown_name(entry) + "\t" +
         std::string(catalogue::shown_pattern_label(c.pattern)) + "\t" +
         std::string(catalogue::palette_name(c.palette)) + "\t" +
         std::string(catalogue::shown_mode_label(c.inverted)) + "\t" + catalogue::share_code(c);
}

std::string daily_line(const catalogue::Composition& c) {
  return std::string(catalogue::shown_pattern_label(c.pattern)) + "\t" +
         std::string(catalogue::palette_name(c.palette)) + "\t" + std::to_string(c.seed) + "\t" +
         std::string(catalogue::shown_mode_label(c.inverted)) + "\t" + catalogue::share_code(c);
}

std::string favourite_line(const keep::Favourite& favourite) {
  const catalogue::Composition& c = favourite.composition;
  return catalogue::share_code(c) + "\t" + (favourite.id.empty() ? "-" : favourite.id) + "\t" +
         std::string(catalogue::shown_pattern_label(c.pattern)) + "\t" +
         std::string(catalogue::palette_name(c.palette)) + "\t" +
         std::string(catalogue::shown_mode_label(c.inverted)) + "\t" + std::to_string(c.seed);
}

std::string history_line(const keep::Applied& applied) {
  const catalogue::Composition& c = applied.composition;
  std::string how(keep::spread_name(applied.spread));
  if (applied.spread == screens::Spread::monitor) how += " " + applied.monitor;
  const char* by = applied.by == keep::AppliedBy::daily     ? "daily"
                   : applied.by == keep::AppliedBy::command ? "command"
                                                            : "window";
  return applied.when + "\t" + catalogue::share_code(c) + "\t" +
         (applied.id.empty() ? "-" : applied.id) + "\t" +
         std::string(catalogue::shown_pattern_label(c.pattern)) + "\t" +
         std::string(catalogue::palette_name(c.palette)) + "\t" +
         std::string(catalogue::shown_mode_label(c.inverted)) + "\t" + how + "\t" + by;
}

std::string monitor_line(const screens::Monitor& m, const keep::MonitorShows* shows) {
  std::ostringstream scale;
  scale.imbue(std::locale::classic());
  scale << m.scale;
  std::string shown = "-";
  if (shows != nullptr) {
    shown = catalogue::share_code(shows->composition);
    if (!shows->id.empty()) shown += " " + shows->id;
  }
  return m.name + "\t" + size_text(m.device) + "\t" + scale.str() + "\t" +
         std::to_string(m.layout.x) + "," + std::to_string(m.layout.y) + "\t" +
         (m.primary ? "primary" : "-") + "\t" +
         std::to_string(screens::rotation_degrees(m.rotation)) + "\t" + shown;
}

int execute(const Command& command, Services& services) {
  if (const auto* text = std::get_if<ShowText>(&command)) {
    services.out << text->text;
    return kExitSuccess;
  }
  if (std::holds_alternative<ListCommand>(command)) {
    for (const catalogue::Wallpaper& entry : catalogue::wallpapers())
      services.out << list_line(entry) << "\n";
    return kExitSuccess;
  }
  if (const auto* render = std::get_if<RenderCommand>(&command))
    return run_render(*render, services);
  if (const auto* apply = std::get_if<ApplyCommand>(&command)) return run_apply(*apply, services);
  if (const auto* daily_command = std::get_if<DailyCommand>(&command))
    return run_daily(*daily_command, services);
  if (const auto* favourites = std::get_if<FavouritesCommand>(&command))
    return run_favourites(*favourites, services);
  if (std::holds_alternative<HistoryCommand>(command)) return run_history(services);
  if (std::holds_alternative<MonitorsCommand>(command)) return run_monitors(services);
  return kExitUsage;  // StartApplication is the caller's
}

}  // namespace korva::cli
