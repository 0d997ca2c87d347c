#!/usr/bin/env bash
# The first frames of a start are in the colours of the theme the user chose
# last: the screen is sampled every 50 ms from launch, at the title bar and at
# a point of the page that shows the page's background colour throughout (the
# loading overlay, then the first section's padding), from the moment the
# window appears until the home page is painted. A first start (no choice
# yet) is dark; a start after choosing light is light from its first frame; a
# start after choosing dark again is dark.
source "$(dirname "$0")/harness.sh"
harness_init
colour_file="$APP_HOME/.config/korva/page-colour"


# start_sampled NAME: launches the application with the probe sampling the
# title bar and the page from just before; leaves the samples in
# $KORVA_TEST_DIR/NAME.frames once the home page is painted.
start_sampled() {
  local samples="$KORVA_TEST_DIR/$1.frames"
  "${KORVA_FRAME_PROBE:?path of korva-frame-probe}" 50 8000 "$title_point" "$page_point" >"$samples" &
  local probe=$!
  until grep -q '^ready$' "$samples"; do sleep 0.01; done
  app_start "$KORVA_APP"
  app_window 30
  app_wait_painted 500 120
  kill "$probe" 2>/dev/null || true
  wait "$probe" 2>/dev/null || true
  app_screenshot "$KORVA_TEST_DIR/$1.png"
  artifact "$KORVA_TEST_DIR/$1.png" "first_frames_$1.png"
}

# expect_frames NAME dark|light: every sample of the window (the root shows
# magenta where it is not yet) is of that theme at both points.
expect_frames() {
  local samples="$KORVA_TEST_DIR/$1.frames" want=$2
  local shown
  if ! shown=$(awk -v want="$want" '
    function hex(d) { return index("0123456789abcdef", d) - 1 }
    function channel(c, i) { return hex(substr(c, i, 1)) * 16 + hex(substr(c, i + 1, 1)) }
    function kind(c) {
      if (c == "#ff00ff") return "none"
      lo = 255; hi = 0
      for (i = 2; i <= 6; i += 2) { v = channel(c, i); if (v < lo) lo = v; if (v > hi) hi = v }
      if (hi <= 32) return "dark"
      if (lo >= 224) return "light"
      return c
    }
    $1 ~ /^[0-9]+$/ {
      # Magenta at a point: nothing of the window there yet (the toolkit
      # draws the title bar and the web view one after the other).
      t = kind($2); p = kind($3)
      if (t == "none" && p == "none") next
      seen++
      if ((t != "none" && t != want) || (p != "none" && p != want)) {
        printf "%s ms: title bar %s, page %s\n", $1, $2, $3; bad++
      }
    }
    END { if (!seen) print "the window was never sampled"; exit (bad || !seen) }' "$samples"); then
    harness_fail "first frames of the $1 start, expected $want:"$'\n'"$shown"
  fi
}

# Where the window appears (no window manager: always the same place).
app_start "$KORVA_APP"
app_window 30
app_wait_painted 500 120
read -r x y _ _ < <(app_geometry)
page_locate
title_point="$((x + 100)),$((y + border + 10))"
page_point="$((x + border + 400)),$((y + top + 490))"
app_close
app_wait_exit 20
rm -rf "$APP_HOME"  # the first start of the three below is a first run

start_sampled first
expect_frames first dark
# Choose light: the sun, the right pill's second button.
app_click $((border + 753)) $((top + 32))
for _ in $(seq 1 50); do [[ "$(cat "$colour_file" 2>/dev/null)" == "#ffffff" ]] && break; sleep 0.1; done
expect_equal "$(cat "$colour_file" 2>/dev/null)" "#ffffff" "remembered colour after choosing light"
app_close
app_wait_exit 20

start_sampled light
expect_frames light light
# And dark again: the moon, the right pill's first button.
app_click $((border + 697)) $((top + 32))
for _ in $(seq 1 50); do [[ "$(cat "$colour_file" 2>/dev/null)" == "#000000" ]] && break; sleep 0.1; done
expect_equal "$(cat "$colour_file" 2>/dev/null)" "#000000" "remembered colour after choosing dark"
app_close
app_wait_exit 20

start_sampled dark
expect_frames dark dark
app_close
app_wait_exit 20
echo "PASS"
