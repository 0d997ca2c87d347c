# Drives the application under a private Xvfb display. Source it from a bash
# test script; see README.md for the functions. Everything started here runs
# in its own process group and is stopped when the script exits.
#
# Needs: Xvfb, xdotool, xprop, ImageMagick (import, convert), dbus-run-session,
# openbox (wm_start only), and korva-wm-delete (built beside the tests; its
# path in KORVA_WM_DELETE).

set -euo pipefail

HARNESS_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$HARNESS_DIR/../support/retry.sh"
KORVA_TEST_DIR=""
KORVA_XVFB_PID=""
KORVA_WM_PID=""   # the window manager, when a test starts one
APP_PID=""        # the application process
APP_GROUP=""      # its process group: the session bus, the web processes
APP_GROUPS=()     # every group started in this test, each stopped at its end
APP_WINDOW=""     # its top-level window (X id)
APP_LOG=""        # its standard output and error
APP_STATUS=""     # its exit status, once it has ended
APP_HOME=""
HARNESS_SESSION_BUS="" # a session bus every later start shares (session_bus_start)
HARNESS_GROUPS=() # other process groups a test started, each stopped at its end

harness_fail() {
  echo "FAIL: $*" >&2
  if [[ -n "$APP_LOG" && -s "$APP_LOG" ]]; then
    echo "--- application output ---" >&2
    tail -n 40 "$APP_LOG" >&2
  fi
  exit 1
}

# Stops a process group we started: politely, then for good.
harness_stop_group() {
  local group=$1
  kill -TERM -- "-$group" 2>/dev/null || return 0
  for _ in $(seq 1 30); do
    kill -0 -- "-$group" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -KILL -- "-$group" 2>/dev/null || true
}

# harness_track_group PID: a process group the test started (setsid) that is
# stopped at its end, before the display, if the test has not stopped it.
harness_track_group() {
  HARNESS_GROUPS+=("$1")
}

harness_cleanup() {
  local status=$?
  # Every application started in this test, also one a later start replaced.
  local group
  for group in "${APP_GROUPS[@]}"; do harness_stop_group "$group"; done
  for group in "${HARNESS_GROUPS[@]}"; do harness_stop_group "$group"; done
  if [[ -n "$KORVA_WM_PID" ]]; then harness_stop_group "$KORVA_WM_PID"; fi
  if [[ -n "$KORVA_XVFB_PID" ]]; then harness_stop_group "$KORVA_XVFB_PID"; fi
  if [[ -n "$KORVA_TEST_DIR" && -z "${KORVA_KEEP_TEST_DIR:-}" ]]; then rm -rf "$KORVA_TEST_DIR"; fi
  exit "$status"
}

# harness_init [WIDTHxHEIGHT]: a fresh test folder ($KORVA_TEST_DIR) and a
# private display (1280x800 unless told).
harness_init() {
  KORVA_TEST_DIR=$(mktemp -d "${TMPDIR:-/tmp}/korva-app-test.XXXXXX")
  APP_HOME="$KORVA_TEST_DIR/home"
  A11Y_PAGE="$KORVA_TEST_DIR/page.txt"
  # Where Korva keeps the pictures it sets: its folder in the user's data
  # folder (XDG_DATA_HOME of session_env, and ~/.local/share without it).
  KORVA_PICTURES="$APP_HOME/.local/share/korva/wallpapers"
  mkdir -p "$APP_HOME"
  trap harness_cleanup EXIT
  trap 'exit 130' INT TERM
  display_start "${1:-1280x800}"
}

# display_start [WIDTHxHEIGHT]: starts Xvfb on a free display number, exports DISPLAY.
display_start() {
  local size=${1:-1280x800}
  local number_file="$KORVA_TEST_DIR/display"
  : > "$number_file"
  setsid Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset \
    3>"$number_file" >"$KORVA_TEST_DIR/xvfb.log" 2>&1 &
  KORVA_XVFB_PID=$!
  for _ in $(seq 1 100); do
    if [[ $(cat "$number_file") =~ ^[0-9]+$'\n'?$ ]] && grep -q . "$number_file"; then
      export DISPLAY=":$(head -n1 "$number_file")"
      return 0
    fi
    kill -0 "$KORVA_XVFB_PID" 2>/dev/null || harness_fail "Xvfb did not start: $(cat "$KORVA_TEST_DIR/xvfb.log")"
    sleep 0.1
  done
  harness_fail "Xvfb gave no display number"
}

