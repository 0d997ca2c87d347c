#!/usr/bin/env bash
# How a page's pixels reach the native side, measured in the real application
# under Xvfb: bench/app/transport_probe.js times, for one 3840 x 2160 picture
# in strips of 1 MiB, the canvas read alone and the strips as request bodies
# to the private scheme.
#
#   bench/app/transport.sh [BUILD]     (default build/release)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
probe_lib="$build/bench/timing/libkorva_timing_probe.so"
export KORVA_WM_DELETE="$build/host/tests/app/korva_wm_delete"
source "$root/host/tests/app/harness.sh"
harness_init
events="$KORVA_TEST_DIR/events.jsonl"
: >"$events"
app_start "$build/host/src/app/korva" "LD_PRELOAD=$probe_lib" "KORVA_PROBE_SCRIPT=$root/bench/app/transport_probe.js" \
  "KORVA_PROBE_OUT=$events"
deadline=$((SECONDS + 300))
until grep -q '"transport"' "$events"; do
  ((SECONDS < deadline)) || harness_fail "no figures from the page"
  sleep 0.5
done
grep '"transport"' "$events"
app_window 30
app_close
app_wait_exit 30
