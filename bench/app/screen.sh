#!/usr/bin/env bash
# Painting for the screen in the real application, under a private Xvfb
# display of each size, in a GNOME session's settings (the real gsettings on
# the real dconf, as host/tests/app/test_screen.sh): from the click to the
# complete file(s), for
#   apply   "Definir Papel de Parede": one picture at the screen's size;
#   pair    the same with "Claro e escuro" on: the light and the dark picture;
#   screen  the download "Esta tela" at the screen's size;
# split into drawing and PNG encoding (page times) and the rest (the bytes to
# the native side and the file written), with the peak memory of the
# application's processes from the click to the file. The same for builds
# whose pages encode with the canvas's encoder and for those whose host does
# (from the pixels handed over in strips): screen_probe.js times both.
#
#   bench/app/screen.sh [BUILD] [RUNS] [ID] [SIZES...]
#   (default: build/release, 3 runs, hills-stone, 2560x1080 and 7680x4320)
#
# BUILD must hold the targets korva, korva_timing_probe and korva_wm_delete.
# The probe library of bench/timing (LD_PRELOAD) adds screen_probe.js to the
# pages: it opens the viewer and posts page times. The clicks are xdotool's.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
runs=${2:-3}
id=${3:-hills-stone}
shift $(($# > 3 ? 3 : $#))
sizes=("$@")
((${#sizes[@]})) || sizes=(2560x1080 7680x4320)
executable="$build/host/src/app/korva"
probe_lib="$build/bench/timing/libkorva_timing_probe.so"
export KORVA_WM_DELETE="$build/host/tests/app/korva_wm_delete"
for file in "$executable" "$probe_lib" "$KORVA_WM_DELETE"; do
  [[ -e "$file" ]] || { echo "missing $file: build korva, korva_timing_probe and korva_wm_delete in $build" >&2; exit 2; }
done

source "$root/host/tests/app/harness.sh"
harness_init "${sizes[0]}"
now() { date +%s.%N; }
sample_memory() { python3 "$root/bench/app/sample_memory.py" "$APP_GROUP" "$1"; }
events="$KORVA_TEST_DIR/events.jsonl"
results="$KORVA_TEST_DIR/results.tsv"  # size, action, run, runner's click, file seen, memory before and peak (KiB), bytes written
: >"$results"
wait_line() {  # wait_line PATTERN COUNT TIMEOUT_S
  local deadline=$((SECONDS + $3))
  until (($(grep -c "$1" "$events" || true) >= $2)); do
    ((SECONDS < deadline)) || harness_fail "no $1 event within $3 s"
    sleep 0.05
  done
}

for size in "${sizes[@]}"; do
  if [[ $size != "${sizes[0]}" ]]; then
    harness_stop_group "$KORVA_XVFB_PID"
    display_start "$size"
  fi
  width=${size%x*}
  height=${size#*x}
  sed "s/__PLAN__/{ id: '$id' }/" "$root/bench/app/screen_probe.js" >"$KORVA_TEST_DIR/probe.js"
  rm -rf "$APP_HOME" "$KORVA_TEST_DIR/tmp" && mkdir -p "$APP_HOME/Downloads"
  : >"$events"
  app_start "$executable" XDG_CURRENT_DESKTOP=GNOME GSETTINGS_BACKEND=dconf "LD_PRELOAD=$probe_lib" \
    "KORVA_PROBE_SCRIPT=$KORVA_TEST_DIR/probe.js" "KORVA_PROBE_OUT=$events"
  app_window 60
  # A click on an inactive window only activates it: the window gets the focus
  # first (no window manager here), and the first click comes well after.
  app_focus
  sleep 0.3
  read -r _ _ window_width window_height < <(app_geometry)
  border=$(((window_width - 800) / 2))
  top=$((window_height - 600 - border))
  wait_line '"viewer-ready"' 1 300
  grep -q "\"resolution\":\"${width}×${height}\"" "$events" || harness_fail "the viewer does not say $size"
  sleep 1
  bar_y=$((top + 552))
  # The white apply pill (enabled), the download button left of it, the switch's knob left of that.
  find_bar() {
    app_screenshot "$KORVA_TEST_DIR/viewer.png"
    local found
    found=$(probe white-h "$KORVA_TEST_DIR/viewer.png" $((bar_y - 11)) $((border + 400)) $((border + 800)) 100 300) ||
      return 1
    read -r apply_first apply_last <<<"$found"
    apply_x=$(((apply_first + apply_last) / 2))
    download_x=$((apply_first - 6 - 17))
  }
  wait_bar() {
    local deadline=$((SECONDS + 120))
    until find_bar; do
      ((SECONDS < deadline)) || harness_fail "the apply button did not come back"
      sleep 0.25
    done
  }
  wait_bar
  read -r knob_first knob_last < <(probe white-h "$KORVA_TEST_DIR/viewer.png" "$bar_y" $((border + 200)) \
    $((download_x - 17)) 10 16) || harness_fail "no switch on the bar"
  knob_x=$(((knob_first + knob_last) / 2))
  pair_on=0

  for run in $(seq 1 "$runs"); do
    for action in apply pair screen; do
      wait_bar
      case $action in
        apply) files=("$KORVA_TEST_DIR/tmp/korva/korva-$id.png") ;;
        pair) files=("$KORVA_TEST_DIR/tmp/korva/korva-$id.png" "$KORVA_TEST_DIR/tmp/korva/korva-$id-d.png") ;;
        screen) files=("$APP_HOME/Downloads/korva-$id-${width}x${height}.png") ;;
      esac
      want_pair=0
      [[ $action == pair ]] && want_pair=1
      if ((want_pair != pair_on)); then
        xdotool mousemove --window "$APP_WINDOW" --sync "$knob_x" "$bar_y" click 1
        pair_on=$want_pair
        sleep 0.3
      fi
      rm -f "${files[@]}" "$KORVA_TEST_DIR/stop"
      if [[ $action == screen ]]; then
        xdotool mousemove --window "$APP_WINDOW" --sync "$download_x" "$bar_y" click 1
        sleep 0.5
        target=("$((download_x + 17 - 90))" "$((bar_y + 17 - 44 - 25))")
      else
        target=("$apply_x" "$bar_y")
      fi
      sample_memory "$KORVA_TEST_DIR/stop" >"$KORVA_TEST_DIR/peak" &
      sampler=$!
      sleep 0.2
      clicked=$(now)
      xdotool mousemove --window "$APP_WINDOW" --sync "${target[@]}" click 1
      xdotool mousemove --window "$APP_WINDOW" 400 150
      deadline=$((SECONDS + 600))
      for file in "${files[@]}"; do
        until [[ -e "$file" ]]; do
          ((SECONDS < deadline)) || harness_fail "no $file"
          sleep 0.002
        done
      done
      seen=$(now)
      touch "$KORVA_TEST_DIR/stop"
      wait "$sampler"
      read -r before peak <"$KORVA_TEST_DIR/peak"
      bytes=$(stat -c %s "${files[@]}" | awk '{ s += $1 } END { print s }')
      printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$size" "$action" "$run" "$clicked" "$seen" "$before" "$peak" "$bytes" >>"$results"
      echo "$size $action run $run done" >&2
    done
  done
  app_close
  app_wait_exit 60
  cp "$events" "$KORVA_TEST_DIR/events-$size.jsonl"
done

python3 - "$results" "$KORVA_TEST_DIR" <<'PY'
import json, statistics, sys
from collections import defaultdict
results, folder = sys.argv[1], sys.argv[2]
rows = [line.rstrip('\n').split('\t') for line in open(results)]
runs = defaultdict(list)
by_size = defaultdict(list)
for row in rows:
    by_size[row[0]].append(row)
for size, size_rows in by_size.items():
    events = [json.loads(l) for l in open(f'{folder}/events-{size}.jsonl') if l.strip()]
    clicks = [e for e in events if e['event'] == 'click' and e['on'] in ('btnSetWallpaper', 'dlScreen')]
    encoded = [e for e in events if e['event'] == 'encoded']
    pictures = {'apply': 1, 'pair': 2, 'screen': 1}
    for i, (_, action, _run, clicked, seen, before, peak, written) in enumerate(size_rows):
        click = clicks[i]
        mine, encoded = encoded[:pictures[action]], encoded[pictures[action]:]
        # A picture's drawing starts at the click or where the one before let
        # go of the page (its last strip read; with the canvas's encoder, its
        # file); the encoding is the rest until the last file is made, which
        # with the host's encoder overlaps the next picture's drawing.
        render = sum(e['rendered'] - (click['at'] if k == 0 else mine[k - 1].get('sent', mine[k - 1]['at']))
                     for k, e in enumerate(mine))
        encode = max(e['at'] for e in mine) - click['at'] - render
        total = float(seen) * 1000 - click['at']
        runs[(size, action)].append({
            'total': total, 'render': render, 'encode': encode, 'rest': total - render - encode,
            'png': int(written) / 2**20, 'before': int(before) / 1024, 'peak': int(peak) / 1024,
            'input': click['at'] - float(clicked) * 1000,
        })
print('| screen | action | runs | click → file (ms) | drawing | PNG encoding | bytes to disk | PNG (MiB) | memory before (MiB) | peak memory (MiB) |')
print('|---|---|---:|---:|---:|---:|---:|---:|---:|---:|')
for (size, action), rs in runs.items():
    m = {k: statistics.median(r[k] for r in rs) for k in rs[0]}
    print(f"| {size.replace('x', '×')} | {action} | {len(rs)} | {m['total']:.0f} | {m['render']:.0f} | {m['encode']:.0f} | "
          f"{m['rest']:.0f} | {m['png']:.1f} | {m['before']:.0f} | {m['peak']:.0f} |")
for (size, action), rs in runs.items():
    print(f"{size} {action}, first run in a fresh process: before {rs[0]['before']:.0f} MiB, peak {rs[0]['peak']:.0f} MiB")
print('input latency (xdotool click → page event), median ms:',
      f"{statistics.median(r['input'] for rs in runs.values() for r in rs):.1f}")
PY