# wm_start: starts openbox on the display (with its stock configuration) and
# waits until it manages the screen.
wm_start() {
  setsid openbox --sm-disable >"$KORVA_TEST_DIR/openbox.log" 2>&1 &
  KORVA_WM_PID=$!
  for _ in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
    kill -0 "$KORVA_WM_PID" 2>/dev/null || harness_fail "openbox did not start: $(cat "$KORVA_TEST_DIR/openbox.log")"
    sleep 0.1
  done
  harness_fail "openbox did not take the screen"
}

# session_bus_start: starts a session bus that the applications started after
# it share (as the launches of one desktop session do) instead of one bus each.
session_bus_start() {
  local address="unix:path=$KORVA_TEST_DIR/session-bus"
  setsid dbus-daemon --session --nofork --address="$address" >"$KORVA_TEST_DIR/session-bus.log" 2>&1 &
  harness_track_group $!
  for _ in $(seq 1 100); do
    if DBUS_SESSION_BUS_ADDRESS=$address dbus-send --session --print-reply --dest=org.freedesktop.DBus \
      /org/freedesktop/DBus org.freedesktop.DBus.GetId >/dev/null 2>&1; then
      HARNESS_SESSION_BUS=$address
      return 0
    fi
    sleep 0.05
  done
  harness_fail "the session bus did not start: $(cat "$KORVA_TEST_DIR/session-bus.log")"
}

# session_env: the clean environment an application starts with (see app_start).
session_env() {
  printf '%s\n' "PATH=/usr/local/bin:/usr/bin:/bin" "HOME=$APP_HOME" "TMPDIR=$KORVA_TEST_DIR/tmp" \
    "XDG_DATA_HOME=$APP_HOME/.local/share" "XDG_CACHE_HOME=$APP_HOME/.cache" \
    "XDG_CONFIG_HOME=$APP_HOME/.config" "LANG=C.UTF-8"
  if [[ -n "${DISPLAY:-}" ]]; then echo "DISPLAY=$DISPLAY"; fi
  if [[ -n "$HARNESS_SESSION_BUS" ]]; then echo "DBUS_SESSION_BUS_ADDRESS=$HARNESS_SESSION_BUS"; fi
}

# app_start EXECUTABLE [NAME=VALUE...]: starts the application with a clean
# environment: the display, a session bus of its own (or the one of
# session_bus_start), and HOME, TMPDIR and the
# XDG folders inside the test folder (override any of them with NAME=VALUE,
# e.g. PATH=/stand-ins:/usr/bin). HOME is $APP_HOME, which persists between
# starts in one test (local storage survives a restart). Sets APP_PID,
# APP_GROUP, APP_LOG.
app_start() {
  local executable=$1
  shift
  APP_HOME=${APP_HOME:-"$KORVA_TEST_DIR/home"}
  mkdir -p "$APP_HOME" "$KORVA_TEST_DIR/tmp"
  APP_LOG="$KORVA_TEST_DIR/app.log"
  APP_STATUS=""
  APP_WINDOW=""
  local environment
  mapfile -t environment < <(session_env)
  environment+=("$@")
  # The group leader is the session bus runner, the application its child; or,
  # on a shared bus, the application itself.
  local bus=(dbus-run-session --)
  if [[ -n "$HARNESS_SESSION_BUS" ]]; then bus=(); fi
  setsid env -i "${environment[@]}" "${bus[@]}" "$executable" >"$APP_LOG" 2>&1 &
  APP_GROUP=$!
  APP_GROUPS+=("$APP_GROUP")
  local name
  name=$(basename "$executable")
  for _ in $(seq 1 100); do
    APP_PID=$(pgrep -g "$APP_GROUP" -x "${name:0:15}" | head -n1 || true)
    [[ -n "$APP_PID" ]] && return 0
    kill -0 "$APP_GROUP" 2>/dev/null || return 0  # already ended: see app_wait_exit
    sleep 0.05
  done
  harness_fail "$name did not start"
}

