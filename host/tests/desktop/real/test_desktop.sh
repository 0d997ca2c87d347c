#!/usr/bin/env bash
# One real desktop, headless: its own components started as a session would,
# then Korva's desktop code sets a red picture, a blue one under the same
# file name and a green one under a new name, and a screenshot shows each.
#   test_desktop.sh DESKTOP   (xfce, lxde, lxqt, mate, gnome, sway, kde, cinnamon)
# On GNOME also the pair of a light and a dark picture, and the XDG desktop
# portal. LXDE and LXQt first without their desktop running: refused. Last,
# with KORVA_CLI (the korva executable), `korva apply` sets its own picture.
# Needs KORVA_SET_DESKTOP_PICTURE (the tool built beside the tests). Skipped
# (77) when the desktop's components are not installed.
source "$(dirname "$0")/session.sh"
DESKTOP_NAME=${1:?which desktop}

# KDE Plasma (about 650 MB of packages) and Cinnamon (about 200 MB) are not
# installed by scripts/install-deps --test; scripts/test-heavy-desktops
# installs them and runs their tests.
if [[ $DESKTOP_NAME == kde || $DESKTOP_NAME == cinnamon ]] && [[ "${KORVA_HEAVY_DESKTOPS:-}" != 1 ]]; then
  echo "SKIP: $DESKTOP_NAME runs with scripts/test-heavy-desktops"
  exit 77
fi

start_xfce() {
  local xfconfd=/usr/lib/x86_64-linux-gnu/xfce4/xfconf/xfconfd
  session_need "$xfconfd" xfwm4 xfdesktop xfconf-query Xvfb
  session_init
  session_display -noreset
  session_bus
  session_set XDG_CURRENT_DESKTOP=XFCE
  session_start xfconfd "$xfconfd"
  # Without a window manager xfdesktop stays unmapped.
  session_start xfwm4 xfwm4 --compositor=off
  session_wait "xfwm4 managing the screen" 30 session_run xprop -root _NET_SUPPORTING_WM_CHECK
  session_start xfdesktop xfdesktop
  session_wait "xfdesktop's backdrop properties" 30 xfce_ready
}
xfce_ready() { session_run xfconf-query -c xfce4-desktop -p /backdrop -l | grep -q /last-image; }

start_lxde() {
  session_need pcmanfm Xvfb
  session_init
  session_display -noreset
  session_bus
  session_set XDG_CURRENT_DESKTOP=LXDE
  # No desktop instance yet: `pcmanfm --set-wallpaper` would become one and
  # never exit; Korva refuses at once and starts nothing.
  picture "$SESSION_DIR/pictures/early.png" '#ff0000'
  expect_refused "$SESSION_DIR/pictures/early.png" "nenhuma área de trabalho do pcmanfm está em execução" \
    "LXDE without its desktop"
  [[ -z "$(session_processes pcmanfm)" ]] || session_fail "a pcmanfm was left running"
  session_start pcmanfm pcmanfm --desktop
  session_wait "pcmanfm's socket" 30 lxde_ready
}
# pcmanfm answers on $XDG_RUNTIME_DIR/pcmanfm-socket-<host>-<display number>.
lxde_ready() { [[ -S "$(session_get XDG_RUNTIME_DIR)/pcmanfm-socket--$(session_get DISPLAY | tr -d :)" ]]; }

start_lxqt() {
  session_need pcmanfm-qt Xvfb
  session_init
  session_display -noreset
  session_bus
  session_set XDG_CURRENT_DESKTOP=LXQt
  # No desktop instance yet: pcmanfm-qt exits 0 and keeps nothing.
  picture "$SESSION_DIR/pictures/early.png" '#ff0000'
  expect_refused "$SESSION_DIR/pictures/early.png" "terminou sem erro, mas o valor não ficou guardado" \
    "LXQt without its desktop"
  session_start pcmanfm-qt pcmanfm-qt --desktop
  session_wait "pcmanfm-qt on the bus" 30 bus_has_name org.pcmanfm.PCManFM
}

start_mate() {
  session_need caja Xvfb gsettings
  session_init
  session_display -noreset
  session_bus
  session_set XDG_CURRENT_DESKTOP=MATE
  session_start caja caja --force-desktop --no-default-window
  session_wait "caja on the bus" 30 bus_has_name org.mate.Caja
}

