# A private desktop session for tests against the real desktop components:
# an Xvfb display (or none, for Wayland compositors), a session bus, and a
# HOME, XDG_CONFIG_HOME and XDG_RUNTIME_DIR of its own, shared by the desktop
# and by Korva's code. Source it from a bash test script. Everything started
# here runs in a process group of its own and is stopped when the script
# exits.
#
#   source session.sh
#   session_init                 # $SESSION_DIR, cleanup at exit
#   session_display              # Xvfb 1920x1080, exports DISPLAY
#   session_bus                  # dbus-daemon --session: DBUS_SESSION_BUS_ADDRESS
#   session_start NAME CMD...    # a desktop component, logged to $SESSION_DIR/NAME.log
#   session_wait WHAT TIMEOUT CMD...   # retries CMD until it succeeds
#   check_three_pictures         # red, blue under the same name, green under a new one
#
# Skips (exit 77) when a program the test needs is missing: session_need PROG...

set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../support/retry.sh"

SESSION_DIR=""
SESSION_GROUPS=()   # process groups we started
SESSION_PIDS=()     # single processes we started (daemons that forked)
SESSION_ENV=()      # the environment of the desktop and of Korva's code
SESSION_USER=""     # run everything as this user (setpriv), when set
SCREEN_SIZE=1920x1080
TOOL=${KORVA_SET_DESKTOP_PICTURE:-}

