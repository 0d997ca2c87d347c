#include "cli/execute.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "commands/file_write.hpp"
#include "commands/text.hpp"
#include "system/error_text.hpp"

namespace korva::cli {
namespace {

using commands::debug_quoted;
using commands::Failure;
using commands::Result;

constexpr Size kDefaultSize{3840, 2160};
constexpr std::string_view kDailyFileName = "korva-daily.png";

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
    return "a pasta " + debug_quoted(path.folder) + " não existe (" +
           system::system_error_text(errno) + ")";
  }
  if (!S_ISDIR(info.st_mode)) return debug_quoted(path.folder) + " não é uma pasta";
  if (::access(path.folder.c_str(), W_OK | X_OK) != 0) {
    return "sem permissão para gravar na pasta " + debug_quoted(path.folder) + " (" +
           system::system_error_text(errno) + ")";
  }
  if (::stat(output.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    return debug_quoted(output) + " é uma pasta";
  }
  return std::nullopt;
}

int run_render(const RenderCommand& command, Services& services) {
  const OutputPath path = split_output(command.output);
  if (const auto problem = output_problem(path, command.output)) {
    return fail(services,
                "não foi possível gravar " + debug_quoted(command.output) + ": " + *problem);
  }
  const RenderJob job{command.picture.composition, command.size};
  auto rendered = services.render(std::span(&job, 1));
  if (!rendered.ok()) return fail(services, rendered.error());
  const Png& png = rendered.value().front();
  if (auto written = commands::replace_file(path.folder, path.name, png); !written.ok()) {
    return fail(services,
                "não foi possível gravar " + debug_quoted(command.output) + ": " + written.error());
  }
  return kExitSuccess;
}

// The light and dark pictures of a pair share pattern, palette and seed; the
// light one takes the light entry's name, the dark one that name with "-d".
std::string light_file_name(const Picture& picture) {
  if (picture.id.empty()) return picture.file_name;
  std::string id = picture.id;
  if (!picture.composition.inverted && id.ends_with("-d")) id.resize(id.size() - 2);
  return "korva-" + id + ".png";
}

Result<std::string> paint_and_set(const catalogue::Composition& composition,
                                  const std::string& file_name, bool pair, Size size,
                                  Services& services) {
  if (!pair) {
    const RenderJob job{composition, size};
    auto rendered = services.render(std::span(&job, 1));
    if (!rendered.ok()) return std::move(rendered.failure());
    return services.set_picture(PictureFile{std::move(rendered.value().front()), file_name},
                                nullptr);
  }
  catalogue::Composition light = composition;
  light.inverted = true;
  catalogue::Composition dark = composition;
  dark.inverted = false;
  const RenderJob jobs[] = {{light, size}, {dark, size}};
  auto rendered = services.render(jobs);
  if (!rendered.ok()) return std::move(rendered.failure());
  const PictureFile dark_file{std::move(rendered.value()[1]), dark_file_name(file_name)};
  return services.set_picture(PictureFile{std::move(rendered.value()[0]), file_name}, &dark_file);
}

// A screen of more pixels than 7680 x 4320 gets its shape at that many, as
// the pages paint for it.
Size painted_for(Size screen) {
  constexpr double kMaxPixels = static_cast<double>(kMaxWidth) * kMaxHeight;
  const double pixels = static_cast<double>(screen.width) * screen.height;
  if (pixels <= kMaxPixels) return screen;
  const double scale = std::sqrt(kMaxPixels / pixels);
  return Size{std::max(1, static_cast<int>(screen.width * scale)),
              std::max(1, static_cast<int>(screen.height * scale))};
}

Size apply_size(const std::optional<Size>& given, Services& services) {
  if (given) return *given;
  if (services.screen_size) {
    if (const auto screen = services.screen_size();
        screen && screen->width > 0 && screen->height > 0)
      return painted_for(*screen);
  }
  return kDefaultSize;
}

int run_apply(const ApplyCommand& command, Services& services) {
  const bool pair = command.pair && services.desktop_keeps_dark_picture();
  if (command.pair && !pair) {
    services.err << "korva: esta área de trabalho não guarda uma imagem para o estilo escuro; "
                    "definida só a variante escolhida\n";
  }
  const Size size = apply_size(command.size, services);
  auto applied = pair ? paint_and_set(command.picture.composition, light_file_name(command.picture),
                                      true, size, services)
                      : paint_and_set(command.picture.composition, command.picture.file_name, false,
                                      size, services);
  if (!applied.ok()) return fail(services, applied.error());
  services.out << applied.value() << "\n";
  return kExitSuccess;
}

bool light_style(Services& services) {
  return services.desktop_style && services.desktop_style() == daily::Style::light;
}

int run_daily(const DailyCommand& command, Services& services) {
  const daily::Date date = command.date ? *command.date : services.today();
  if (!command.apply) {
    services.out << daily_line(daily::composition_of_the_day(date, light_style(services))) << "\n";
    return kExitSuccess;
  }
  auto applied = apply_daily(date, services);
  if (!applied.ok()) return fail(services, applied.error());
  services.out << applied.value() << "\n";
  return kExitSuccess;
}

}  // namespace

Result<std::string> apply_daily(daily::Date date, Services& services) {
  const bool pair = services.desktop_keeps_dark_picture();
  const bool inverted = !pair && light_style(services);
  return paint_and_set(daily::composition_of_the_day(date, inverted), std::string(kDailyFileName),
                       pair, apply_size(std::nullopt, services), services);
}

std::string list_line(const catalogue::Wallpaper& entry) {
  const catalogue::Composition& c = entry.composition;
  return entry.id + "\t" + entry.name + "\t" + std::string(catalogue::pattern_labels()[c.pattern]) +
         "\t" + std::string(catalogue::palette_names()[c.palette]) + "\t" +
         std::string(catalogue::mode_label(c.inverted));
}

std::string daily_line(const catalogue::Composition& c) {
  return std::string(catalogue::pattern_labels()[c.pattern]) + "\t" +
         std::string(catalogue::palette_names()[c.palette]) + "\t" + std::to_string(c.seed) + "\t" +
         std::string(catalogue::mode_label(c.inverted));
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
