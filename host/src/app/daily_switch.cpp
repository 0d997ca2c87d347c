#include "app/daily_switch.hpp"

#include <unistd.h>

#include <utility>

#include "app/services.hpp"
#include "daily/apply_today.hpp"
#include "daily/rule.hpp"
#include "daily/schedule.hpp"
#include "desktop/style.hpp"
#include "language/translate.hpp"
#include "offscreen/gtk/renderer.hpp"
#include "system/environment.hpp"

namespace korva::app {
namespace {

std::optional<std::string> change_daily(bool on, screens::Monitors monitors) {
  const system::Environment env = system::Environment::of_process();
  if (!on) {
    const toolbox::Status disabled = daily::disable_schedule(env);
    if (!disabled.ok()) return disabled.error();
    return std::nullopt;
  }
  const auto executable = own_executable();
  if (!executable)
    return std::string(language::tr("Não foi possível saber o caminho do executável do Korva."));
  const auto enabled = daily::enable_schedule(*executable, env);
  if (!enabled.ok()) return enabled.error();

  const apply::PictureServices services = picture_services(
      [](std::span<const offscreen::RenderJob> jobs) {
        return offscreen::gtk::render_in_application(jobs);
      },
      [monitors] { return monitors; });
  const auto applied = daily::apply_picture_of_the_day(
      daily::local_today(), services, [&env] { return desktop::read_desktop_style(env); });
  if (!applied.ok()) {
    // TRANSLATORS: why today's picture could not be set.
    return language::fill(
        language::tr(
            "O papel de parede diário está ligado, mas o de hoje não pôde ser definido agora: %s"),
        {applied.error()});
  }
  return std::nullopt;
}

}  // namespace

shell::MenuItem daily_menu_item() {
  shell::MenuItem item;
  item.action = shell::MenuAction::daily_wallpaper;
  item.label = language::tr("Novo papel de parede todos os dias");
  item.kind = shell::MenuItemKind::check;
  return item;
}

shell::MenuSwitch daily_switch(CommandRunner& runner, const shell::Monitors& monitors) {
  return shell::MenuSwitch{
      .read =
          [] {
            return daily::installed_schedule(system::Environment::of_process()) !=
                   daily::Schedule::off;
          },
      .change =
          [&runner, &monitors](bool on, std::function<void(std::optional<std::string>)> done) {
            // The monitors are asked here, on the window's thread.
            runner.post(Lane::desktop,
                        [on, listed = monitors.monitors(), done = std::move(done)] {
                          done(change_daily(on, listed));
                        });
          },
  };
}

std::optional<std::string> own_executable() {
  std::string path(4096, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return std::nullopt;
  path.resize(static_cast<std::size_t>(length));
  if (path.ends_with(" (deleted)") || !path.starts_with('/')) return std::nullopt;
  return path;
}

}  // namespace korva::app
