// Stand-in programs for the desktops' tools: small shell scripts in a folder
// that becomes the whole PATH of the environment handed to the code under
// test. Each call records its name and arguments (NUL-separated, so any byte
// but NUL survives) in a file of its own, then prints and exits as told.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/files.hpp"
#include "support/temp_folder.hpp"
#include "system/environment.hpp"

namespace korva::testing {

// The calls that change something: without the reads that confirm them
// (gsettings get, a plain xfconf-query, swaymsg's listing, gdbus).
inline std::vector<std::vector<std::string>> changes(
    const std::vector<std::vector<std::string>>& calls) {
  std::vector<std::vector<std::string>> out;
  for (const auto& call : calls) {
    const bool read = (call[0] == "gsettings" && call.size() > 1 && call[1] == "get") ||
                      (call[0] == "swaymsg" && call.size() > 1 && call[1] == "-p") ||
                      (call[0] == "xfconf-query" && call.size() == 5) ||
                      (call[0] == "gdbus" && call.back().find("writeConfig") == std::string::npos);
    if (!read) out.push_back(call);
  }
  return out;
}

class StandIns {
 public:
  StandIns() {
    std::filesystem::create_directory(bin());
    std::filesystem::create_directory(log());
  }

  // A stand-in `name` that prints `output` and exits with `exit_code`;
  // `extra` is shell code run after recording (it may exit itself).
  void add(const std::string& name, int exit_code = 0, const std::string& output = "",
           const std::string& extra = "") {
    std::string script =
        "#!/bin/sh\n"
        "PATH=/usr/bin:/bin\n"
        "n=$(ls \"$KORVA_STAND_IN_LOG\" | wc -l)\n"
        "printf '%s\\0' " +
        shell_quote(name) + " \"$@\" > \"$KORVA_STAND_IN_LOG/$n\"\n" + extra + "\n" +
        "printf '%s' " + shell_quote(output) + "\n" + "exit " + std::to_string(exit_code) + "\n";
    write_file(bin() + "/" + name, script, 0755);
  }

  // Stand-ins that keep what they are told, as the desktops do, so that the
  // code under test reads back what it set. `forget`: the tool reports
  // success and keeps nothing (gsettings without a session bus).
  // gsettings: list-keys prints `keys`; set keeps the value text; get prints
  // it, or '' when nothing was kept.
  void add_gsettings(const std::string& keys, bool forget = false) {
    add("gsettings", 0, "",
        R"(store="$KORVA_STAND_IN_LOG/../gsettings"; mkdir -p "$store"
case "$1" in
  list-keys) printf '%s' )" +
            shell_quote(keys) + R"(;;
  set) )" + (forget ? ":" : R"(printf '%s' "$4" > "$store/$2.$3")") +
            R"(;;
  get) if [ -f "$store/$2.$3" ]; then cat "$store/$2.$3"; else printf "''"; fi; echo;;
esac
exit 0)");
  }

  // xfconf-query: -l prints `listing`; -s keeps the value; a plain read prints it.
  void add_xfconf(const std::string& listing, bool forget = false) {
    add("xfconf-query", 0, "",
        R"(store="$KORVA_STAND_IN_LOG/../xfconf"; mkdir -p "$store"
key=$(printf '%s' "$4" | tr / _)
if [ "$5" = -l ]; then printf '%s' )" +
            shell_quote(listing) + R"(
elif [ "$5" = -s ]; then )" +
            (forget ? ":" : R"(printf '%s' "$6" > "$store/$key")") + R"(
else cat "$store/$key" 2>/dev/null || exit 1; echo; fi
exit 0)");
  }

  // gdbus to plasmashell's scripting: a script that writes the Image keeps
  // its URI; the reading script prints it back as Qt writes it, decoded.
  void add_plasma(bool forget = false) {
    add("gdbus", 0, "",
        R"(store="$KORVA_STAND_IN_LOG/../plasma"
script=$(printf '%s' "$9" | sed "s/\\\\'/'/g")
case "$script" in
  *writeConfig*) )" +
            std::string(
                forget
                    ? ":"
                    : R"(printf '%s' "$script" | sed -n "s/.*writeConfig('Image', '\([^']*\)').*/\1/p" > "$store")") +
            R"(;;
  *) image=$(cat "$store" 2>/dev/null | sed 's/%20/ /g')
     printf "('%s',)\n" "$image";;
