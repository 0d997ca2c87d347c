#!/usr/bin/env bash
# A long run of the real application under a private Xvfb display: DOWNLOADS
# downloads and APPLIES applies from the viewer, one after another, each on the
# viewer of the next wallpaper in turn (all six patterns, light and dark), the
# downloads alternating between the two sizes. Every file is checked as it
# lands (PNG signature, IHDR size, IEND at its end, the very bytes the page
# encoded); the resident memory of the native, web and network processes is
# sampled before every call and after the last. Prints the time per call, the
# memory after the first 20 calls against the end, and draws both curves.
#
#   bench/app/soak.sh [BUILD] [DOWNLOADS] [APPLIES] [OUT]
#   (default: build/release, 500, 200, out/soak)
#
# BUILD must hold korva, korva_timing_probe and korva_wm_delete (cmake --preset
# release && cmake --build --preset release). The probe library (LD_PRELOAD,
# bench/timing) adds soak_probe.js to the pages, which presses the pages' own
# controls. No desktop is named in the environment, so Korva sets the picture
# with the X11 tool feh: a stand-in feh first on PATH records its arguments
# and the time, and exits 0 (the picture itself is not painted).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
downloads=${2:-500}
applies=${3:-200}
out=${4:-$root/out/soak}
executable="$build/host/src/app/korva"
probe_lib="$build/bench/timing/libkorva_timing_probe.so"
export KORVA_WM_DELETE="$build/host/tests/app/korva_wm_delete"
for file in "$executable" "$probe_lib" "$KORVA_WM_DELETE"; do
  [[ -e "$file" ]] || { echo "missing $file: build korva, korva_timing_probe and korva_wm_delete in $build" >&2; exit 2; }
done
mkdir -p "$out"

source "$root/host/tests/app/harness.sh"
harness_init
bin="$KORVA_TEST_DIR/bin"
records="$KORVA_TEST_DIR/records"
mkdir -p "$bin" "$records" "$APP_HOME/Downloads"
cat >"$bin/feh" <<END
#!/bin/bash
n=\$(( \$(ls "$records" | grep -c '^feh\.[0-9]*\.args\$') + 1 ))
printf '%s\0' "\$@" >"$records/feh.\$n.args"
date +%s.%N >"$records/feh.\$n.at.part" && mv "$records/feh.\$n.at.part" "$records/feh.\$n.at"
END
chmod +x "$bin/feh"

python3 "$root/bench/app/soak.py" probe "$downloads" "$applies" "$root/bench/app/soak_probe.js" \
  "$KORVA_TEST_DIR/probe.js"
events="$KORVA_TEST_DIR/events.jsonl"
flag="$KORVA_TEST_DIR/flag"
: >"$events"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)" | tee "$out/load.txt"
started=$(date +%s)
app_start "$executable" "LD_PRELOAD=$probe_lib" "KORVA_PROBE_SCRIPT=$KORVA_TEST_DIR/probe.js" \
  "KORVA_PROBE_OUT=$events" "KORVA_PROBE_FLAG=$flag" "PATH=$bin:/usr/local/bin:/usr/bin:/bin"
app_window 60

cat >"$KORVA_TEST_DIR/run.json" <<END
{"plan": "$KORVA_TEST_DIR/probe.js.plan.json", "events": "$events", "flag": "$flag",
 "downloads": "$APP_HOME/Downloads", "korva_tmp": "$KORVA_TEST_DIR/tmp/korva", "records": "$records",
 "group": $APP_GROUP, "results": "$out/results.tsv", "applied_delay_ms": 5000}
END
status=0
python3 "$root/bench/app/soak.py" run "$KORVA_TEST_DIR/run.json" || status=$?
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg); $(( $(date +%s) - started )) s in all" | tee -a "$out/load.txt"
app_close
app_wait_exit 30
python3 "$root/bench/app/soak.py" report "$out/results.tsv" "$out/soak.svg" | tee "$out/summary.md"
exit "$status"