# app_window [TIMEOUT_S]: waits for the application's visible window; sets APP_WINDOW.
app_window() {
  local timeout=${1:-30}
  local deadline=$((SECONDS + timeout))
  while ((SECONDS < deadline)); do
    APP_WINDOW=$(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null | head -n1 || true)
    [[ -n "$APP_WINDOW" ]] && return 0
    kill -0 "$APP_PID" 2>/dev/null || harness_fail "the application ended before showing a window"
    sleep 0.1
  done
  harness_fail "no window after ${timeout}s"
}

# app_window_state: the window's _NET_WM_STATE as the window manager sets it,
# e.g. "_NET_WM_STATE_FULLSCREEN" (empty when none).
app_window_state() {
  xprop -id "$APP_WINDOW" _NET_WM_STATE | sed -n 's/^_NET_WM_STATE(ATOM) = //p'
}

# app_wait_state with|without ATOM [TIMEOUT_S]: waits until the window's
# _NET_WM_STATE holds ATOM (with) or does not (without).
app_wait_state() {
  local wanted=$1 atom=$2 timeout=${3:-10} state=""
  local deadline=$((SECONDS + timeout))
  while ((SECONDS < deadline)); do
    state=$(app_window_state)
    case "$wanted, $state" in
      "with, "*"$atom"*) return 0 ;;
      "with, "*) ;;
      *"$atom"*) ;;
      *) return 0 ;;
    esac
    sleep 0.1
  done
  harness_fail "window state '$state' after ${timeout}s: expected it $wanted $atom"
}

# app_geometry: prints "X Y WIDTH HEIGHT" of the window on the screen.
app_geometry() {
  local X Y WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$APP_WINDOW")"
  echo "$X $Y $WIDTH $HEIGHT"
}

# app_screenshot FILE: the window as PNG (the whole screen without a window).
app_screenshot() {
  if [[ -n "$APP_WINDOW" ]]; then
    import -window "$APP_WINDOW" "$1"
  else
    import -window root "$1"
  fi
}

# image_colours FILE [GEOMETRY]: the number of distinct colours (in a crop such as 200x100+0+50).
image_colours() {
  if [[ -n "${2:-}" ]]; then
    convert "$1" -crop "$2" +repage -format %k info:
  else
    convert "$1" -format %k info:
  fi
}

# image_pixel FILE X Y: the pixel's colour as "#rrggbb".
image_pixel() {
  convert "$1" -crop "1x1+$2+$3" +repage -depth 8 -format '#%[hex:p{0,0}]' info: | tr 'A-F' 'a-f' | cut -c1-7
}

# app_wait_painted MIN_COLOURS [TIMEOUT_S] [GEOMETRY]: waits until a screenshot of
# the window holds at least MIN_COLOURS colours; leaves it in $KORVA_TEST_DIR/painted.png.
app_wait_painted() {
  local minimum=$1 timeout=${2:-60} crop=${3:-}
  local deadline=$((SECONDS + timeout)) shot="$KORVA_TEST_DIR/painted.png" colours=0
  while ((SECONDS < deadline)); do
    app_screenshot "$shot"
    colours=$(image_colours "$shot" "$crop")
    ((colours >= minimum)) && return 0
    sleep 0.25
  done
  harness_fail "the window shows $colours colours after ${timeout}s, expected at least $minimum"
}

# app_focus: gives the window the keyboard focus (there is no window manager).
app_focus() {
  xdotool windowfocus --sync "$APP_WINDOW"
}

# app_click X Y [BUTTON]: clicks at window coordinates.
app_click() {
  xdotool mousemove --window "$APP_WINDOW" --sync "$1" "$2" click "${3:-1}"
}

# app_key KEYS...: presses keys (xdotool names, e.g. ctrl+q) in the focused window.
app_key() {
  app_focus
  xdotool key --clearmodifiers "$@"
}

# app_close: asks the window to close as a window manager would.
app_close() {
  "${KORVA_WM_DELETE:?path of korva-wm-delete}" "$APP_WINDOW"
}

