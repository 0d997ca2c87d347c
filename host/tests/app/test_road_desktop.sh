#!/usr/bin/env bash
# The road home → a card → the viewer → "Definir Papel de Parede" against a
# real desktop: LXDE's pcmanfm draws the desktop of the private display, and
# the screen beside Korva's window shows the applied picture. Once pcmanfm's
# desktop has gone, applying again fails with the alert.
source "$(dirname "$0")/harness.sh"
harness_init
command -v pcmanfm >/dev/null || { echo "SKIP: pcmanfm is not installed"; exit 77; }

# The desktop shares the application's folders, as in a session.
runtime="$KORVA_TEST_DIR/run"
mkdir -m 0700 "$runtime"
desktop_group=""
stop_desktop() {
  [[ -n "$desktop_group" ]] && harness_stop_group "$desktop_group"
  desktop_group=""
}
setsid env -i PATH=/usr/bin:/bin "HOME=$APP_HOME" "XDG_CONFIG_HOME=$APP_HOME/.config" \
  "XDG_CACHE_HOME=$APP_HOME/.cache" "XDG_RUNTIME_DIR=$runtime" "DISPLAY=$DISPLAY" LANG=C.UTF-8 \
  XDG_CURRENT_DESKTOP=LXDE pcmanfm --desktop >"$KORVA_TEST_DIR/pcmanfm.log" 2>&1 </dev/null &
desktop_group=$!
harness_track_group "$desktop_group"
socket="$runtime/pcmanfm-socket--${DISPLAY#:}"

wait_for 30 "pcmanfm's desktop" test -S "$socket"

app_start "$KORVA_APP" XDG_CURRENT_DESKTOP=LXDE "XDG_RUNTIME_DIR=$runtime"
app_window 30
page_locate
app_wait_painted 500 120

# The last row's first card, as in test_road.sh.
page_click 400 200
app_key End
wait_for 30 "the last row of cards" card_settled
page_click "$card_x" "$card_y"
wait_for 60 "the viewer page" find_viewer_bar
id=desert-fire
applied="$KORVA_PICTURES/korva-$id.png"

# pcmanfm's profile names the hidden snapshot of the applied file.
desktop_names_it() {
  grep -q "^wallpaper=$KORVA_PICTURES/\.korva-$id\.[0-9a-f]\{16\}\.png$" \
    "$APP_HOME"/.config/pcmanfm/*/desktop-items-0.conf
}
page_click "$apply_x" "$bar_y"
wait_for 180 "pcmanfm's setting naming the picture" desktop_names_it
# The screen right of the window shows the picture as pcmanfm lays it out in
# "crop" mode (scaled to cover 1280 x 800, centred).
wait_for 30 "the picture on the screen" root_shows "$applied"
import -window root "$shot"
artifact "$shot" road_lxde.png

# Without the desktop: the apply fails, the page shows the alert (the
# application's own dialog, read through the accessibility bus). The button
# stays disabled for a while after the first apply ("Aplicado!"): a click
# then does nothing, so click until the alert shows.
stop_desktop
alert_shown() {
  # (The whole answer first: grep -q would end the pipe before the probe has written it.)
  grep -q $'^text\tErro: ' <<<"$(app_dialogs)"
}
apply_fails() {
  page_click "$apply_x" "$bar_y"
  local deadline=$((SECONDS + 10))
  until alert_shown; do
    ((SECONDS < deadline)) || return 1
    sleep 0.25
  done
}
wait_for 120 "the error alert" apply_fails
# Its button, from the keyboard; the window closes once it is answered.
dialog_window=$(app_dialog_window)
xdotool windowfocus --sync "$dialog_window" key Return
app_close
app_wait_exit 20
expect_equal "$APP_STATUS" 0 "exit status"
echo "PASS"
