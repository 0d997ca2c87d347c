#!/usr/bin/env bash
# Without a display to open, start-up fails with status 101 and says why.
source "$(dirname "$0")/harness.sh"
KORVA_TEST_DIR=$(mktemp -d "${TMPDIR:-/tmp}/korva-app-test.XXXXXX")
APP_HOME="$KORVA_TEST_DIR/home"
trap harness_cleanup EXIT

unset DISPLAY WAYLAND_DISPLAY
app_start "$KORVA_APP"
app_wait_exit 20
expect_equal "$APP_STATUS" 101 "exit status without a display"
grep -q "^korva: error while running the application: cannot open display" "$APP_LOG" ||
  harness_fail "no message about the display"
echo "PASS"
