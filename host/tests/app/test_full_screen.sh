#!/usr/bin/env bash
# Full screen both ways under a window manager (openbox), read from the window's
# _NET_WM_STATE: F11 and View > Toggle Full Screen enter and leave it, Esc
# leaves it, the bar at the top edge brings back the menu and a way out, and
# the window's shortcuts (Ctrl+W, Ctrl+Q) still work in full screen.
source "$(dirname "$0")/harness.sh"
harness_init
wm_start

FULL='_NET_WM_STATE_FULLSCREEN'
full() { app_wait_state with "$FULL"; }
not_full() { app_wait_state without "$FULL"; }
screen_size() { xdpyinfo | sed -n 's/^ *dimensions: *\([0-9]*\)x\([0-9]*\) pixels.*/\1 \2/p'; }

# View > Toggle Full Screen from the keyboard: F10 opens the menu; End
# selects its last item (Quit), Up twice "Visualizar" (above "Janela"); Right
# opens it on its one item.
menu_toggle() {
  app_key F10
  sleep 0.5
  xdotool key End
  sleep 0.1
  xdotool key Up Up
  sleep 0.2
  xdotool key Right
  sleep 0.3
  xdotool key Return
}

app_start "$KORVA_FIXTURE_APP"
app_window 30
app_wait_painted 2 30
[[ "$(app_window_state)" != *"$FULL"* ]] || harness_fail "full screen at start: $(app_window_state)"

app_key F11
full
read -r _ _ width height < <(app_geometry)
expect_equal "$width $height" "$(screen_size)" "full-screen window size"
app_key F11
not_full

menu_toggle
full
app_key Escape
not_full

# In full screen the pointer at the top edge shows the bar; its right-most
# button leaves full screen.
app_key F11
full
read -r screen_width _ < <(screen_size)
xdotool mousemove --sync $((screen_width / 2)) 0
sleep 0.8  # the bar slides in
app_screenshot "$KORVA_TEST_DIR/bar.png"
xdotool mousemove --sync $((screen_width - 23)) 23 click 1
not_full

# The menu from the bar: F10 in full screen, then View > Toggle Full Screen.
app_key F11
full
menu_toggle
not_full

# The window's shortcuts keep working in full screen.
for keys in ctrl+w ctrl+q; do
  [[ -n "$APP_GROUP" ]] || { app_start "$KORVA_FIXTURE_APP"; app_window 30; app_wait_painted 2 30; }
  app_key F11
  full
  app_key "$keys"
  app_wait_exit 20
  expect_equal "$APP_STATUS" 0 "exit status after $keys in full screen"
done
echo "PASS"
