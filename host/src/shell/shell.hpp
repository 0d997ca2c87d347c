// What the application asks of a desktop web-view shell: one window with a web
// view on the app's private origin, the default menu, the script bridge. No
// toolkit types appear here; src/shell/gtk is the one implementation.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/asset_service.hpp"
#include "bridge/command_handler.hpp"
#include "shell/menu.hpp"

namespace korva::shell {

struct WindowSettings {
  std::string label;   // "main": the window the bridge answers
  std::string title;   // given to the window system; the title bar shows none
  int width = 0;       // inner size in logical pixels
  int height = 0;
  bool resizable = true;
  std::string url;     // the initial page
};

// Everything the shell needs, assembled once before the event loop exists and
// read-only afterwards.
struct AppContext {
  std::string product_name;  // "KORVA": menu and About dialog
  std::string version;       // "0.1.0": About dialog
  std::string identifier;    // "korva": program and window class name, data folder
  std::vector<WindowSettings> windows;
  assets::AssetTable assets;
  std::string run_token;     // known to the native side and the injected script only
  std::string page_script;   // injected at document start into the top frame
  std::span<const std::uint8_t> window_icon_rgba;  // 32 x 32, straight alpha
  int window_icon_size = 0;
};

// What is set up before the context exists (the first start-up step).
struct ShellSetup {
  Menu menu;
  bridge::CommandHandler command_handler;
};

// A start-up failure after which the application cannot run.
class FatalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace korva::shell
