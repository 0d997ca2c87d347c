#!/usr/bin/env bash
# The drag region: pressing on the marked navigation bar's own background and
# moving moves the window; the same on a link inside the bar does not.
# (Maximise cannot be observed: plain Xvfb has no window manager.)
source "$(dirname "$0")/harness.sh"
harness_init

app_start "$KORVA_FIXTURE_APP"
app_window 30
app_wait_painted 2 30
read -r x0 y0 _ height < <(app_geometry)
# The page starts below the title bar; the frame adds 5 px at the bottom.
page_top=$((height - 600 - 5))

drag() {  # drag WINDOW_X WINDOW_Y DX DY
  # The pointer's entry activates the window (there is no window manager);
  # a press at once after that would count as the activating click.
  xdotool mousemove --window "$APP_WINDOW" --sync "$1" "$2"
  sleep 0.3
  xdotool mousedown 1
  sleep 0.4  # the page asks for the move over the bridge
  xdotool mousemove_relative --sync "$(($3 / 2))" "$(($4 / 2))"
  sleep 0.2
  xdotool mousemove_relative --sync "$(($3 / 2))" "$(($4 / 2))"
  sleep 0.3
  xdotool mouseup 1
  sleep 0.5
}

drag 400 $((page_top + 32)) 80 60
read -r x1 y1 _ _ < <(app_geometry)
expect_equal "$((x1 - x0)) $((y1 - y0))" "80 60" "window movement after dragging the bar"

# The link sits at the bar's left end.
drag 24 $((page_top + 32)) 80 60
read -r x2 y2 _ _ < <(app_geometry)
expect_equal "$((x2 - x1)) $((y2 - y1))" "0 0" "window movement after dragging from the link"

# Below the bar the page is no drag region either.
drag 400 $((page_top + 200)) 80 60
read -r x3 y3 _ _ < <(app_geometry)
expect_equal "$((x3 - x2)) $((y3 - y2))" "0 0" "window movement after dragging the page"

app_close
app_wait_exit 20
expect_equal "$APP_STATUS" 0 "exit status"
echo "PASS"