# app_wait_exit [TIMEOUT_S]: waits for the application to end; sets APP_STATUS.
# The rest of its process group (session bus, web processes) is then stopped.
app_wait_exit() {
  local timeout=${1:-20}
  local deadline=$((SECONDS + timeout))
  while kill -0 "$APP_GROUP" 2>/dev/null; do
    ((SECONDS < deadline)) || harness_fail "the application did not end within ${timeout}s"
    sleep 0.05
  done
  local status=0
  wait "$APP_GROUP" || status=$?
  APP_STATUS=$status
  harness_stop_group "$APP_GROUP"
  APP_GROUP=""
}

# app_dialogs: the application's dialogs as its accessibility bus shows them
# (a11y_probe.py): lines "dialog<TAB>TITLE", "text<TAB>...", "button<TAB>...".
# Debian's interpreter: it has the introspection bindings (python3-gi).
app_dialogs() { /usr/bin/python3 "$HARNESS_DIR/a11y_probe.py" "$APP_PID" dialogs; }

# ---- The page and the menu over AT-SPI (a11y_probe.py) --------------------

# read_page: the page's accessible objects into $A11Y_PAGE (false while there is none).
read_page() { /usr/bin/python3 "$HARNESS_DIR/a11y_probe.py" "$APP_PID" page >"$A11Y_PAGE" 2>"$KORVA_TEST_DIR/probe.err"; }
# wait_page TIMEOUT_S WHAT PATTERN: reads the page until a line matches PATTERN.
wait_page() {
  local deadline=$((SECONDS + $1))
  while ((SECONDS < deadline)); do
    read_page && grep -qxP "$3" "$A11Y_PAGE" && return 0
    sleep 0.5
  done
  cp "$A11Y_PAGE" "$KORVA_TEST_DIR/last_page.txt" 2>/dev/null || true
  harness_fail "$2 not in the accessibility tree after $1 s: $(head -c 2000 "$A11Y_PAGE"; cat "$KORVA_TEST_DIR/probe.err")"
}
# focused: the role and name of what has the keyboard focus (the last
# focused object: the document comes first).
focused() { grep '^focused' "$A11Y_PAGE" | tail -n1 | cut -f2-; }
# menu_items: the window menu's items, one a line, submenus' after their own,
# joined by "|".
menu_items() { /usr/bin/python3 "$HARNESS_DIR/a11y_probe.py" "$APP_PID" menu | cut -f2 | tr '\n' '|'; }

# app_dialog_window: the X id of a visible window titled KORVA beside the main
# window (the application's dialog); empty when there is none.
app_dialog_window() {
  xdotool search --onlyvisible --pid "$APP_PID" --name '^KORVA$' | grep -vx "$APP_WINDOW" | head -n1 || true
}

# expect_equal ACTUAL EXPECTED WHAT
expect_equal() {
  [[ "$1" == "$2" ]] || harness_fail "$3: got '$1', expected '$2'"
}

# ---- Waiting, pictures and artifacts ---------------------------------------

# wait_for TIMEOUT_S WHAT COMMAND...: retries COMMAND every 0.25 s until it
# succeeds; fails naming WHAT after TIMEOUT_S.
wait_for() { retry_until "$1" harness_fail "$2" "${@:3}"; }

# artifact FILE NAME: keeps a copy of FILE as NAME in $KORVA_TEST_ARTIFACTS, when set.
artifact() {
  if [[ -n "${KORVA_TEST_ARTIFACTS:-}" ]]; then
    mkdir -p "$KORVA_TEST_ARTIFACTS" && cp "$1" "$KORVA_TEST_ARTIFACTS/$2"
  fi
}

# png_size FILE: "PNG WIDTH HEIGHT" once ImageMagick reads the whole file
# (empty before); png_ready FILE succeeds then.
png_size() { identify -format '%m %w %h' "$1" 2>/dev/null; }
png_ready() { [[ -n "$(png_size "$1")" ]]; }

# same_pixels EXPECTED ACTUAL: fails unless ACTUAL has EXPECTED's size and
# not one pixel differs.
same_pixels() {
  local size_a size_b differing
  size_a=$(identify -format '%w %h' "$1")
  size_b=$(identify -format '%w %h' "$2")
  [[ $size_a == "$size_b" ]] || harness_fail "$2 is $size_b, $1 $size_a"
  differing=$(compare -metric AE "$1" "$2" null: 2>&1 || true)
  [[ $differing == 0 ]] || harness_fail "$2: $differing pixels differ from $1"
}