start_gnome() {
  session_need gnome-shell gdbus "${KORVA_GNOME_SCREENSHOT:?path of korva_gnome_screenshot}"
  session_init
  # A mode of the shell's own without overview, notifications or welcome
  # dialog, so the desktop's background is what the screen shows.
  local modes="$SESSION_DIR/share/gnome-shell/modes"
  mkdir -p "$modes"
  echo '{"parentMode":"user","hasOverview":false,"hasNotifications":false,"showWelcomeDialog":false}' \
    >"$modes/korva-test.json"
  # Set before the bus starts: the services it starts (the portals) take
  # their environment from it.
  session_set "XDG_DATA_DIRS=$SESSION_DIR/share:/usr/local/share:/usr/share" XDG_CURRENT_DESKTOP=GNOME \
    XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=korva-test
  session_bus
  # Without a system bus the shell stops at start: a second session bus
  # stands in for it.
  session_bus DBUS_SYSTEM_BUS_ADDRESS
  session_start gnome-shell gnome-shell --mode=korva-test --headless --virtual-monitor "$SCREEN_SIZE" \
    --no-x11 --wayland-display=korva-test
  session_wait "org.gnome.Shell on the bus" 60 bus_has_name org.gnome.Shell.Screenshot
  session_screenshot() { session_run "$KORVA_GNOME_SCREENSHOT" "$1"; }
}

start_sway() {
  session_need sway swaybg swaymsg grim setpriv
  # sway refuses to run as root.
  session_init nobody
  # The user may not reach the build folder: it runs a copy.
  cp "$TOOL" "$SESSION_DIR/korva_set_desktop_picture"
  TOOL="$SESSION_DIR/korva_set_desktop_picture"
  session_bus
  local config="$SESSION_DIR/sway.config"
  printf 'output * mode %s\n' "$SCREEN_SIZE" >"$config"
  session_set WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    XDG_CURRENT_DESKTOP=sway XDG_SESSION_TYPE=wayland
  session_start sway sway --config "$config"
  session_wait "sway's socket" 30 sway_ready
  session_set "SWAYSOCK=$SWAY_SOCKET" "WAYLAND_DISPLAY=$(basename "$(find "$(session_get XDG_RUNTIME_DIR)" -maxdepth 1 -name 'wayland-*' ! -name '*.lock' | head -n1)")"
  session_screenshot() { session_run grim - >"$1"; }
}
sway_ready() {
  SWAY_SOCKET=$(find "$(session_get XDG_RUNTIME_DIR)" -maxdepth 1 -name 'sway-ipc.*.sock' | head -n1)
  [[ -S "$SWAY_SOCKET" ]] && session_run env "SWAYSOCK=$SWAY_SOCKET" swaymsg -t get_outputs >/dev/null
}

start_kde() {
  session_need plasmashell plasma-apply-wallpaperimage gdbus Xvfb
  session_init
  session_display -noreset
  session_bus
  session_set XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true KDE_SESSION_VERSION=5 QT_QPA_PLATFORM=xcb
  session_start plasmashell plasmashell --no-respawn
  session_wait "plasmashell on the bus" 90 bus_has_name org.kde.plasmashell
}

# Cinnamon's background is drawn by csd-background, and only once a session
# manager says the session is running: a small stand-in says so.
start_cinnamon() {
  local csd=/usr/lib/x86_64-linux-gnu/cinnamon-settings-daemon/csd-background
  session_need "$csd" gsettings Xvfb "${KORVA_SESSION_MANAGER:?path of korva_session_manager}"
  session_init
  session_display -noreset
  session_set XDG_CURRENT_DESKTOP=X-Cinnamon
  session_bus
  session_start session-manager "$KORVA_SESSION_MANAGER"
  session_wait "the session manager stand-in" 30 grep -q ready "$SESSION_DIR/session-manager.log"
  # It reads the setting when it starts and follows it after: the
  # screenshots are polled.
  session_start csd-background "$csd"
}

# GNOME keeps a picture for each style: the pair shows its light picture,
# and its dark one once the style is dark.
gnome_pair() {
  [[ $(session_run "$TOOL" --keeps-dark) == yes ]] || session_fail "GNOME 43 keeps no dark picture?"
  local folder
  folder=$(pictures_folder)
  picture "$folder/korva-wave-toxic.png" '#ffff00'
  picture "$folder/korva-wave-toxic-d.png" '#800080'
  session_run "$TOOL" "$folder/korva-wave-toxic.png" "$folder/korva-wave-toxic-d.png" \
    >"$SESSION_DIR/shown" 2>"$SESSION_DIR/error" || session_fail "pair: $(cat "$SESSION_DIR/error")"
  expect_shown '#ffff00' "the pair's light picture"
  session_run gsettings set org.gnome.desktop.interface color-scheme prefer-dark
  expect_shown '#800080' "the pair's dark picture in the dark style"
  session_run gsettings set org.gnome.desktop.interface color-scheme default
  echo "PASS: the pair follows the style"
}

