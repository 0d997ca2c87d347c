#!/usr/bin/env bash
# Closing the window as a window manager does ends the process with status 0,
# and no process of the application is left behind.
source "$(dirname "$0")/harness.sh"
harness_init

app_start "$KORVA_FIXTURE_APP"
app_window 30
group=$APP_GROUP
app_close
app_wait_exit 20
expect_equal "$APP_STATUS" 0 "exit status after WM_DELETE_WINDOW"
sleep 0.5
left=$(pgrep -g "$group" -l || true)
[[ -z "$left" ]] || harness_fail "processes left: $left"
echo "PASS"
