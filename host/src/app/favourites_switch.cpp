#include "app/favourites_switch.hpp"

#include <utility>

#include "keep/keep_file.hpp"
#include "keep/kept.hpp"
#include "language/translate.hpp"
#include "system/environment.hpp"

namespace korva::app {
namespace {

// The state as the file holds it, read without the lock: the file is only
// ever replaced whole. A file that is missing, unreadable or damaged reads
// as off; a damaged one is left for the pages' `kept` to set aside and tell.
bool from_favourites() {
  const auto file = keep::users_keep_file(system::Environment::of_process());
  if (!file.ok()) return false;
  const auto kept = file.value().peek();
  return kept.ok() && kept.value().daily_from_favourites;
}

std::optional<std::string> change(bool on) {
  const auto file = keep::users_keep_file(system::Environment::of_process());
  if (!file.ok()) return file.error();
  const auto written = file.value().change([on](keep::Kept& kept) {
    kept.daily_from_favourites = on;
    return toolbox::success();
  });
  if (!written.ok()) return written.error();
  return std::nullopt;
}

}  // namespace

shell::MenuItem favourites_menu_item() {
  shell::MenuItem item;
  item.action = shell::MenuAction::daily_from_favourites;
  item.label = language::tr("Papel de parede do dia entre os favoritos");
  item.kind = shell::MenuItemKind::check;
  return item;
}

shell::MenuSwitch favourites_switch(CommandRunner& runner) {
  return shell::MenuSwitch{
      .read = from_favourites,
      .change =
          [&runner](bool on, std::function<void(std::optional<std::string>)> done) {
            runner.post(Lane::files, [on, done = std::move(done)] { done(change(on)); });
          },
  };
}

}  // namespace korva::app
