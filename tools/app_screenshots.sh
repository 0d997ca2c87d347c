#!/usr/bin/env bash
# The application's screenshots for its AppStream metainfo, made from the real
# release build: a private Xvfb screen of 1280 x 800 with openbox, Korva
# started afresh for each picture, its window maximised (a double click on its
# header bar), then driven with the keyboard as a person would:
#
#   home.png        the home page: the featured wallpaper
#   catalogue.png   the home page further down: the catalogue's rows
#   viewer.png      the featured wallpaper in the viewer (the hero's link)
#   create.png      the create page (the second link of the navigation bar)
#                   with Montanhas on Neon Horizon chosen
#
#   tools/app_screenshots.sh [KORVA [OUT_DIR [LOCALE]]]
#     KORVA    default build/release/host/src/app/korva (cmake --preset release)
#     OUT_DIR  default packaging/screenshots
#     LOCALE   the LANG Korva runs in, default C.UTF-8 (Brazilian Portuguese);
#              en_US.UTF-8 into packaging/screenshots/en for the English ones
#
# packaging/screenshots/ is what the metainfo names: publish its files at
# https://korva.app/screenshots/<name>.png (the English ones under en/) with
# each release (the software centres download them from there). Look at each
# picture before committing it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
korva=$(realpath "${1:-$root/build/release/host/src/app/korva}")
out=$(realpath -m "${2:-$root/packaging/screenshots}")
locale=${3:-C.UTF-8}
[[ -x $korva ]] || { echo "no korva at $korva: build the release preset first" >&2; exit 1; }
mkdir -p "$out"

source "$root/host/tests/app/harness.sh"
harness_init 1280x800
wm_start

# settled: the screen stays the same for a second (the pages' paintings and
# fades have finished). Leaves it in $shot.
shot="$KORVA_TEST_DIR/shot.png"
settled() {
  local previous="$KORVA_TEST_DIR/previous.png" deadline=$((SECONDS + 90))
  import -window root "$previous"
  while ((SECONDS < deadline)); do
    sleep 1
    import -window root "$shot"
    if (($(image_colours "$shot") >= 500)) &&
      [[ $(compare -metric AE "$shot" "$previous" null: 2>&1) == 0 ]]; then
      return 0
    fi
    cp "$shot" "$previous"
  done
  harness_fail "the screen did not settle within 90s"
}

# launch: Korva, its window maximised, the pointer resting on the header bar.
launch() {
  app_start "$korva" "LANG=$locale"
  app_window 60
  app_wait_painted 500 120
  local _x _y width _height
  read -r _x _y width _height < <(app_geometry)
  xdotool mousemove --window "$APP_WINDOW" --sync $((width / 2)) 20 click --repeat 2 --delay 80 1
  for _ in $(seq 1 50); do
    [[ $(app_window_state) == *_NET_WM_STATE_MAXIMIZED_HORZ* ]] && break
    sleep 0.1
  done
  [[ $(app_window_state) == *_NET_WM_STATE_MAXIMIZED_HORZ* ]] || harness_fail "the window was not maximised"
  xdotool mousemove 1100 16
}

finish() {
  app_key ctrl+q
  app_wait_exit 30
}

# take NAME KEYS...: a fresh start, the keys (if any), the settled screen as
# NAME.png. A key "click:X,Y" clicks there instead (screen coordinates);
# "wait" lets the page settle first.
take() {
  local name=$1 key
  shift
  launch
  for key in "$@"; do
    case $key in
      click:*)
        local at=${key#click:}
        xdotool mousemove --sync "${at%,*}" "${at#*,}" click 1
        ;;
      wait) settled ;;
      *) app_key "$key" ;;
    esac
  done
  xdotool mousemove 1100 16
  settled
  convert "$shot" -strip "$out/$name.png"
  echo "$out/$name.png: $(identify -format '%wx%h' "$out/$name.png")"
  finish
}

# repeat N KEY: KEY N times, as separate words.
repeat() { local i; for ((i = 0; i < $1; i++)); do echo "$2"; done; }

# shellcheck disable=SC2046 # each key a word of its own
{
  take home
  # Fourteen arrow-key steps down: the rows of waves and mountains.
  take catalogue $(repeat 14 Down)
  # The hero's link is the page's fifth stop for the keyboard (after the two
  # navigation links and the two theme buttons).
  take viewer Tab Tab Tab Tab Tab Return
  # The create page is the second stop. There, after the same four, come the six
  # patterns (Montanhas is the fourth) and the fourteen palettes (Neon Horizon
  # is the ninth); a click on the empty page then takes the focus ring away.
  take create Tab Tab Return wait $(repeat 8 Tab) Return $(repeat 11 Tab) Return click:500,150
}
