#!/usr/bin/env bash
# The application starts, paints the home page of whatever dist/ holds, and
# ends with status 0 when its window is closed.
source "$(dirname "$0")/harness.sh"
harness_init

app_start "$KORVA_APP"
app_window 30
read -r _ _ width height < <(app_geometry)
# The window's content: 800 x 600 below a title bar (and a thin frame without
# a window manager).
((width >= 800 && width <= 820)) || harness_fail "window width $width"
((height >= 600 + 30 && height <= 600 + 80)) || harness_fail "window height $height"

# The home page's hero and cards hold many colours; a blank or half-loaded
# page holds a handful.
app_wait_painted 500 90
if [[ -n "${KORVA_TEST_ARTIFACTS:-}" ]]; then
  mkdir -p "$KORVA_TEST_ARTIFACTS" && cp "$KORVA_TEST_DIR/painted.png" "$KORVA_TEST_ARTIFACTS/home_page.png"
fi

app_close
app_wait_exit 20
expect_equal "$APP_STATUS" 0 "exit status after closing the window"
echo "PASS"