session_fail() {
  echo "FAIL: $*" >&2
  if [[ -n "$SESSION_DIR" ]]; then
    for log in "$SESSION_DIR"/*.log; do
      [[ -s "$log" ]] || continue
      echo "--- $(basename "$log") ---" >&2
      tail -n 15 "$log" >&2
    done
  fi
  exit 1
}

session_need() {
  local program
  for program in "$@"; do
    command -v "$program" >/dev/null || [[ -x "$program" ]] || {
      echo "SKIP: $program is not installed"
      exit 77
    }
  done
}

session_stop_group() {
  local group=$1
  kill -TERM -- "-$group" 2>/dev/null || return 0
  for _ in $(seq 1 30); do
    kill -0 -- "-$group" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -KILL -- "-$group" 2>/dev/null || true
}

session_cleanup() {
  local status=$?
  local i
  for ((i = ${#SESSION_GROUPS[@]} - 1; i >= 0; i--)); do session_stop_group "${SESSION_GROUPS[i]}"; done
  for pid in "${SESSION_PIDS[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  # What the desktop started outside its group (plasmashell's
  # plasma_waitforname, services the bus started) carries the session's HOME.
  if [[ -n "$SESSION_DIR" ]]; then
    local proc
    for proc in /proc/[0-9]*; do
      if { tr '\0' '\n' <"$proc/environ"; } 2>/dev/null | grep -qxF "HOME=$SESSION_DIR/home"; then
        kill -KILL "${proc#/proc/}" 2>/dev/null || true
      fi
    done
  fi
  if [[ -n "$SESSION_DIR" && -z "${KORVA_KEEP_TEST_DIR:-}" ]]; then rm -rf "$SESSION_DIR"; fi
  exit "$status"
}

# session_init [USER]: the session's folders; with USER, every program of the
# session runs as that user (some compositors refuse to run as root).
session_init() {
  SESSION_USER=${1:-}
  SESSION_DIR=$(mktemp -d "${TMPDIR:-/tmp}/korva-desktop-test.XXXXXX")
  chmod 0755 "$SESSION_DIR"
  trap session_cleanup EXIT
  trap 'exit 130' INT TERM
  local home="$SESSION_DIR/home" run="$SESSION_DIR/run"
  mkdir -p "$home/.config" "$home/.local/share" "$home/.cache" "$run" "$SESSION_DIR/pictures"
  chmod 0700 "$run"
  if [[ -n "$SESSION_USER" ]]; then chown -R "$SESSION_USER:" "$home" "$run" "$SESSION_DIR/pictures"; fi
  SESSION_ENV=(
    "PATH=/usr/local/bin:/usr/bin:/bin"
    "HOME=$home"
    "XDG_CONFIG_HOME=$home/.config"
    "XDG_DATA_HOME=$home/.local/share"
    "XDG_CACHE_HOME=$home/.cache"
    "XDG_RUNTIME_DIR=$run"
    "LANG=C.UTF-8"
    "NO_AT_BRIDGE=1"
  )
}

# session_set NAME=VALUE...: adds to (or replaces in) the session's environment.
session_set() {
  local pair name i
  for pair in "$@"; do
    name=${pair%%=*}
    for i in "${!SESSION_ENV[@]}"; do
      [[ ${SESSION_ENV[i]%%=*} == "$name" ]] && unset 'SESSION_ENV[i]'
    done
    SESSION_ENV+=("$pair")
  done
  SESSION_ENV=("${SESSION_ENV[@]}")
}

# session_get NAME: the value in the session's environment.
session_get() {
  local pair
  for pair in "${SESSION_ENV[@]}"; do
    [[ ${pair%%=*} == "$1" ]] && { echo "${pair#*=}"; return 0; }
  done
  return 1
}

# session_command CMD...: sets SESSION_COMMAND to CMD run in the session's
# environment (as its user).
session_command() {
  SESSION_COMMAND=(env -i "${SESSION_ENV[@]}" "$@")
  if [[ -n "$SESSION_USER" ]]; then
    SESSION_COMMAND=(setpriv --reuid="$SESSION_USER" --regid="$(id -gn "$SESSION_USER")"
      --clear-groups "${SESSION_COMMAND[@]}")
  fi
}

# session_run CMD...: runs CMD in the session's environment and waits for it.
session_run() {
  session_command "$@"
  "${SESSION_COMMAND[@]}"
}

# session_display [-noreset]: Xvfb on a free display number.
session_display() {
  local number_file="$SESSION_DIR/display"
  : >"$number_file"
  setsid Xvfb -displayfd 3 -screen 0 "${SCREEN_SIZE}x24" -nolisten tcp "$@" \
    3>"$number_file" >"$SESSION_DIR/xvfb.log" 2>&1 &
  SESSION_GROUPS+=($!)
  for _ in $(seq 1 100); do
    if grep -q . "$number_file"; then
      session_set "DISPLAY=:$(head -n1 "$number_file")"
      return 0
    fi
    sleep 0.1
  done
  session_fail "Xvfb gave no display number"
}

# session_bus [VARIABLE]: a session bus daemon; its address goes into
# VARIABLE (default DBUS_SESSION_BUS_ADDRESS).
session_bus() {
  local variable=${1:-DBUS_SESSION_BUS_ADDRESS} out
  out=$(session_run dbus-daemon --session --fork --print-address=1 --print-pid=1)
  SESSION_PIDS+=("$(sed -n 2p <<<"$out")")
  session_set "$variable=$(head -n1 <<<"$out")"
}

# session_start NAME CMD...: starts a component of the desktop in a process
# group of its own, logged to $SESSION_DIR/NAME.log.
session_start() {
  local name=$1
  shift
  session_command "$@"
  setsid "${SESSION_COMMAND[@]}" >"$SESSION_DIR/$name.log" 2>&1 </dev/null &
  SESSION_GROUPS+=($!)
}

# session_wait WHAT TIMEOUT_S CMD...: retries CMD until it succeeds.
session_wait() { retry_until "$2" session_fail "$1" "${@:3}"; }

# The screen as PNG; a desktop that X11 cannot see (Wayland) replaces it.
session_screenshot() {
  session_run import -window root "$1"
}

# five_points IMAGE: the colours (#rrggbb) of five points spread over a
# 1920 x 1080 image, away from the corners where desktop icons sit.
five_points() {
  convert "$1" -alpha off -depth 8 \
    \( +clone -crop 1x1+960+540 \) \( -clone 0 -crop 1x1+1500+300 \) \
    \( -clone 0 -crop 1x1+1500+800 \) \( -clone 0 -crop 1x1+700+900 \) \
    \( -clone 0 -crop 1x1+1800+1000 \) -delete 0 +repage -format '#%[hex:p{0,0}] ' info: |
    tr 'A-F' 'a-f'
}

# screen_shows COLOUR: the five points of the screen all show COLOUR (#rrggbb).
screen_shows() {
  local shot="$SESSION_DIR/screen.png" want=$1 got
  session_screenshot "$shot" || return 1
  got=$(five_points "$shot")
  LAST_SCREEN="$got"
  [[ $got == "$want $want $want $want $want " ]]
}

# screen_shows_picture FILE: the five points of the screen show FILE's own
# colours there (each channel within 2 of them).
screen_shows_picture() {
  local shot="$SESSION_DIR/screen.png" want got
  session_screenshot "$shot" || return 1
  want=$(five_points "$1")
  got=$(five_points "$shot")
  LAST_SCREEN="$got (the picture: $want)"
  python3 -c '
import sys
want, got = sys.argv[1].split(), sys.argv[2].split()
close = len(want) == len(got) == 5 and all(
    abs(int(a[i:i + 2], 16) - int(b[i:i + 2], 16)) <= 2 for a, b in zip(want, got) for i in (1, 3, 5))
sys.exit(0 if close else 1)' "$want" "$got"
}

# apply PICTURE: sets the picture through Korva's own desktop code, as
# set_wallpaper does.
apply() {
  session_run "${TOOL:?path of korva_set_desktop_picture}" "$1" >"$SESSION_DIR/shown" \
    2>"$SESSION_DIR/error" || session_fail "not applied: $(cat "$SESSION_DIR/error")"
}

# expect_shown COLOUR WHAT: the screen shows COLOUR within 15 s.
expect_shown() { expect_screen "$2" "$1 everywhere" screen_shows "$1"; }

# expect_picture FILE WHAT: the screen shows FILE's own pixels within 15 s.
expect_picture() { expect_screen "$2" "the picture's colours" screen_shows_picture "$1"; }

# expect_screen WHAT EXPECTED CHECK...: CHECK passes within 15 s.
expect_screen() {
  local what=$1 expected=$2
  shift 2
  local deadline=$((SECONDS + 15))
  until "$@"; do
    if ((SECONDS >= deadline)); then
      if [[ -n "${KORVA_TEST_ARTIFACTS:-}" ]]; then
        mkdir -p "$KORVA_TEST_ARTIFACTS"
        cp "$SESSION_DIR/screen.png" "$KORVA_TEST_ARTIFACTS/desktop_$DESKTOP_NAME-failed.png"
      fi
      session_fail "$what: the screen shows ${LAST_SCREEN:-nothing}, expected $expected"
    fi
    sleep 0.25
  done
}

# picture FILE COLOUR: a 640 x 360 picture of one colour, written the way the
# commands write (a new file renamed over the old one).
picture() {
  convert -size 640x360 "xc:$2" "PNG24:$1.new"
  [[ -z "$SESSION_USER" ]] || chown "$SESSION_USER:" "$1.new"
  mv "$1.new" "$1"
}

# The pictures' folder holds spaces, both quotes and non-ASCII characters, as
# a TMPDIR may: each desktop's tool gets the path through its own quoting.
pictures_folder() { echo "$SESSION_DIR/pictures/pasta \"nova\" d'Ana área"; }

# check_three_pictures: red, then blue under the same file name, then green
# under a new name; each is shown on the screen.
check_three_pictures() {
  local folder
  folder=$(pictures_folder)
  mkdir -p "$folder"
  [[ -z "$SESSION_USER" ]] || chown "$SESSION_USER:" "$folder"
  picture "$folder/korva-custom-7.png" '#ff0000'
  apply "$folder/korva-custom-7.png"
  expect_shown '#ff0000' "red"
  picture "$folder/korva-custom-7.png" '#0000ff'
  apply "$folder/korva-custom-7.png"
  expect_shown '#0000ff' "blue under the same name"
  picture "$folder/korva-aurora-d.png" '#00ff00'
  apply "$folder/korva-aurora-d.png"
  expect_shown '#00ff00' "green under a new name"
  if [[ -n "${KORVA_TEST_ARTIFACTS:-}" ]]; then
    mkdir -p "$KORVA_TEST_ARTIFACTS"
    cp "$SESSION_DIR/screen.png" "$KORVA_TEST_ARTIFACTS/desktop_$DESKTOP_NAME.png"
  fi
  echo "PASS: $DESKTOP_NAME shows each picture"
}

# expect_refused PICTURE TEXT WHAT: setting PICTURE fails within 5 s with an
# error that holds TEXT.
expect_refused() {
  local start=$SECONDS
  if session_run "$TOOL" "$1" >"$SESSION_DIR/shown" 2>"$SESSION_DIR/error"; then
    session_fail "$3: reported as set"
  fi
  ((SECONDS - start <= 5)) || session_fail "$3: the failure took $((SECONDS - start)) s"
  grep -qF "$2" "$SESSION_DIR/error" || session_fail "$3: the error reads: $(cat "$SESSION_DIR/error")"
}

# session_processes NAME: the processes named NAME that belong to this session.
session_processes() {
  local pid
  for pid in $(pgrep -x "$1"); do
    if { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qxF "HOME=$SESSION_DIR/home"; then
      echo "$pid"
    fi
  done
}
