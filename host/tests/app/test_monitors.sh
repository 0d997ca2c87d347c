#!/usr/bin/env bash
# test_monitors.sh SERVER: the monitors as the shell lists them
# (korva_list_monitors, over shell::gtk::display_monitors) against what the
# display server itself reports (monitors_check.py), and the monitor the
# shell says an application window is on:
#   sway      headless sway 1.7, two outputs: HEADLESS-1 2560x1440 at 0,0 and
#             HEADLESS-2 1920x1080 turned to portrait at 2560,0 (against
#             `swaymsg -t get_outputs`); then HEADLESS-1 at scale 1.5, then
#             HEADLESS-2 moved left of and above it (a negative place). A window
#             on each output.
#   gnome     GNOME Shell 43 headless with two virtual monitors, 1280x720 and
#             720x1280 (against org.gnome.Mutter.DisplayConfig's
#             GetCurrentState); a new window opens on the primary.
#   xvfb      Xvfb with one screen of 2080x1280: first as it is (one monitor, as
#             today), then made two RandR 1.5 monitors with `xrandr
#             --setmonitor` (left 1280x800, right 800x1280 of no output);
#             against `xrandr --listmonitors`, the CRTCs against `xrandr
#             --query`; a window on each monitor, also at GDK_SCALE=2.
#   xwayland  Xwayland in sway with two outputs, the second turned: RandR's
#             XWAYLAND0 and XWAYLAND1 through GDK's X11 backend; a window on
#             each.
# Skipped (77) where the server or its tools are missing.
source "$(dirname "$0")/../desktop/real/session.sh"
here=$(cd "$(dirname "$0")" && pwd)
server=${1:?sway, gnome, xvfb or xwayland}
LIST=${KORVA_LIST_MONITORS:?path of korva_list_monitors}
session_need /usr/bin/python3

# listed FILE [ARGUMENT...]: the tool's list in the session.
listed() {
  local file=$1
  shift
  session_run "$LIST" "$@" >"$file" 2>"$SESSION_DIR/list-error" ||
    session_fail "korva_list_monitors $*: $(cat "$SESSION_DIR/list-error")"
}
# check KIND WHAT LISTED REPORT...: the list against the server's report.
check() {
  local kind=$1 what=$2 listed=$3
  shift 3
  local out
  out=$(/usr/bin/python3 "$here/monitors_check.py" "$kind" "$listed" "$@") ||
    session_fail "$what: $out"
  echo "$what:"
  sed 's/^/  /' <<<"$out"
}
# on_window NAME [ARGUMENT...]: a new window is on monitor NAME.
on_window() {
  local name=$1 said
  shift
  said=$(session_run "$LIST" --window "$name" "$@" 2>"$SESSION_DIR/list-error") ||
    session_fail "a window ($*) is on ${said:-nothing}, not on $name: $(cat "$SESSION_DIR/list-error")"
  echo "a window${*:+ placed with $*} is on $name"
}

# sway as `nobody` (it refuses to run as root), with CONFIG's outputs; the
# user may not reach the build folder, so the tool is a copy.
start_sway() {
  session_need sway swaymsg setpriv
  session_init nobody
  cp "$LIST" "$SESSION_DIR/korva_list_monitors"
  LIST="$SESSION_DIR/korva_list_monitors"
  session_bus
  local config="$SESSION_DIR/sway.config"
  printf '%s\n' "$@" "default_border none" >"$config"
  session_set WLR_BACKENDS=headless WLR_HEADLESS_OUTPUTS=2 WLR_LIBINPUT_NO_DEVICES=1 \
    WLR_RENDERER=pixman XDG_CURRENT_DESKTOP=sway XDG_SESSION_TYPE=wayland
  session_start sway sway --config "$config"
  session_wait "sway's socket" 30 sway_ready
  session_set "SWAYSOCK=$SWAY_SOCKET" GDK_BACKEND=wayland \
    "WAYLAND_DISPLAY=$(basename "$(find "$(session_get XDG_RUNTIME_DIR)" -maxdepth 1 -name 'wayland-*' ! -name '*.lock' | head -n1)")"
}
sway_ready() {
  SWAY_SOCKET=$(find "$(session_get XDG_RUNTIME_DIR)" -maxdepth 1 -name 'sway-ipc.*.sock' | head -n1)
  [[ -S "$SWAY_SOCKET" ]] && session_run env "SWAYSOCK=$SWAY_SOCKET" swaymsg -t get_outputs >/dev/null
}
sway_outputs() { session_run swaymsg -t get_outputs >"$1"; }
focus() { session_run swaymsg focus output "$1" >/dev/null; }

