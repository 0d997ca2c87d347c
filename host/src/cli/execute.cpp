#include "cli/execute.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "catalogue/catalogue.hpp"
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
  const toolbox::PixelSize size = apply::picture_size(command.size, services.picture);
  auto applied = apply::paint_and_set(
      command.picture.composition,
      pair ? light_file_name(command.picture) : command.picture.file_name,
      pair ? apply::Variants::light_and_dark : apply::Variants::one, size, services.picture);
  if (!applied.ok()) return fail(services, applied.error());
  services.out << applied.value() << "\n";
  return kExitSuccess;
}

int run_daily(const DailyCommand& command, Services& services) {
  const daily::Date date = command.date ? *command.date : services.today();
  if (!command.apply) {
    const bool light = daily::light_for(services.desktop_style);
    services.out << daily_line(daily::composition_of_the_day(date, light)) << "\n";
    return kExitSuccess;
  }
  auto applied = daily::apply_picture_of_the_day(date, services.picture, services.desktop_style);
  if (!applied.ok()) return fail(services, applied.error());
  services.out << applied.value() << "\n";
  return kExitSuccess;
}

}  // namespace

std::string list_line(const catalogue::Wallpaper& entry) {
  const catalogue::Composition& c = entry.composition;
  return entry.id + "\t" + catalogue::shown_name(entry) + "\t" +
         std::string(catalogue::shown_pattern_label(c.pattern)) + "\t" +
         std::string(catalogue::palette_name(c.palette)) + "\t" +
         std::string(catalogue::shown_mode_label(c.inverted));
}

std::string daily_line(const catalogue::Composition& c) {
  return std::string(catalogue::shown_pattern_label(c.pattern)) + "\t" +
         std::string(catalogue::palette_name(c.palette)) + "\t" + std::to_string(c.seed) + "\t" +
         std::string(catalogue::shown_mode_label(c.inverted));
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
  return kExitUsage;  // StartApplication is the caller's
}

}  // namespace korva::cli
