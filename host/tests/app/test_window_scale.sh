#!/usr/bin/env bash
# test_window_scale.sh: the real application on X11 at scale 2 (GDK_SCALE=2 on
# a 2560x1600 Xvfb screen), its web view painting without compositing, as it
# does unless KORVA_PANEL_BLUR=1:
#   1. the window's icon comes in its sizes up to 128 pixels (_NET_WM_ICON),
#      32 and 128, for the window manager to take the one its scale asks for;
#   2. as the page scrolls the hero's text under the navigation pills, none of
#      it shows through them: between the pill's two tabs no two pixels differ
#      by a contrast ratio above MAX_CONTRAST, while beside the pill the text
#      stands out from the hero (a contrast of at least TEXT_CONTRAST);
#   3. the About dialog's logo is the icon's 256-pixel picture, pixel for
#      pixel, not its 128-pixel picture blown up.
source "$(dirname "$0")/harness.sh"
here=$(cd "$(dirname "$0")" && pwd)
icons="$here/../../icons"
MAX_CONTRAST=1.1
TEXT_CONTRAST=3
/usr/bin/python3 -c 'import numpy' 2>/dev/null || { echo "SKIP: python3-numpy is not installed"; exit 77; }
measure() { /usr/bin/python3 "$here/screen_measure.py" "$@"; }
artifact() {
  if [[ -n "${KORVA_TEST_ARTIFACTS:-}" ]]; then
    mkdir -p "$KORVA_TEST_ARTIFACTS" && cp "$1" "$KORVA_TEST_ARTIFACTS/$2"
  fi
}
at_least() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a >= b) }'; }

harness_init 2560x1600
app_start "$KORVA_APP" GDK_SCALE=2
app_window 30
app_wait_painted 500 120

# 1. The window's icons.
sizes=$(xprop -id "$APP_WINDOW" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | sed 's/Icon (\([0-9]*\) x \([0-9]*\))/\1x\2/' | paste -sd' ')
expect_equal "$sizes" "32x32 128x128" "the window's icon sizes"

# 2. The pills over the hero. The web view's corner in the window (device
#    pixels: the 800 x 600 view at scale 2); the home pill at 16,14 CSS pixels,
#    its tabs 56 wide with 16 between them, 36 high.
read -r _ _ window_width window_height < <(app_geometry)
border=$(((window_width - 1600) / 2))
top=$((window_height - 1200 - border))
gap="$((border + 156)) $((top + 40)) 24 48"      # between the tabs: x 78-90, y 20-44
beside="$((border + 320)) $((top + 40)) 120 48"  # right of the pill: x 160-220
shot="$KORVA_TEST_DIR/scrolled.png"
under=0
for _ in $(seq 1 12); do
  app_key Down
  sleep 0.6
  app_screenshot "$shot"
  convert "$shot" "$KORVA_TEST_DIR/scrolled.ppm"
  text=$(measure contrast "$KORVA_TEST_DIR/scrolled.ppm" $beside)
  at_least "$text" "$TEXT_CONTRAST" || continue
  through=$(measure contrast "$KORVA_TEST_DIR/scrolled.ppm" $gap)
  echo "the hero's text beside the pill at a contrast of $text; within the pill $through"
  at_least "$MAX_CONTRAST" "$through" || {
    artifact "$shot" window_scale_pills_failed.png
    harness_fail "the hero's text shows through the pill: contrast $through > $MAX_CONTRAST"
  }
  artifact "$shot" window_scale_pills.png
  under=$((under + 1))
  ((under < 2)) || break
done
((under > 0)) || harness_fail "the hero's text never came beside the pill as the page scrolled"

# 3. The About dialog: the menu opens on its first item, "Sobre o KORVA".
app_key F10
sleep 1
xdotool key Return
dialog=""
for _ in $(seq 1 40); do
  dialog=$(xdotool search --all --onlyvisible --pid "$APP_PID" --name '^About' 2>/dev/null | head -n1 || true)
  [[ -n "$dialog" ]] && break
  sleep 0.25
done
[[ -n "$dialog" ]] || harness_fail "no About dialog"
sleep 1
import -window "$dialog" "$KORVA_TEST_DIR/about.png"
artifact "$KORVA_TEST_DIR/about.png" window_scale_about.png
convert "$KORVA_TEST_DIR/about.png" "$KORVA_TEST_DIR/about.ppm"
read -r side differing < <(measure logo "$KORVA_TEST_DIR/about.ppm" "$icons/128x128@2x.png")
echo "the logo's square: $side pixels, $differing of it off the 256-pixel icon"
expect_equal "$side" 224 "the side of the logo's square (the icon's 256 pixels at scale 2)"
at_least 0.001 "$differing" || harness_fail "the logo differs from the 256-pixel icon in $differing of its pixels"
"${KORVA_WM_DELETE:?path of korva-wm-delete}" "$dialog"
sleep 0.5

app_close
app_wait_exit 30
expect_equal "$APP_STATUS" 0 "exit status"
echo "PASS"
