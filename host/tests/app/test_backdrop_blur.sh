#!/usr/bin/env bash
# The navigation pills blur what lies under them. The home page is scrolled
# until the hero's wave bands (sharp edges between flat colours) pass the left
# pill's rows; where the pill shows the page through it (the gap between its
# two tabs, and the inactive tab beside its icon) the edges must be smoothed,
# compared with the same rows just right of the pill. The blur is painted
# when the user asks for it (KORVA_PANEL_BLUR=1).
source "$(dirname "$0")/harness.sh"
harness_init

app_start "$KORVA_APP" KORVA_PANEL_BLUR=1
app_window 30
page_locate
app_wait_painted 500 120
app_click $((border + 400)) $((top + 300))

# Page coordinates of the left pill (x 16-152, y 16-50): its tabs are 56px
# wide with a 16px gap; the "+" icon (16px) sits in the middle of the second.
# The bands run nearly level, so the columns right of the pill (x 166-178,
# uncovered) show what lies under it, unblurred.
rough() { probe roughness "$shot" $((border + $1)) $((border + $2)) $((top + $3)) $((top + $4)); }
settle() {  # smooth scrolling has stopped: two screenshots alike
  local previous="" current
  for _ in $(seq 1 40); do
    sleep 0.25
    app_screenshot "$shot"
    current=$(md5sum <"$shot")
    [[ "$current" == "$previous" ]] && return 0
    previous=$current
  done
}
outside=0
for _ in $(seq 1 20); do  # down the page until band edges pass the pill's rows
  xdotool key Down
  settle
  outside=$(rough 166 178 22 44)
  ((outside >= 12)) && break
done
artifact "$shot" backdrop_blur.png
gap=$(rough 82 94 22 44)
tab=$(rough 100 112 22 44)
echo "largest step: beside the pill $outside, in the gap $gap, in the inactive tab $tab"
((outside >= 12)) || harness_fail "no sharp edges beside the pill to compare with (largest step $outside)"
((gap * 3 <= outside && tab * 3 <= outside)) ||
  harness_fail "the pill does not blur the page under it: largest step $gap and $tab inside, $outside outside"
app_close
app_wait_exit 20
expect_equal "$APP_STATUS" 0 "exit status"
echo "PASS"