# The XDG desktop portal (xdg-desktop-portal with its GNOME back end, started
# by the bus), with the permission granted beforehand as a user's "Allow"
# would: the picture shows.
gnome_portal() {
  session_need /usr/libexec/xdg-desktop-portal /usr/libexec/xdg-desktop-portal-gnome
  session_run gdbus call --session --dest org.freedesktop.impl.portal.PermissionStore \
    --object-path /org/freedesktop/impl/portal/PermissionStore \
    --method org.freedesktop.impl.portal.PermissionStore.SetPermission \
    wallpaper true wallpaper '' "['yes']" >/dev/null
  local folder
  folder=$(pictures_folder)
  picture "$folder/korva-portal.png" '#00ffff'
  session_run "$TOOL" --portal "$folder/korva-portal.png" >"$SESSION_DIR/shown" \
    2>"$SESSION_DIR/error" || session_fail "portal: $(cat "$SESSION_DIR/error")"
  expect_shown '#00ffff' "the portal's picture"
  echo "PASS: the portal sets the picture"
}

# The command line's apply, as the daily timer runs it inside the session:
# `korva apply` paints hills-stone at the screen's size in a web view of its
# own and sets it through the same desktop code, with the desktop's own tool
# started from the command line's environment. The screen shows the picture's
# own pixels. The picture lives in the user's data folder, so emptying the
# temporary folder (as a restart does) leaves the desktop's file in place;
# a second apply removes the first picture, which the desktop names no more.
check_command_line() {
  local korva=$KORVA_CLI data="$SESSION_DIR/pictures/cli" tmp="$SESSION_DIR/cli-tmp" file
  local folder="$data/korva/wallpapers"
  if [[ -n "$SESSION_USER" ]]; then
    # The user may not reach the build folder: it runs a copy.
    cp "$KORVA_CLI" "$SESSION_DIR/korva"
    korva="$SESSION_DIR/korva"
  fi
  mkdir -p "$data" "$tmp"
  [[ -z "$SESSION_USER" ]] || chown "$SESSION_USER:" "$data" "$tmp"
  cli_apply() {
    session_run env XDG_DATA_HOME="$data" TMPDIR="$tmp" "$korva" apply --id "$1" 2>"$SESSION_DIR/error" ||
      session_fail "korva apply --id $1: $(cat "$SESSION_DIR/error")"
  }
  file=$(cli_apply wave-toxic)
  [[ $file == "$folder/korva-wave-toxic.png" && -f $file ]] || session_fail "korva apply printed '$file'"
  expect_picture "$file" "the first picture of korva apply"
  file=$(cli_apply hills-stone)
  [[ $file == "$folder/korva-hills-stone.png" && -f $file ]] || session_fail "korva apply printed '$file'"
  [[ $(identify -format '%wx%h' "$file") == "$SCREEN_SIZE" ]] ||
    session_fail "korva apply painted $(identify -format '%wx%h' "$file"), not the screen's $SCREEN_SIZE"
  # A restart empties the temporary folder; nothing of Korva's was there.
  [[ -z $(ls -A "$tmp") ]] || session_fail "korva apply left $(ls -A "$tmp") in TMPDIR"
  rm -rf "${tmp:?}"/*
  expect_picture "$file" "korva apply's picture"
  local left
  left=$(cd "$folder" && ls -A | grep -v '^\.lock$' | sed 's/\.[0-9a-f]\{16\}\.png$/.HASH.png/' | tr '\n' ' ')
  [[ $left == ".korva-hills-stone.HASH.png korva-hills-stone.png " ]] ||
    session_fail "after the second apply the pictures' folder holds: $left"
  [[ $(stat -c %a "$data/korva") == 700 && $(stat -c %a "$folder") == 700 ]] ||
    session_fail "the pictures' folders are not the user's alone: $(stat -c '%a %n' "$data/korva" "$folder")"
  if [[ -n "${KORVA_TEST_ARTIFACTS:-}" ]]; then
    cp "$SESSION_DIR/screen.png" "$KORVA_TEST_ARTIFACTS/desktop_${DESKTOP_NAME}_command_line.png"
  fi
  echo "PASS: korva apply sets its picture on $DESKTOP_NAME, outside TMPDIR, and the first one goes"
}

bus_has_name() {
  session_run gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner "$1" | grep -q true
}

"start_$DESKTOP_NAME"
check_three_pictures
if [[ -n "${KORVA_CLI:-}" ]]; then check_command_line; fi
# pcmanfm takes any connection to its socket for a request to open a folder:
# setting the picture, also from the command line, opens no window beside the
# desktop's own.
if [[ $DESKTOP_NAME == lxde ]]; then
  windows=$(session_run xdotool search --onlyvisible --class pcmanfm | wc -l)
  ((windows == 1)) || session_fail "pcmanfm shows $windows windows, expected only its desktop"
fi
if [[ $DESKTOP_NAME == gnome ]]; then
  gnome_pair
  gnome_portal
fi
