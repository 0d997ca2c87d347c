// What the application asks of a desktop web-view shell: one window with a web
// view on the app's private origin, the default menu, the script bridge. No
// toolkit types appear here; src/shell/gtk is the one implementation.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "assets/asset_service.hpp"
#include "bridge/command_handler.hpp"
#include "screens/monitors.hpp"
#include "shell/menu.hpp"
#include "toolbox/pixel_size.hpp"

namespace korva::shell {

struct WindowSettings {
  std::string label;  // "main": the window the bridge answers
  std::string title;  // given to the window system; the title bar shows none
  int width = 0;      // inner size in logical pixels
  int height = 0;
  bool resizable = true;
  std::string url;  // the initial page
};

// Everything the shell needs, assembled once before the event loop exists and
// read-only afterwards.
struct AppContext {
  std::string product_name;  // "KORVA": menu and About dialog
  std::string version;       // toolbox::kVersion: About dialog
  std::string identifier;    // "korva": data folders, the icon's resources
  // "app.korva.Korva": the application's name on the session bus, its program
  // name and window class, as the desktop entry (its file name, StartupWMClass) has it
  std::string application_id;
  std::vector<WindowSettings> windows;
  assets::AssetTable assets;
  std::string run_token;    // known to the native side and the injected script only
  std::string page_script;  // injected at document start into the top frame
};

// The model behind a check item of the menu.
struct MenuSwitch {
  // The state to show, read on the window's thread each time the menu opens:
  // it must be quick.
  std::function<bool()> read;
  // Asked on the window's thread when the person toggles the item. `done` may
  // be called from any thread, once: with nothing, or with a text to show.
  std::function<void(bool on, std::function<void(std::optional<std::string> error)> done)> change;
};

// Facts about the connected monitors, asked of the shell's display. Asked on
// the window's thread only (where the bridge delivers calls).
class Monitors {
 public:
  Monitors() = default;
  Monitors(const Monitors&) = delete;
  Monitors& operator=(const Monitors&) = delete;
  virtual ~Monitors() = default;

  // The native size of the largest connected monitor (by its number of
  // pixels, the first of equals) in device pixels: the device size of the
  // largest of monitors(), its current mode as the display server reports
  // it. Nothing while no display is open or no monitor is known.
  virtual std::optional<toolbox::PixelSize> largest_monitor() const = 0;

  // Every monitor, in the display server's order (shell/monitor_size.hpp
  // says how each is read); asked afresh at every call, so a monitor plugged
  // in, turned or rescaled later counts. Empty while no display is open.
  virtual screens::Monitors monitors() const = 0;

  // The name of the monitor in monitors() that holds most of the main
  // window; nothing without a shown window or when the toolkit's monitor
  // matches none of the list.
  virtual std::optional<std::string> window_monitor() const = 0;
};

// What is set up before the context exists.
struct ShellSetup {
  Menu menu;
  bridge::CommandHandler command_handler;
  // The models of the menu's check items, by their action.
  std::map<MenuAction, MenuSwitch> switches;
  // Called on the window's thread just before the event loop runs, with the
  // context's asset table (which lives until the loop has ended), and just
  // after it has ended, before the windows go.
  std::function<void(const assets::AssetTable& assets)> loop_started;
  std::function<void()> loop_ended;
  // What the window tells the user of the answer to a call whose page's web
  // process ended before it came (`answer`: the JSON value of a resolved
  // call, the text of a rejected one); nothing says nothing. Called on the
  // window's thread.
  std::function<std::optional<std::string>(std::string_view command, bool resolved,
                                           std::string_view answer)>
      unheard_answer;
};

// A start-up failure after which the application cannot run.
class FatalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace korva::shell
