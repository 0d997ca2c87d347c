// XFCE, KDE Plasma, sway, LXQt, LXDE and plain X11: each desktop's own tool,
// and where the desktop keeps its setting somewhere readable, a read-back.
#include "desktop/methods.hpp"

#include <dirent.h>
#include <glib.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>

#include "desktop/pcmanfm.hpp"
#include "desktop/quoting.hpp"
#include "system/program.hpp"

namespace korva::desktop {
namespace {

using Argv = std::vector<std::string>;

// How long a desktop may take to store or show what its tool handed it
// (pcmanfm writes its settings file, sway starts swaybg): measured well under
// a second here.
constexpr std::chrono::milliseconds kSettleTime{3'000};

// Retries `check` until it holds or kSettleTime has gone by.
bool settles(const std::function<bool()>& check) {
  const auto deadline = std::chrono::steady_clock::now() + kSettleTime;
  while (true) {
    if (check()) return true;
    if (std::chrono::steady_clock::now() >= deadline || system::programs_ending()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> lines(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    out.push_back(std::move(line));
    start = end + 1;
  }
  return out;
}

bool apply_xfce(Method& method, const std::string& shown) {
  const Argv list = {"xfconf-query", "-c", "xfce4-desktop", "-p", "/backdrop", "-l"};
  std::string listing;
  if (!method.run(list, false, &listing)) return false;
  // One property per monitor and workspace, such as
  // /backdrop/screen0/monitorHDMI-1/workspace0/last-image; older releases
  // name it image-path.
  std::vector<std::string> properties;
  for (const auto& line : lines(listing)) {
    const auto slash = line.rfind('/');
    if (line.starts_with("/backdrop/") && slash != std::string::npos) {
      const std::string_view leaf = std::string_view(line).substr(slash + 1);
      if (leaf == "last-image" || leaf == "image-path") properties.push_back(line);
    }
  }
  if (properties.empty()) {
    method.fail("`" + system::command_line_text(list) +
                "` não listou nenhuma propriedade last-image ou image-path. Abra uma vez as "
                "configurações da área de trabalho do XFCE, para que sejam criadas, e tente de "
                "novo.");
    return false;
  }
  for (const auto& property : properties) {
    const Argv set = {"xfconf-query", "-c", "xfce4-desktop", "-p", property, "-s", shown};
    if (!method.run(set, true)) return false;
    // A property that is not kept cannot be read at all (exit code 1).
    const Argv get = {"xfconf-query", "-c", "xfce4-desktop", "-p", property};
    const system::ProgramResult read =
        system::run_program(get, method.env(), system::Output::capture);
    std::string stored = read.succeeded() ? read.output : "";
    if (!stored.empty() && stored.back() == '\n') stored.pop_back();
    if (stored != shown) {
      method.fail_unconfirmed(set, get, stored);
      return false;
    }
  }
  return true;
}

// Plasma's own scripting over the session bus (what plasma-apply-
// wallpaperimage does too, but that tool refuses a path with a single quote
// in it): every desktop gets the image wallpaper with the picture's file
// URI, which percent-encodes every quote and backslash, so the path cannot
// change what the script does. Then the same scripting reads each desktop's
// picture back, one line each.
std::string plasma_set_script(const std::string& uri) {
  return "var all = desktops(); for (var i = 0; i < all.length; i++) { "
         "all[i].wallpaperPlugin = 'org.kde.image'; "
         "all[i].currentConfigGroup = ['Wallpaper', 'org.kde.image', 'General']; "
         "all[i].writeConfig('Image', '" +
         uri + "'); }";
}
constexpr std::string_view kPlasmaReadScript =
    "var all = desktops(); for (var i = 0; i < all.length; i++) { "
    "all[i].currentConfigGroup = ['Wallpaper', 'org.kde.image', 'General']; "
    "print(all[i].readConfig('Image')); }";

Argv plasma_script(std::string_view script) {
  return {"gdbus",
          "call",
          "--session",
          "--dest",
          "org.kde.plasmashell",
          "--object-path",
          "/PlasmaShell",
          "--method",
          "org.kde.PlasmaShell.evaluateScript",
          gvariant_string(script)};
}

// "file:///a%20b" and "file:///a b" (as Qt writes it) both name "/a b".
std::string local_path(std::string_view uri) {
  if (!uri.starts_with("file://")) return std::string(uri);
  uri.remove_prefix(7);
  std::string path;
  for (std::size_t i = 0; i < uri.size(); ++i) {
    const int high = i + 2 < uri.size() ? g_ascii_xdigit_value(uri[i + 1]) : -1;
    const int low = i + 2 < uri.size() ? g_ascii_xdigit_value(uri[i + 2]) : -1;
    if (uri[i] == '%' && high >= 0 && low >= 0) {
      path.push_back(static_cast<char>(high * 16 + low));
      i += 2;
    } else {
      path.push_back(uri[i]);
    }
  }
  return path;
}

bool apply_kde(Method& method, const std::string& shown) {
  const Argv set = plasma_script(plasma_set_script(file_uri(shown)));
  if (!method.run(set, true)) return false;
  std::string printed;
  if (!method.run(plasma_script(kPlasmaReadScript), false, &printed)) return false;
  GVariant* reply =
      g_variant_parse(G_VARIANT_TYPE("(s)"), printed.c_str(), nullptr, nullptr, nullptr);
  std::string images;
  if (reply != nullptr) {
    const gchar* text = nullptr;
    g_variant_get(reply, "(&s)", &text);
    images = text;
    g_variant_unref(reply);
  }
  const std::vector<std::string> each = lines(images);
  bool all_shown = !each.empty();
  for (const auto& image : each) all_shown = all_shown && local_path(image) == shown;
  if (all_shown) return true;
  method.fail("o plasmashell aceitou a imagem, mas os desktops do Plasma mostram \"" + images +
              "\" (lido com org.kde.PlasmaShell.evaluateScript). " +
              std::string(failure_advice(Desktop::kde)));
  return false;
}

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
    const std::string text = read_text("/proc/" + std::string(pid) + "/cmdline");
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

// sway keeps no readable record of the background; it hands the picture to
// swaybg, which it starts with "-i PATH" for every output.
bool swaybg_shows(const std::string& shown) {
  for (const auto& argv : processes_named("swaybg")) {
    for (std::size_t i = 0; i + 1 < argv.size(); ++i) {
      if (argv[i] == "-i" && argv[i + 1] == shown) return true;
    }
  }
  return false;
}

bool apply_sway(Method& method, const std::string& shown) {
  const Argv set = {"swaymsg", "output", "*", "bg", sway_path_word(shown), "fill"};
  if (!method.run(set, true)) return false;
  if (settles([&] { return swaybg_shows(shown); })) return true;
  method.fail("`" + system::command_line_text(set) +
              "` terminou sem erro, mas nenhum swaybg foi iniciado com a imagem. Instale o swaybg "
              "(pacote Debian swaybg) e tente de novo.");
  return false;
}

// Whether some profile of a pcmanfm desktop stores `shown` under `key`.
bool stored_in_profile(const Method& method, std::string_view program, std::string_view prefix,
                       std::string_view key, SettingsFormat format, const std::string& shown) {
  for (const auto& file : profile_settings_files(method.env(), program, prefix)) {
    for (const auto& value : settings_values(read_text(file), key, format)) {
      if (value == shown) return true;
    }
  }
  return false;
}

// A fresh pcmanfm-qt profile has the wallpaper mode "none": without a mode
// the picture is stored and never shown. "stretch" and "fit" show it on a
// fresh profile, "zoom" does not; "fit" leaves bars where the picture's shape
// differs from the screen's, and Korva paints for the screen.
bool apply_lxqt(Method& method, const std::string& shown) {
  const Argv set = {"pcmanfm-qt", "--set-wallpaper", shown, "--wallpaper-mode=stretch"};
  if (!method.run(set, true)) return false;
  // Without a running desktop instance pcmanfm-qt exits 0 and stores nothing.
  if (settles([&] {
        return stored_in_profile(method, "pcmanfm-qt", "settings.conf", "Wallpaper",
                                 SettingsFormat::qsettings, shown);
      })) {
    return true;
  }
  method.fail_unconfirmed(set, {}, "");
  return false;
}

bool apply_lxde(Method& method, const std::string& shown) {
  // With no desktop instance to hand the picture to, `pcmanfm
  // --set-wallpaper` becomes that instance itself and never exits.
  const std::string socket = pcmanfm_socket_path(method.env());
  if (!socket_listened_on(socket)) {
    method.fail(
        "nenhuma área de trabalho do pcmanfm está em execução neste display (ela "
        "atenderia em " +
        socket + "). " + std::string(failure_advice(Desktop::lxde)));
    return false;
  }
  const Argv set = {"pcmanfm", "--set-wallpaper", shown, "--wallpaper-mode=crop"};
  if (!method.run(set, true)) return false;
  if (settles([&] {
        return stored_in_profile(method, "pcmanfm", "desktop-items-", "wallpaper",
                                 SettingsFormat::keyfile, shown);
      })) {
    return true;
  }
  method.fail_unconfirmed(set, {}, "");
  return false;
}

}  // namespace

bool apply_tool_method(Desktop desktop, Method& method, Shown& files) {
  const std::string& shown = files.light.path();
  switch (desktop) {
    case Desktop::xfce:
      return apply_xfce(method, shown);
    case Desktop::kde:
      return apply_kde(method, shown);
    case Desktop::sway:
      return apply_sway(method, shown);
    case Desktop::lxqt:
      return apply_lxqt(method, shown);
    case Desktop::lxde:
      return apply_lxde(method, shown);
    case Desktop::x11:
      // feh paints the root window before it exits; there is nothing to read back.
      return method.run({"feh", "--bg-fill", shown}, true);
    default:
      return false;
  }
}

}  // namespace korva::desktop