# root_shows PICTURE: the root window right of the application's window (x
# 840 on, on the 1280 x 800 screen) shows PICTURE scaled to cover the screen
# and centred, as feh's --bg-fill and pcmanfm's "crop" lay it out; compared
# at a coarse scale, so that scaling filters do not matter.
root_shows() {
  local root="$KORVA_TEST_DIR/root.png" region=440x800+840+0
  import -window root "$root"
  convert "$root" -crop "$region" +repage -resize '22x40!' "$root.small.png"
  convert "$1" -resize '1280x800^' -gravity center -extent 1280x800 \
    +gravity -crop "$region" +repage -resize '22x40!' "$root.want.png"
  local error
  error=$( (compare -metric RMSE "$root.small.png" "$root.want.png" null: 2>&1 || true) | sed -n 's/.*(\(.*\)).*/\1/p')
  awk -v e="$error" 'BEGIN { exit !(e != "" && e < 0.04) }'
}

# ---- The fixture page's report ----------------------------------------------

# fixture_report TIMEOUT_S WHAT: waits until the fixture page has handed its
# report over (fixture_commands.cpp prints it between marker lines) and sets
# $report to its lines; fails naming WHAT.
fixture_report() {
  wait_for "$1" "$2" grep -q "^--- end of report ---$" "$APP_LOG"
  report=$(sed -n '/^--- fixture report ---$/,/^--- end of report ---$/p' "$APP_LOG" | sed '1d;$d')
}

# report_line NAME: what the report says for NAME (its line after the tab).
report_line() { echo "$report" | grep "^$1	" | cut -f2-; }

# ---- The pages in the window -------------------------------------------------

# probe ARGS...: finds the pages' controls in a screenshot (road_probe.py).
probe() { python3 "$HARNESS_DIR/road_probe.py" "$@"; }

# page_locate: where the page's 800 x 600 area sits in the window, below the
# title bar and inside a thin frame: sets $border and $top (window
# coordinates), and $shot, the file page_screen writes.
page_locate() {
  local width height
  read -r _ _ width height < <(app_geometry)
  border=$(((width - 800) / 2))
  top=$((height - 600 - border))
  shot="$KORVA_TEST_DIR/shot.png"
}

# page_screen: a screenshot of the window into $shot.
page_screen() { app_screenshot "$shot"; }

# page_click X Y: a click at page coordinates; the pointer then rests where it
# hovers over nothing that the probes look at.
page_click() {
  app_click $((border + $1)) $((top + $2))
  xdotool mousemove --window "$APP_WINDOW" --sync $((border + 400)) $((top + 150))
}

# page_pixel X Y: the colour at page coordinates in the last screenshot.
page_pixel() { image_pixel "$shot" $((border + $1)) $((top + $2)); }

# The viewer's bar: 20px above the bottom, its controls centred on y 552.
bar_y=552
# find_viewer_bar: succeeds once the viewer is painted with its apply button
# enabled, and sets apply_x and download_x (page coordinates). The apply
# button is the bar's only white pill (looked for on a row of its top
# padding, above the text); the download button is 34px wide, 6px to its left.
find_viewer_bar() {
  page_screen
  local found first last
  found=$(probe white-h "$shot" $((top + bar_y - 11)) $((border + 400)) $((border + 800)) 100 300) || return 1
  read -r first last <<<"$found"
  apply_x=$(((first + last) / 2 - border))
  download_x=$((first - border - 6 - 17))
}

# The middle of the home page's first card of a row: 24px section + 24px
# carousel padding + 140.
card_x=188
# find_last_card: sets card_y (page coordinates) to the last row's first card.
find_last_card() {
  page_screen
  card_y=$(probe card "$shot" $((border + card_x)) "$top" $((top + 600))) || return 1
  card_y=$((card_y - top))
}
# card_settled: smooth scrolling has settled when the card stays put for half a second.
card_settled() {
  find_last_card || return 1
  local before=$card_y
  sleep 0.5
  find_last_card && ((card_y == before))
}
