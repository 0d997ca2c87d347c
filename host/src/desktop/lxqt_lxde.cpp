// LXQt and LXDE, whose desktops pcmanfm-qt and pcmanfm draw: their tool
// hands the picture to the running desktop instance, which stores it in its
// profile (pcmanfm.hpp), where it is read back.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "desktop/families.hpp"
#include "desktop/pcmanfm.hpp"
#include "desktop/settle.hpp"
#include "language/translate.hpp"
#include "toolbox/text_files.hpp"

namespace korva::desktop {
namespace {

// How one pcmanfm desktop takes a picture and where it keeps it.
struct PcmanfmDesktop {
  std::string_view tool;         // the program that hands the picture over
  std::string_view mode;         // its --wallpaper-mode
  std::string_view file_prefix;  // its profiles' settings files
  std::string_view key;          // the picture's key in them
  SettingsFormat format;
};

// A fresh pcmanfm-qt profile has the wallpaper mode "none": without a mode
// the picture is stored and never shown. "stretch" and "fit" show it on a
// fresh profile, "zoom" does not; "fit" leaves bars where the picture's shape
// differs from the screen's, and Korva paints for the screen.
constexpr PcmanfmDesktop kLxqt{"pcmanfm-qt", "stretch", "settings.conf", "Wallpaper",
                               SettingsFormat::qsettings};
constexpr PcmanfmDesktop kLxde{"pcmanfm", "crop", "desktop-items-", "wallpaper",
                               SettingsFormat::keyfile};

// Every picture the profiles of `desktop` store.
std::vector<std::string> stored_pictures(const ToolSteps& steps, const PcmanfmDesktop& desktop) {
  std::vector<std::string> pictures;
  for (const auto& file : profile_settings_files(steps.env(), desktop.tool, desktop.file_prefix)) {
    for (auto& value : settings_values(toolbox::read_text_file(file), desktop.key, desktop.format))
      pictures.push_back(std::move(value));
  }
  return pictures;
}

// Whether some profile of `desktop` stores `picture`.
bool stored_in_profile(const ToolSteps& steps, const PcmanfmDesktop& desktop,
                       const std::string& picture) {
  const std::vector<std::string> stored = stored_pictures(steps, desktop);
  return std::find(stored.begin(), stored.end(), picture) != stored.end();
}

// Hands the picture to the running desktop instance and waits until it has
// stored it. Without an instance pcmanfm-qt exits 0 and stores nothing.
bool hand_over(ToolSteps& steps, const PcmanfmDesktop& desktop, const std::string& picture) {
  const Argv set = {std::string(desktop.tool), "--set-wallpaper", picture,
                    "--wallpaper-mode=" + std::string(desktop.mode)};
  if (!steps.run(set, Effect::names_picture)) return false;
  if (settles([&] { return stored_in_profile(steps, desktop, picture); })) return true;
  steps.fail_unconfirmed(set, {}, "");
  return false;
}

}  // namespace

Named named_on_lxqt(ToolSteps& steps) { return stored_pictures(steps, kLxqt); }

Named named_on_lxde(ToolSteps& steps) { return stored_pictures(steps, kLxde); }

bool set_on_lxqt(ToolSteps& steps, Shown& shown) {
  return hand_over(steps, kLxqt, shown.light.path());
}

bool lxqt_shows_picture_on_each_screen(const system::Environment& env) {
  for (const auto& file : profile_settings_files(env, kLxqt.tool, kLxqt.file_prefix)) {
    for (const auto& value : settings_values(toolbox::read_text_file(file), "PerScreenWallpaper",
                                             SettingsFormat::qsettings)) {
      if (value == "true") return true;
    }
  }
  return false;
}

// pcmanfm-qt stretches its picture over the bounding box of every screen,
// unless PerScreenWallpaper has it stretch the picture over each screen in
// turn; nothing else it can be told from outside (Debian 12's 1.2) changes
// that.
bool span_on_lxqt(ToolSteps& steps, Shown& shown) {
  if (lxqt_shows_picture_on_each_screen(steps.env())) {
    steps.fail(language::tr(
        "o pcmanfm-qt mostra a imagem inteira em cada tela (nas preferências da área de trabalho "
        "está marcada a opção \"Individual wallpaper for each monitor\", PerScreenWallpaper no "
        "settings.conf do perfil), e uma imagem estendida por todas as telas não pode ser "
        "mostrada assim. Desmarque-a e tente de novo."));
    return false;
  }
  return hand_over(steps, kLxqt, shown.light.path());
}

bool set_on_lxde(ToolSteps& steps, Shown& shown) {
  // With no desktop instance to hand the picture to, `pcmanfm
  // --set-wallpaper` becomes that instance itself and never exits.
  const std::string socket = pcmanfm_socket_path(steps.env());
  if (!socket_listened_on(socket)) {
    // TRANSLATORS: the socket the desktop would listen on, and what to do.
    steps.fail(
        language::fill(language::tr("nenhuma área de trabalho do pcmanfm está em execução neste "
                                    "display (ela atenderia em %1$s). %2$s"),
                       {socket, failure_advice(Desktop::lxde)}));
    return false;
  }
  return hand_over(steps, kLxde, shown.light.path());
}

}  // namespace korva::desktop