case $server in
  sway)
    start_sway "output HEADLESS-1 mode 2560x1440 position 0 0" \
      "output HEADLESS-2 mode 1920x1080 transform 90 position 2560 0" "xwayland disable"
    sway_outputs "$SESSION_DIR/outputs.json"
    listed "$SESSION_DIR/listed"
    check sway "two outputs, one turned to portrait" "$SESSION_DIR/listed" "$SESSION_DIR/outputs.json"
    focus HEADLESS-2
    on_window HEADLESS-2
    focus HEADLESS-1
    on_window HEADLESS-1
    # Asked afresh: a change of scale counts at once.
    session_run swaymsg output HEADLESS-1 scale 1.5 >/dev/null
    sway_outputs "$SESSION_DIR/outputs.json"
    listed "$SESSION_DIR/listed"
    check sway "HEADLESS-1 at scale 1.5" "$SESSION_DIR/listed" "$SESSION_DIR/outputs.json"
    on_window HEADLESS-1
    session_run swaymsg -- output HEADLESS-2 position -1080 -400 >/dev/null
    sway_outputs "$SESSION_DIR/outputs.json"
    listed "$SESSION_DIR/listed"
    check sway "HEADLESS-2 left of and above HEADLESS-1" "$SESSION_DIR/listed" "$SESSION_DIR/outputs.json"
    focus HEADLESS-2
    on_window HEADLESS-2
    ;;
  gnome)
    session_need gnome-shell gdbus
    /usr/bin/python3 -c 'import gi' 2>/dev/null || { echo "SKIP: python3-gi is not installed"; exit 77; }
    session_init
    # The shell's own mode without overview, notifications or welcome dialog.
    modes="$SESSION_DIR/share/gnome-shell/modes"
    mkdir -p "$modes"
    echo '{"parentMode":"user","hasOverview":false,"hasNotifications":false,"showWelcomeDialog":false}' \
      >"$modes/korva-test.json"
    display="korva-monitors-$$"
    session_set "XDG_DATA_DIRS=$SESSION_DIR/share:/usr/local/share:/usr/share" XDG_CURRENT_DESKTOP=GNOME \
      XDG_SESSION_TYPE=wayland "WAYLAND_DISPLAY=$display" GDK_BACKEND=wayland
    session_bus
    # Without a system bus the shell stops at start: a second session bus stands in.
    session_bus DBUS_SYSTEM_BUS_ADDRESS
    session_start gnome-shell gnome-shell --mode=korva-test --headless --virtual-monitor 1280x720 \
      --virtual-monitor 720x1280 --no-x11 "--wayland-display=$display"
    state() {
      session_run gdbus call --session --dest org.gnome.Mutter.DisplayConfig \
        --object-path /org/gnome/Mutter/DisplayConfig --method org.gnome.Mutter.DisplayConfig.GetCurrentState \
        >"$SESSION_DIR/state.txt" && grep -q "Meta-1" "$SESSION_DIR/state.txt"
    }
    session_wait "both virtual monitors in DisplayConfig" 60 state
    session_wait "the shell on the bus" 60 session_run gdbus call --session --dest org.freedesktop.DBus \
      --object-path /org/freedesktop/DBus --method org.freedesktop.DBus.GetNameOwner org.gnome.Shell.Screenshot
    listed "$SESSION_DIR/listed"
    check mutter "two virtual monitors, one portrait" "$SESSION_DIR/listed" "$SESSION_DIR/state.txt"
    # Only the compositor knows where a window is; the shell opens it on the primary.
    on_window Meta-0
    ;;
  xvfb)
    session_need Xvfb xrandr
    session_init
    SCREEN_SIZE=2080x1280
    # -noreset: the monitors `xrandr` sets go with the server's reset when its
    # last client leaves.
    session_display -noreset
    randr() {
      session_run xrandr --listmonitors >"$SESSION_DIR/monitors.txt"
      session_run xrandr --query >"$SESSION_DIR/query.txt"
    }
    randr
    listed "$SESSION_DIR/listed"
    check randr-monitors "one screen, as before" "$SESSION_DIR/listed" "$SESSION_DIR/monitors.txt" \
      "$SESSION_DIR/query.txt"
    session_run xrandr --setmonitor left 1280/338x800/211+0+0 screen >/dev/null
    session_run xrandr --setmonitor right 800/211x1280/338+1280+0 none >/dev/null
    randr
    listed "$SESSION_DIR/listed"
    check randr-monitors "two RandR 1.5 monitors" "$SESSION_DIR/listed" "$SESSION_DIR/monitors.txt" \
      "$SESSION_DIR/query.txt"
    listed "$SESSION_DIR/crtcs" --from randr-crtcs
    check randr-crtcs "the CRTCs (RandR before 1.5)" "$SESSION_DIR/crtcs" "$SESSION_DIR/query.txt"
    on_window right --at 1400,100
    on_window left --at 1000,100
    session_set GDK_SCALE=2
    on_window right --at 700,50
    ;;
  xwayland)
    session_need Xwayland xrandr
    start_sway "output HEADLESS-1 mode 1280x720 position 0 0" \
      "output HEADLESS-2 mode 1280x720 transform 90 position 1280 0" "xwayland force"
    x_display() {
      local pid
      for pid in $(session_processes Xwayland); do
        X_DISPLAY=$(tr '\0' '\n' <"/proc/$pid/cmdline" | grep -x ':[0-9]*') && return 0
      done
      return 1
    }
    session_wait "Xwayland" 30 x_display
    x_display
    session_set "DISPLAY=$X_DISPLAY" GDK_BACKEND=x11
    session_wait "Xwayland's outputs" 30 session_run xrandr --query
    session_run xrandr --listmonitors >"$SESSION_DIR/monitors.txt"
    session_run xrandr --query >"$SESSION_DIR/query.txt"
    listed "$SESSION_DIR/listed"
    check randr-monitors "Xwayland's two outputs, the second turned" "$SESSION_DIR/listed" \
      "$SESSION_DIR/monitors.txt" "$SESSION_DIR/query.txt"
    listed "$SESSION_DIR/crtcs" --from randr-crtcs
    check randr-crtcs "Xwayland's CRTCs" "$SESSION_DIR/crtcs" "$SESSION_DIR/query.txt"
    focus HEADLESS-2
    on_window XWAYLAND1
    focus HEADLESS-1
    on_window XWAYLAND0
    ;;
  *)
    echo "unknown server $server" >&2
    exit 2
    ;;
esac
echo PASS
