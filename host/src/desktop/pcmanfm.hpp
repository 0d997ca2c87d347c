// What the pcmanfm desktops (LXDE's pcmanfm, LXQt's pcmanfm-qt) keep on disk
// and how a running desktop instance is found; no tool is run here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "system/environment.hpp"

namespace korva::desktop {

// The socket through which `pcmanfm --set-wallpaper` reaches the running
// `pcmanfm --desktop`: "<runtime folder>/pcmanfm-socket-<host>-<display
// number>", the runtime folder being XDG_RUNTIME_DIR, else the user's cache
// folder (XDG_CACHE_HOME, else ~/.cache), as GLib chooses it.
[[nodiscard]] std::string pcmanfm_socket_path(const system::Environment& env);

// Whether a process listens on the Unix socket at `path` (as the kernel's
// list of Unix sockets, /proc/net/unix, tells). A socket file left by an
// instance that has ended is not listened on. Nothing connects: pcmanfm takes
// any connection for a request and would open a window for an empty one.
[[nodiscard]] bool socket_listened_on(const std::string& path);

// How a settings file writes its values.
enum class SettingsFormat {
  keyfile,    // GLib's key files (pcmanfm): \s \n \t \r \\ escapes
  qsettings,  // Qt's INI files (pcmanfm-qt): optional "quotes", \" \\ \xHHHH escapes,
              // other characters as Latin-1
};

// Every value of `key` in the settings text (in any group), decoded to the
// bytes it stands for (UTF-8 for the Qt format).
[[nodiscard]] std::vector<std::string> settings_values(std::string_view text, std::string_view key,
                                                       SettingsFormat format);

// The settings files of every profile of a pcmanfm desktop: files named
// `file_prefix`* in each folder under <XDG_CONFIG_HOME or ~/.config>/`program`.
[[nodiscard]] std::vector<std::string> profile_settings_files(const system::Environment& env,
                                                              std::string_view program,
                                                              std::string_view file_prefix);

}  // namespace korva::desktop
