#!/usr/bin/env bash
# One Korva per session: on one session bus, a second launch brings the
# running window forward and ends with status 0 without a window of its own;
# the first keeps answering. The commands of the command line run on their
# own beside it and never hand over to the window.
source "$(dirname "$0")/harness.sh"
harness_init
wm_start
session_bus_start

app_start "$KORVA_APP"
app_window 60
app_wait_painted 500 120
first_pid=$APP_PID first_window=$APP_WINDOW first_group=$APP_GROUP
xdotool windowminimize --sync "$first_window"

# The second launch, as a click on the menu entry makes it.
mapfile -t environment < <(session_env)
second_status=0
timeout 60 env -i "${environment[@]}" "$KORVA_APP" >"$KORVA_TEST_DIR/second.log" 2>&1 || second_status=$?
expect_equal "$second_status" 0 "exit status of the second launch"
active() { [[ $(xprop -root _NET_ACTIVE_WINDOW) == *"$(printf '0x%x' "$first_window")"* ]]; }
wait_for 10 "the running window brought forward" active
windows=$(xdotool search --onlyvisible --class app.korva.Korva | wc -l)
expect_equal "$windows" 1 "visible Korva windows after the second launch"
# Korva's processes on this test's display (other tests may run korva beside it).
on_this_display() {
  local pid
  for pid in $(pgrep -x korva); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "DISPLAY=$DISPLAY" && echo "$pid"
  done
}
expect_equal "$(on_this_display | tr '\n' ' ')" "$first_pid " "korva processes after the second launch"

# The command line beside the window, on the same bus: its own output, no
# second window, the first untouched.
list=$(env -i "${environment[@]}" "$KORVA_APP" list) || harness_fail "korva list failed beside the window"
expect_equal "$(echo "$list" | wc -l)" 168 "lines of korva list beside the window"
version=$(env -i "${environment[@]}" "$KORVA_APP" --version)
[[ $version == *0.1.0* ]] || harness_fail "korva --version beside the window said '$version'"

# The first still answers: it paints, and closes with its own status.
APP_PID=$first_pid APP_WINDOW=$first_window APP_GROUP=$first_group
app_wait_painted 500 30
app_close
app_wait_exit 30
expect_equal "$APP_STATUS" 0 "exit status of the first Korva after closing its window"
echo "PASS"
