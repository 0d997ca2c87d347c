#!/usr/bin/env bash
# The road home → a card → the viewer → "Definir Papel de Parede" against a
# real desktop: LXDE's pcmanfm draws the desktop of the private display, and
# the screen beside Korva's window shows the applied picture. Once pcmanfm's
# desktop has gone, applying again fails with the alert.
source "$(dirname "$0")/harness.sh"
harness_init
probe() { python3 "$(dirname "$0")/road_probe.py" "$@"; }
command -v pcmanfm >/dev/null || { echo "SKIP: pcmanfm is not installed"; exit 77; }

# The desktop shares the application's folders, as in a session.
runtime="$KORVA_TEST_DIR/run"
mkdir -m 0700 "$runtime"
desktop_group=""
stop_desktop() {
  [[ -n "$desktop_group" ]] && harness_stop_group "$desktop_group"
  desktop_group=""
}
cleanup() {
  local status=$?
  stop_desktop
  (exit "$status")
  harness_cleanup
}
trap cleanup EXIT
setsid env -i PATH=/usr/bin:/bin "HOME=$APP_HOME" "XDG_CONFIG_HOME=$APP_HOME/.config" \
  "XDG_CACHE_HOME=$APP_HOME/.cache" "XDG_RUNTIME_DIR=$runtime" "DISPLAY=$DISPLAY" LANG=C.UTF-8 \
  XDG_CURRENT_DESKTOP=LXDE pcmanfm --desktop >"$KORVA_TEST_DIR/pcmanfm.log" 2>&1 </dev/null &
desktop_group=$!
socket="$runtime/pcmanfm-socket--${DISPLAY#:}"

wait_for() {
  local timeout=$1 what=$2
  shift 2
  local deadline=$((SECONDS + timeout))
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < deadline)) || harness_fail "$what: not within ${timeout}s"
    sleep 0.25
  done
}
wait_for 30 "pcmanfm's desktop" test -S "$socket"

app_start "$KORVA_APP" XDG_CURRENT_DESKTOP=LXDE "XDG_RUNTIME_DIR=$runtime"
app_window 30
read -r _ _ width height < <(app_geometry)
border=$(((width - 800) / 2))
top=$((height - 600 - border))
app_wait_painted 500 120

shot="$KORVA_TEST_DIR/shot.png"
screen() { app_screenshot "$shot"; }
click() {
  app_click $((border + $1)) $((top + $2))
  xdotool mousemove --window "$APP_WINDOW" --sync $((border + 400)) $((top + 150))
}

# The last row's first card (see test_road.sh for the page's geometry).
click 400 200
app_key End
card_x=188
find_last_card() {
  screen
  card_y=$(probe card "$shot" $((border + card_x)) "$top" $((top + 600))) || return 1
  card_y=$((card_y - top))
}
card_settled() {
  find_last_card || return 1
  local before=$card_y
  sleep 0.5
  find_last_card && ((card_y == before))
}
wait_for 30 "the last row of cards" card_settled
click "$card_x" "$card_y"
bar_y=552
find_viewer_bar() {
  screen
  local found
  found=$(probe white-h "$shot" $((top + bar_y - 11)) $((border + 400)) $((border + 800)) 100 300) || return 1
  read -r first last <<<"$found"
  apply_x=$(((first + last) / 2 - border))
}
wait_for 60 "the viewer page" find_viewer_bar
id=desert-fire
applied="$KORVA_TEST_DIR/tmp/korva/korva-$id.png"

# The screen right of the window shows the picture as pcmanfm lays it out in
# "crop" mode (scaled to cover 1280 x 800, centred).
screen_shows() {
  local root="$KORVA_TEST_DIR/root.png" region=440x800+840+0
  import -window root "$root"
  convert "$root" -crop "$region" +repage -resize '22x40!' "$root.small.png"
  convert "$1" -resize '1280x800^' -gravity center -extent 1280x800 \
    +gravity -crop "$region" +repage -resize '22x40!' "$root.want.png"
  local error
  error=$(compare -metric RMSE "$root.small.png" "$root.want.png" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p')
  awk -v e="$error" 'BEGIN { exit !(e != "" && e < 0.04) }'
}
# pcmanfm's profile names the hidden snapshot of the applied file.
desktop_names_it() {
  grep -q "^wallpaper=$KORVA_TEST_DIR/tmp/korva/\.korva-$id\.[0-9a-f]\{16\}\.png$" \
    "$APP_HOME"/.config/pcmanfm/*/desktop-items-0.conf
}
click "$apply_x" "$bar_y"
wait_for 180 "pcmanfm's setting naming the picture" desktop_names_it
wait_for 30 "the picture on the screen" screen_shows "$applied"
import -window root "$shot"
if [[ -n "${KORVA_TEST_ARTIFACTS:-}" ]]; then
  mkdir -p "$KORVA_TEST_ARTIFACTS" && cp "$shot" "$KORVA_TEST_ARTIFACTS/road_lxde.png"
fi

# Without the desktop: the apply fails, the page shows the alert (the
# application's own dialog, read through the accessibility bus). The button
# stays disabled for a while after the first apply ("Aplicado!"): a click
# then does nothing, so click until the alert shows.
stop_desktop
alert_shown() {
  # Debian's interpreter: it has the introspection bindings (python3-gi).
  /usr/bin/python3 "$(dirname "$0")/a11y_probe.py" "$APP_PID" dialogs | grep -q $'^text\tErro: '
}
apply_fails() {
  click "$apply_x" "$bar_y"
  local deadline=$((SECONDS + 10))
  until alert_shown; do
    ((SECONDS < deadline)) || return 1
    sleep 0.25
  done
}
wait_for 120 "the error alert" apply_fails
# Its button, from the keyboard; the window closes once it is answered.
dialog_window=$(xdotool search --onlyvisible --pid "$APP_PID" --name '^KORVA$' | grep -vx "$APP_WINDOW" | head -n1)
xdotool windowfocus --sync "$dialog_window" key Return
app_close
app_wait_exit 20
expect_equal "$APP_STATUS" 0 "exit status"
echo "PASS"
