#!/usr/bin/env bash
# One real desktop with two monitors, headless: a 1280x720 landscape one and
# a 720x1280 portrait one beside it (for sway and Xwayland a 1280x720 output
# turned a quarter), then Korva's desktop code gives them pictures, and a
# screenshot of each monitor shows what it was given.
#   test_monitors.sh DESKTOP   (sway, xfce, feh, gnome, mate, lxqt)
# Desktops that set monitors apart (sway, XFCE, feh) get a picture on each
# monitor, then a new one on the portrait monitor alone, which the other
# keeps; feh also one picture over the whole root window. Desktops that take
# one picture for the whole layout (GNOME, MATE, LXQt) get a spanned picture
# of the layout's size with each monitor's part in a colour of its own, then
# another under a new name; GNOME also its dark half in the dark style. The
# X11 desktops with a desktop window of their own (xfdesktop, caja,
# pcmanfm-qt) run on Xwayland in a two-output sway, whose outputs Xwayland
# gives X11 as two RandR outputs (XWAYLAND0, XWAYLAND1); feh paints the root
# window, which only a plain X server shows: Xvfb with two RandR monitors,
# which Xinerama's heads follow.
# Needs KORVA_SET_DESKTOP_PICTURE. Skipped (77) when the desktop's
# components are not installed.
source "$(dirname "$0")/session.sh"
DESKTOP_NAME=${1:?which desktop}

# Each monitor: the name Korva's code is given, its place and size in the
# layout (x y width height), and how a screenshot of it is taken.
MONITORS=()
declare -A PLACE SHOT_OUTPUT
LAYOUT_SIZE=2000x1280

monitor() {
  MONITORS+=("$1")
  PLACE[$1]="$2 $3 $4 $5"
  SHOT_OUTPUT[$1]=${6:-}
}

# shoot_monitor NAME FILE: a screenshot of the monitor alone.
shoot_monitor() {
  local name=$1 file=$2 x y w h
  read -r x y w h <<<"${PLACE[$name]}"
  if [[ -n "${SHOT_OUTPUT[$name]}" ]]; then
    session_run grim -o "${SHOT_OUTPUT[$name]}" - >"$file"
  else
    session_screenshot "$SESSION_DIR/layout.png" || return 1
    convert "$SESSION_DIR/layout.png" -crop "${w}x${h}+${x}+${y}" +repage "$file"
  fi
}

# The colours (#rrggbb) of five points spread over a W x H image, away from
# the corners where desktop icons sit (the points test_desktop.sh takes on
# 1920 x 1080, at the same fractions).
five_points_of() {
  local file=$1 w=$2 h=$3 crops=() fx fy
  for point in "50 50" "78 28" "78 74" "36 83" "94 93"; do
    read -r fx fy <<<"$point"
    crops+=(\( -clone 0 -crop "1x1+$((w * fx / 100))+$((h * fy / 100))" \))
  done
  convert "$file" -alpha off -depth 8 "${crops[@]}" -delete 0 +repage -format '#%[hex:p{0,0}] ' info: |
    tr 'A-F' 'a-f'
}

