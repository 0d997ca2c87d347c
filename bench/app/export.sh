#!/usr/bin/env bash
# Downloads from the viewer page in the real application under a private Xvfb
# display: from the click on a download option to the complete file in
# Downloads, for the desktop (3840 x 2160) and the phone (1290 x 2796) size,
# split into render, PNG encoding, transfer (bytes to a number array, JSON,
# the bridge, the native decoding) and the native write; and the peak memory
# of the application's processes during a desktop export.
#
#   bench/app/export.sh [BUILD] [RUNS] [IDS...]
#   (default: build/release, 3 runs of each size, wave-toxic and hills-stone)
#
# BUILD must hold the targets korva, korva_timing_probe and korva_wm_delete
# (cmake --preset release && cmake --build --preset release). The probe library
# (LD_PRELOAD, bench/timing) adds export_probe.js to the pages: it opens the
# viewer for each id and posts page times. The clicks are xdotool's.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
runs=${2:-3}
shift $(($# > 2 ? 2 : $#))
ids=("$@")
((${#ids[@]})) || ids=(wave-toxic hills-stone)
executable="$build/host/src/app/korva"
probe_lib="$build/bench/timing/libkorva_timing_probe.so"
export KORVA_WM_DELETE="$build/host/tests/app/korva_wm_delete"
for file in "$executable" "$probe_lib" "$KORVA_WM_DELETE"; do
  [[ -e "$file" ]] || { echo "missing $file: build korva, korva_timing_probe and korva_wm_delete in $build" >&2; exit 2; }
done

source "$root/host/tests/app/harness.sh"
harness_init
# id, size, run, runner's click time, the file's birth, modification and
# rename (status change) times (s), memory before the click and peak (KiB)
results="$KORVA_TEST_DIR/results.tsv"
events="$KORVA_TEST_DIR/events.jsonl"
flag="$KORVA_TEST_DIR/flag"
: >"$results"

now() { date +%s.%N; }
lines() { wc -l <"$events"; }
wait_line() {  # wait_line PATTERN COUNT TIMEOUT_S: until COUNT lines of events match
  local deadline=$((SECONDS + $3))
  until (($(grep -c "$1" "$events" || true) >= $2)); do
    ((SECONDS < deadline)) || harness_fail "no $1 event within $3 s"
    sleep 0.05
  done
}

# The first sample and the peak of the application's memory (sample_memory.py).
sample_memory() { python3 "$root/bench/app/sample_memory.py" "$APP_GROUP" "$1"; }

for id in "${ids[@]}"; do
  sed "s/__PLAN__/{ id: '$id' }/" "$root/bench/app/export_probe.js" >"$KORVA_TEST_DIR/probe.js"
  rm -rf "$APP_HOME" && mkdir -p "$APP_HOME/Downloads"
  : >"$events"
  app_start "$executable" "LD_PRELOAD=$probe_lib" "KORVA_PROBE_SCRIPT=$KORVA_TEST_DIR/probe.js" \
    "KORVA_PROBE_OUT=$events" "KORVA_PROBE_FLAG=$flag"
  app_window 60
  # A click on an inactive window only activates it: the window gets the focus
  # first (no window manager here), and the first click comes well after.
  app_focus
  sleep 0.3
  read -r _ _ width height < <(app_geometry)
  border=$(((width - 800) / 2))
  top=$((height - 600 - border))
  wait_line '"viewer-ready"' 1 300
  sleep 1
  # The viewer's bar (see host/tests/app/test_road.sh): the white apply pill,
  # the download button 6px to its left, the menu 44px above its bottom.
  app_screenshot "$KORVA_TEST_DIR/viewer.png"
  read -r first _ < <(probe white-h "$KORVA_TEST_DIR/viewer.png" $((top + 541)) $((border + 400)) $((border + 800)) 100 300)
  download_x=$((first - 6 - 17))
  bar_y=$((top + 552))
  for run in $(seq 1 "$runs"); do
    for size in desktop mobile; do
      file="$APP_HOME/Downloads/korva-$id-$size.png"
      rm -f "$file" "$flag" "$KORVA_TEST_DIR/stop"
      xdotool mousemove --window "$APP_WINDOW" --sync "$download_x" "$bar_y" click 1
      sleep 0.5
      # Options from the bottom: this screen's size (1280x800), the phone, the desktop.
      option_y=$((bar_y + 17 - 44 - 7 - 18 - 36))  # the phone option
      [[ $size == desktop ]] && option_y=$((option_y - 36))
      converted=$(grep -c '"convert"' "$events" || true)
      sample_memory "$KORVA_TEST_DIR/stop" >"$KORVA_TEST_DIR/peak" &
      sampler=$!
      sleep 0.2
      clicked=$(now)
      xdotool mousemove --window "$APP_WINDOW" --sync $((download_x + 17 - 90)) "$option_y" click 1
      xdotool mousemove --window "$APP_WINDOW" 400 150
      deadline=$((SECONDS + 300))
      until [[ -e "$file" ]]; do
        ((SECONDS < deadline)) || harness_fail "no $file"
        sleep 0.002
      done
      touch "$KORVA_TEST_DIR/stop"
      wait "$sampler"
      read -r born modified renamed < <(stat -c '%.9W %.9Y %.9Z' "$file")
      touch "$flag"
      wait_line '"convert"' $((converted + 1)) 120
      rm -f "$flag"
      read -r before peak <"$KORVA_TEST_DIR/peak"
      printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$id" "$size" "$run" "$clicked" "$born" "$modified" "$renamed" \
        "$before" "$peak" >>"$results"
      echo "$id $size run $run done" >&2
      sleep 1
    done
  done
  app_close
  app_wait_exit 30
  cp "$events" "$KORVA_TEST_DIR/events-$id.jsonl"
done

python3 "$root/bench/app/export_report.py" "$results" "$KORVA_TEST_DIR"/events-*.jsonl