esac
exit 0)");
  }

  // pcmanfm-qt keeps the picture in its profile's settings.conf, written as
  // Qt writes INI values (backslash and double quote escaped, Latin-1).
  void add_pcmanfm_qt(bool forget = false) {
    add("pcmanfm-qt", 0, "",
        forget ? "exit 0" : R"(dir="$XDG_CONFIG_HOME/pcmanfm-qt/lxqt"; mkdir -p "$dir"
value=$(printf '%s' "$2" | sed 's/[\\"]/\\&/g' | iconv -f UTF-8 -t LATIN1)
printf '[Desktop]\nWallpaper=%s\nWallpaperMode=none\n' "$value" > "$dir/settings.conf"
exit 0)");
  }

  // pcmanfm keeps the picture in its profile's desktop-items-0.conf (a GLib
  // key file).
  void add_pcmanfm(bool forget = false) {
    add("pcmanfm", 0, "",
        forget ? "exit 0" : R"(dir="$XDG_CONFIG_HOME/pcmanfm/LXDE"; mkdir -p "$dir"
value=$(printf '%s' "$2" | sed 's/\\/\\\\/g')
printf '[*]\nwallpaper_mode=crop\nwallpaper=%s\n' "$value" > "$dir/desktop-items-0.conf"
exit 0)");
  }

  // swaymsg keeps a background for each output it is told of ("*": every
  // output's) and hands them all to a "swaybg" (a sleeping shell named so,
  // given "-o NAME -i PATH" for each) started apart from it, as sway does, in
  // place of the one it started before. `swaymsg -p -t get_outputs` lists
  // `outputs` as sway does.
  void add_swaymsg(bool forget = false, const std::vector<std::string>& outputs = {}) {
    std::string listing;
    for (const std::string& output : outputs)
      listing += "Output " + output + " 'Headless headless Unknown'\n  Transform: normal\n\n";
    add("swaymsg", 0, "",
        R"(if [ "$1" = -p ] && [ "$3" = get_outputs ]; then printf '%s' )" + shell_quote(listing) +
            R"(; exit 0; fi
)" + (forget ? std::string("exit 0") : R"sh(store="$KORVA_STAND_IN_LOG/../sway"; mkdir -p "$store"
name=$2
eval "set -- $4"
if [ "$name" = "*" ]; then
  for kept in "$store"/out.*; do [ -e "$kept" ] && printf '%s' "$1" > "$kept"; done
fi
printf '%s' "$1" > "$store/out.$name"
up="$KORVA_STAND_IN_LOG/../swaybg.$$"
pids="$KORVA_STAND_IN_LOG/../swaybg.pids"
[ -f "$pids" ] && kill $(cat "$pids") 2>/dev/null
set --
for kept in "$store"/out.*; do set -- "$@" -o "${kept##*/out.}" -i "$(cat "$kept")" -m fill; done
setsid /bin/bash -c 'up=$1; shift; touch "$up"; exec -a swaybg /bin/sh -c "sleep 3; :" sh "$@"' \
  sh "$up" "$@" </dev/null >/dev/null 2>&1 &
echo $! > "$pids"
while [ ! -e "$up" ]; do sleep 0.01; done
exit 0)sh"));
  }

  // gdbus to plasmashell's scripting with a desktop on each screen of
  // `screens` ("x,y,width,height"): a script that writes the Image of the
  // desktops whose screen has a geometry it names keeps that URI for them;
  // the script that reads each screen's desktop prints every screen's
  // geometry and URI, the one that reads every desktop their URIs, decoded
  // as Qt writes them.
  void add_plasma_screens(const std::vector<std::string>& screens, bool forget = false) {
    const std::string store = root_.path() + "/plasma-screens";
    std::filesystem::create_directory(store);
    for (const std::string& screen : screens) write_file(store + "/" + screen, "");
    add("gdbus", 0, "",
        R"(store="$KORVA_STAND_IN_LOG/../plasma-screens"
script=$(printf '%s' "$9" | sed "s/\\\\'/'/g")
case "$script" in
  *writeConfig*) )" +
            std::string(forget ? ":"
                               : R"(printf '%s' "$script" | grep -o "\['[-0-9,]*', '[^']*'\]" |
     while IFS= read -r entry; do
       key=$(printf '%s' "$entry" | sed "s/^\['\([^']*\)'.*/\1/")
       uri=$(printf '%s' "$entry" | sed "s/.*, '\([^']*\)'\]$/\1/")
       [ -e "$store/$key" ] && printf '%s' "$uri" > "$store/$key"
     done)") +
            R"(;;
  *screenGeometry*) out=""
     for kept in "$store"/*; do out="$out${kept##*/} $(sed 's/%20/ /g' "$kept")\\n"; done
     printf "('%s',)\n" "$out";;
  *) out=""
     for kept in "$store"/*; do out="$out$(sed 's/%20/ /g' "$kept")\\n"; done
     printf "('%s',)\n" "$out";;
esac
exit 0)");
  }

  // Every recorded call in order: the program's name, then its arguments.
  [[nodiscard]] std::vector<std::vector<std::string>> calls() const {
    std::vector<std::vector<std::string>> out;
    for (std::size_t i = 0;; ++i) {
      const std::string path = log() + "/" + std::to_string(i);
      if (::access(path.c_str(), F_OK) != 0) break;
      const std::string text = read_file(path);
      std::vector<std::string> call;
      std::size_t start = 0;
      while (start < text.size()) {
        const auto end = text.find('\0', start);
        call.push_back(text.substr(start, end - start));
        start = end + 1;
      }
      out.push_back(call);
    }
    return out;
  }

  // An environment whose PATH holds only the stand-ins.
  [[nodiscard]] system::Environment environment(
      std::initializer_list<std::pair<const std::string, std::string>> variables) const {
    system::Environment env(variables);
    env.set("PATH", bin());
    env.set("KORVA_STAND_IN_LOG", log());
    return env;
  }

  [[nodiscard]] std::string bin() const { return root_.path() + "/bin"; }
  [[nodiscard]] std::string log() const { return root_.path() + "/log"; }

 private:
  TempFolder root_;
};

}  // namespace korva::testing