# monitors_show NAME=COLOUR...: each monitor's five points all show its colour.
monitors_show() {
  local pair name want got w h report=""
  for pair in "$@"; do
    name=${pair%%=*}
    want=${pair#*=}
    read -r _ _ w h <<<"${PLACE[$name]}"
    shoot_monitor "$name" "$SESSION_DIR/monitor-$name.png" || return 1
    cp "$SESSION_DIR/monitor-$name.png" "$SESSION_DIR/screen.png"
    got=$(five_points_of "$SESSION_DIR/monitor-$name.png" "$w" "$h")
    report+="$name: $got; "
    [[ $got == "$want $want $want $want $want " ]] || { LAST_SCREEN=$report; return 1; }
  done
}

# expect_monitors WHAT NAME=COLOUR...: within 15 s.
expect_monitors() {
  local what=$1
  shift
  expect_screen "$what" "$*" monitors_show "$@"
  if [[ -n "${KORVA_TEST_ARTIFACTS:-}" ]]; then
    mkdir -p "$KORVA_TEST_ARTIFACTS"
    local name
    for name in "${MONITORS[@]}"; do
      cp "$SESSION_DIR/monitor-$name.png" "$KORVA_TEST_ARTIFACTS/monitors_${DESKTOP_NAME}_$name.png"
    done
  fi
}

# flat FILE COLOUR WxH: a picture of one colour, written as the commands write.
flat() {
  convert -size "$3" "xc:$2" "PNG24:$1.new"
  [[ -z "$SESSION_USER" ]] || chown "$SESSION_USER:" "$1.new"
  mv "$1.new" "$1"
}

# spanned FILE BACKGROUND NAME=COLOUR...: a picture of the layout's bounding
# box, each monitor's rectangle in its colour, as a span of them is painted.
spanned() {
  local file=$1 background=$2 draws=() pair x y w h
  shift 2
  for pair in "$@"; do
    read -r x y w h <<<"${PLACE[${pair%%=*}]}"
    draws+=(-fill "${pair#*=}" -draw "rectangle $x,$y $((x + w - 1)),$((y + h - 1))")
  done
  convert -size "$LAYOUT_SIZE" "xc:$background" "${draws[@]}" "PNG24:$file.new"
  [[ -z "$SESSION_USER" ]] || chown "$SESSION_USER:" "$file.new"
  mv "$file.new" "$file"
}

# set_pictures ARGS...: Korva's desktop code, as set_wallpaper calls it.
set_pictures() {
  session_run "${TOOL:?path of korva_set_desktop_picture}" "$@" >"$SESSION_DIR/shown" \
    2>"$SESSION_DIR/error" || session_fail "not applied ($*): $(cat "$SESSION_DIR/error")"
}

# The folder holds the pictures just set and their snapshots only: the
# earlier ones, which no setting names any more, are gone.
expect_folder_holds() {
  local left
  left=$(cd "$1" && ls -A | grep -v '^\.lock$' | sed 's/\.[0-9a-f]\{16\}\.png$/.HASH.png/' | sort | tr '\n' ' ')
  [[ $left == "$2" ]] || session_fail "the pictures' folder holds: $left, expected $2"
}

# A sway session with two headless outputs, the second turned to portrait,
# and Xwayland for the X11 desktops' windows, each made to cover both
# outputs.
start_two_output_sway() {
  session_need sway swaybg swaymsg grim setpriv
  # sway refuses to run as root.
  session_init nobody
  cp "$TOOL" "$SESSION_DIR/korva_set_desktop_picture"
  TOOL="$SESSION_DIR/korva_set_desktop_picture"
  session_bus
  local config="$SESSION_DIR/sway.config"
  {
    echo "output HEADLESS-1 mode 1280x720 position 0 0"
    echo "output HEADLESS-2 mode 1280x720 transform 90 position 1280 0"
    if [[ ${1:-} == xwayland ]]; then
      echo "xwayland force"
      for class in Xfdesktop Caja pcmanfm-qt; do
        echo "for_window [class=\"$class\"] fullscreen enable global"
      done
    fi
  } >"$config"
  # Xwayland's sockets go where every X server's do; on a fresh system the
  # folder is made as an X server makes it, not by the session's user.
  if [[ ${1:-} == xwayland && ! -d /tmp/.X11-unix && $(id -u) == 0 ]]; then
    mkdir -m 1777 /tmp/.X11-unix
  fi
  session_set WLR_BACKENDS=headless WLR_HEADLESS_OUTPUTS=2 WLR_LIBINPUT_NO_DEVICES=1 \
    WLR_RENDERER=pixman XDG_SESSION_TYPE=wayland
  session_start sway sway --config "$config"
  session_wait "sway's socket" 30 sway_ready
  session_set "SWAYSOCK=$SWAY_SOCKET" "WAYLAND_DISPLAY=$(basename "$(find "$(session_get XDG_RUNTIME_DIR)" -maxdepth 1 -name 'wayland-*' ! -name '*.lock' | head -n1)")"
  if [[ ${1:-} == xwayland ]]; then
    session_wait "Xwayland" 30 xwayland_ready
    session_set "DISPLAY=$XWAYLAND_DISPLAY" GDK_BACKEND=x11 QT_QPA_PLATFORM=xcb
  fi
}
sway_ready() {
  SWAY_SOCKET=$(find "$(session_get XDG_RUNTIME_DIR)" -maxdepth 1 -name 'sway-ipc.*.sock' | head -n1)
  [[ -S "$SWAY_SOCKET" ]] && session_run env "SWAYSOCK=$SWAY_SOCKET" swaymsg -t get_outputs >/dev/null
}
xwayland_ready() {
  local pid
  for pid in $(session_processes Xwayland); do
    XWAYLAND_DISPLAY=$(tr '\0' '\n' <"/proc/$pid/cmdline" | sed -n 2p)
    [[ $XWAYLAND_DISPLAY == :* ]] && return 0
  done
  return 1
}

start_sway() {
  start_two_output_sway
  session_set XDG_CURRENT_DESKTOP=sway
  monitor HEADLESS-1 0 0 1280 720 HEADLESS-1
  monitor HEADLESS-2 1280 0 720 1280 HEADLESS-2
}

start_xfce() {
  local xfconfd=/usr/lib/x86_64-linux-gnu/xfce4/xfconf/xfconfd
  session_need "$xfconfd" xfdesktop xfconf-query Xwayland
  start_two_output_sway xwayland
  session_set XDG_CURRENT_DESKTOP=XFCE
  session_start xfconfd "$xfconfd"
  session_start xfdesktop xfdesktop
  session_wait "xfdesktop's properties of both monitors" 30 xfce_ready
  monitor XWAYLAND0 0 0 1280 720 HEADLESS-1
  monitor XWAYLAND1 1280 0 720 1280 HEADLESS-2
}
xfce_ready() {
  local listing
  listing=$(session_run xfconf-query -c xfce4-desktop -p /backdrop -l) || return 1
  grep -q monitorXWAYLAND0/workspace0/last-image <<<"$listing" &&
    grep -q monitorXWAYLAND1/workspace0/last-image <<<"$listing"
}

start_lxqt() {
  session_need pcmanfm-qt Xwayland
  start_two_output_sway xwayland
  session_set XDG_CURRENT_DESKTOP=LXQt
  session_start pcmanfm-qt pcmanfm-qt --desktop
  session_wait "pcmanfm-qt on the bus" 30 bus_has_name org.pcmanfm.PCManFM
  monitor XWAYLAND0 0 0 1280 720 HEADLESS-1
  monitor XWAYLAND1 1280 0 720 1280 HEADLESS-2
}

start_mate() {
  session_need caja gsettings Xwayland
  start_two_output_sway xwayland
  session_set XDG_CURRENT_DESKTOP=MATE
  session_start caja caja --force-desktop --no-default-window
  session_wait "caja on the bus" 30 bus_has_name org.mate.Caja
  monitor XWAYLAND0 0 0 1280 720 HEADLESS-1
  monitor XWAYLAND1 1280 0 720 1280 HEADLESS-2
}

# Plain X11: Xvfb with two RandR 1.5 monitors, which Xinerama's heads follow.
start_feh() {
  session_need feh Xvfb xrandr
  SCREEN_SIZE=$LAYOUT_SIZE
  session_init
  session_display -noreset
  session_run xrandr --setmonitor left 1280/338x720/190+0+0 screen
  session_run xrandr --setmonitor right 720/190x1280/338+1280+0 none
  monitor left 0 0 1280 720
  monitor right 1280 0 720 1280
}

start_gnome() {
  session_need gnome-shell gdbus "${KORVA_GNOME_SCREENSHOT:?path of korva_gnome_screenshot}"
  session_init
  local modes="$SESSION_DIR/share/gnome-shell/modes"
  mkdir -p "$modes"
  echo '{"parentMode":"user","hasOverview":false,"hasNotifications":false,"showWelcomeDialog":false}' \
    >"$modes/korva-test.json"
  session_set "XDG_DATA_DIRS=$SESSION_DIR/share:/usr/local/share:/usr/share" XDG_CURRENT_DESKTOP=GNOME \
    XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=korva-test
  session_bus
  session_bus DBUS_SYSTEM_BUS_ADDRESS
  session_start gnome-shell gnome-shell --mode=korva-test --headless --virtual-monitor 1280x720 \
    --virtual-monitor 720x1280 --no-x11 --wayland-display=korva-test
  session_wait "org.gnome.Shell on the bus" 60 bus_has_name org.gnome.Shell.Screenshot
  session_screenshot() { session_run "$KORVA_GNOME_SCREENSHOT" "$1"; }
  monitor Meta-0 0 0 1280 720
  monitor Meta-1 1280 0 720 1280
}

bus_has_name() {
  session_run gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner "$1" | grep -q true
}

# Each monitor its own picture; then the portrait one alone, which the other
# keeps (feh paints every head at once: it is given both again).
check_each() {
  local folder first=${MONITORS[0]} second=${MONITORS[1]}
  folder=$(pictures_folder)
  flat "$folder/korva-wave-toxic-$first.png" '#ff0000' 1280x720
  flat "$folder/korva-wave-toxic-$second.png" '#0000ff' 720x1280
  set_pictures --each "$first@0,0,1280,720=$folder/korva-wave-toxic-$first.png" \
    "$second@1280,0,720,1280=$folder/korva-wave-toxic-$second.png"
  expect_monitors "a picture on each monitor" "$first=#ff0000" "$second=#0000ff"
  flat "$folder/korva-hills-stone-$second.png" '#00ff00' 720x1280
  if [[ $DESKTOP_NAME == feh ]]; then
    set_pictures --each "$first=$folder/korva-wave-toxic-$first.png" \
      "$second=$folder/korva-hills-stone-$second.png"
  else
    set_pictures --each "$second@1280,0,720,1280=$folder/korva-hills-stone-$second.png"
  fi
  expect_monitors "a new picture on the portrait monitor alone" "$first=#ff0000" "$second=#00ff00"
  expect_folder_holds "$folder" ".korva-hills-stone-$second.HASH.png .korva-wave-toxic-$first.HASH.png korva-hills-stone-$second.png korva-wave-toxic-$first.png "
  echo "PASS: $DESKTOP_NAME gives each monitor its own picture, and one monitor alone"
}

# One picture over the whole layout, each monitor showing its own part; then
# another under a new name.
check_span() {
  local folder first=${MONITORS[0]} second=${MONITORS[1]}
  folder=$(pictures_folder)
  spanned "$folder/korva-span.png" '#808080' "$first=#ffff00" "$second=#ff00ff"
  set_pictures --span "$folder/korva-span.png"
  expect_monitors "one picture over both monitors" "$first=#ffff00" "$second=#ff00ff"
  spanned "$folder/korva-span-2.png" '#808080' "$first=#00ffff" "$second=#ff8000"
  set_pictures --span "$folder/korva-span-2.png"
  expect_monitors "another picture over both monitors" "$first=#00ffff" "$second=#ff8000"
  expect_folder_holds "$folder" ".korva-span-2.HASH.png korva-span-2.png "
  echo "PASS: $DESKTOP_NAME spans one picture over both monitors"
}

# GNOME keeps a picture for each style: the span's dark half shows in the
# dark style, spanned too.
check_span_pair() {
  local folder first=${MONITORS[0]} second=${MONITORS[1]}
  folder=$(pictures_folder)
  spanned "$folder/korva-pair.png" '#808080' "$first=#ff0000" "$second=#00ff00"
  spanned "$folder/korva-pair-d.png" '#808080' "$first=#000080" "$second=#800080"
  set_pictures --span "$folder/korva-pair.png" "$folder/korva-pair-d.png"
  expect_monitors "the span's light half" "$first=#ff0000" "$second=#00ff00"
  session_run gsettings set org.gnome.desktop.interface color-scheme prefer-dark
  expect_monitors "the span's dark half in the dark style" "$first=#000080" "$second=#800080"
  session_run gsettings set org.gnome.desktop.interface color-scheme default
  echo "PASS: the span's pair follows the style"
}

# The real `korva apply` in the session, as the daily timer runs it: it lists
# the monitors itself, paints the composition for each (or once over the
# layout) in its hidden web view and sets them through the same desktop
# code; each monitor shows the pixels painted for it.
korva_apply() {
  session_run env XDG_DATA_HOME="$CLI_DATA" "$CLI" apply "$@" >"$SESSION_DIR/cli.out" 2>"$SESSION_DIR/cli.err" ||
    session_fail "korva apply $*: $(cat "$SESSION_DIR/cli.err")"
}
# monitor_shows_file NAME FILE [CROP]: five points of the monitor show FILE's
# own (or, with CROP "WxH+X+Y", that part of FILE's).
monitor_shows_file() {
  local name=$1 file=$2 crop=${3:-} w h want got
  read -r _ _ w h <<<"${PLACE[$name]}"
  shoot_monitor "$name" "$SESSION_DIR/monitor-$name.png" || return 1
  if [[ -n $crop ]]; then
    convert "$file" -crop "$crop" +repage "$SESSION_DIR/want-$name.png"
  else
    cp "$file" "$SESSION_DIR/want-$name.png"
  fi
  want=$(five_points_of "$SESSION_DIR/want-$name.png" "$w" "$h")
  got=$(five_points_of "$SESSION_DIR/monitor-$name.png" "$w" "$h")
  LAST_SCREEN="$name: $got (painted: $want)"
  python3 -c '
import sys
want, got = sys.argv[1].split(), sys.argv[2].split()
close = len(want) == len(got) == 5 and all(
    abs(int(a[i:i + 2], 16) - int(b[i:i + 2], 16)) <= 2 for a, b in zip(want, got) for i in (1, 3, 5))
sys.exit(0 if close else 1)' "$want" "$got"
}
# monitors_show_files NAME=FILE[:CROP]...
monitors_show_files() {
  local pair name rest
  for pair in "$@"; do
    name=${pair%%=*}
    rest=${pair#*=}
    if [[ $rest == *:* ]]; then
      monitor_shows_file "$name" "${rest%%:*}" "${rest#*:}" || return 1
    else
      monitor_shows_file "$name" "$rest" || return 1
    fi
  done
}
expect_monitor_files() {
  local what=$1
  shift
  expect_screen "$what" "$*" monitors_show_files "$@"
  if [[ -n "${KORVA_TEST_ARTIFACTS:-}" ]]; then
    mkdir -p "$KORVA_TEST_ARTIFACTS"
    local name
    for name in "${MONITORS[@]}"; do
      cp "$SESSION_DIR/monitor-$name.png" "$KORVA_TEST_ARTIFACTS/monitors_${DESKTOP_NAME}_cli_$name.png"
    done
  fi
}
# The rectangle of monitor NAME in the layout, as ImageMagick crops it.
crop_of() {
  local x y w h
  read -r x y w h <<<"${PLACE[$1]}"
  echo "${w}x${h}+${x}+${y}"
}

check_command_line() {
  local first=${MONITORS[0]} second=${MONITORS[1]} pictures
  CLI=$KORVA_CLI
  if [[ -n "$SESSION_USER" ]]; then
    cp "$KORVA_CLI" "$SESSION_DIR/korva"
    CLI="$SESSION_DIR/korva"
  fi
  CLI_DATA="$SESSION_DIR/cli-data"
  mkdir -p "$CLI_DATA"
  [[ -z "$SESSION_USER" ]] || chown "$SESSION_USER:" "$CLI_DATA"
  pictures="$CLI_DATA/korva/wallpapers"
  session_run env XDG_DATA_HOME="$CLI_DATA" "$CLI" monitors >"$SESSION_DIR/monitors" 2>&1 ||
    session_fail "korva monitors: $(cat "$SESSION_DIR/monitors")"
  [[ $(cut -f1,2 "$SESSION_DIR/monitors" | tr '\n' ' ') == "$first	1280x720 $second	720x1280 " ]] ||
    session_fail "korva monitors: $(cat "$SESSION_DIR/monitors")"
  if [[ $expected_spreading == apart ]]; then
    korva_apply --id wave-toxic
    expect_monitor_files "korva apply: each monitor its own painting" \
      "$first=$pictures/korva-wave-toxic-1280x720.png" "$second=$pictures/korva-wave-toxic-720x1280.png"
    korva_apply --id wave-toxic --span
    expect_monitor_files "korva apply --span: each monitor its part" \
      "$first=$pictures/korva-wave-toxic-span-$first.png" "$second=$pictures/korva-wave-toxic-span-$second.png"
    korva_apply --id hills-stone --monitor "$second"
    if [[ $DESKTOP_NAME == feh ]]; then
      # feh paints every head at once: one picture of the layout, the other
      # monitor painted back in as it was.
      expect_monitor_files "korva apply --monitor: the portrait monitor alone" \
        "$first=$pictures/korva-wave-toxic-span-$first.png" \
        "$second=$pictures/korva-hills-stone-monitors.png:$(crop_of "$second")"
    else
      expect_monitor_files "korva apply --monitor: the portrait monitor alone" \
        "$first=$pictures/korva-wave-toxic-span-$first.png" \
        "$second=$pictures/korva-hills-stone-720x1280.png"
    fi
  else
    korva_apply --id wave-toxic
    expect_monitor_files "korva apply: each monitor its own painting, in one picture" \
      "$first=$pictures/korva-wave-toxic-monitors.png:$(crop_of "$first")" \
      "$second=$pictures/korva-wave-toxic-monitors.png:$(crop_of "$second")"
    korva_apply --id wave-toxic --span
    expect_monitor_files "korva apply --span" \
      "$first=$pictures/korva-wave-toxic-span.png:$(crop_of "$first")" \
      "$second=$pictures/korva-wave-toxic-span.png:$(crop_of "$second")"
    # One monitor alone: the other painted back in as it was, its part of the span.
    korva_apply --id hills-stone --monitor "$second"
    expect_monitor_files "korva apply --monitor: the portrait monitor alone" \
      "$first=$pictures/korva-wave-toxic-span.png:$(crop_of "$first")" \
      "$second=$pictures/korva-hills-stone-monitors.png:$(crop_of "$second")"
  fi
  session_run env XDG_DATA_HOME="$CLI_DATA" "$CLI" history >"$SESSION_DIR/history" 2>&1
  [[ $(wc -l <"$SESSION_DIR/history") == 3 ]] || session_fail "korva history: $(cat "$SESSION_DIR/history")"
  echo "PASS: korva apply on $DESKTOP_NAME's two monitors: each its own, a span, one alone"
}

"start_$DESKTOP_NAME"
folder=$(pictures_folder)
mkdir -p "$folder"
[[ -z "$SESSION_USER" ]] || chown "$SESSION_USER:" "$folder"
expected_spreading=whole
case $DESKTOP_NAME in sway | xfce | feh) expected_spreading=apart ;; esac
[[ $(session_run "$TOOL" --spreading) == "$expected_spreading" ]] ||
  session_fail "the desktop says it can do $(session_run "$TOOL" --spreading) with several monitors, not $expected_spreading"
case $expected_spreading in
  apart) check_each ;;
  whole) check_span ;;
esac
[[ $DESKTOP_NAME != feh ]] || check_span
[[ $DESKTOP_NAME != gnome ]] || check_span_pair
if [[ -n "${KORVA_CLI:-}" ]]; then check_command_line; fi
