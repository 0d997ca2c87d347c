#!/usr/bin/env bash
# Cold start of the application to the home page's first paint, under a
# private Xvfb display: from launch until a screenshot of the window shows the
# painted page (the loading overlay shows a few colours only; the painted hero
# and cards hundreds). Each run starts with an empty HOME, so no website data
# or cache is reused. Prints every run and the median, in milliseconds.
#
#   bench/app/cold_start.sh [EXECUTABLE] [RUNS]
#   (default: build/release/host/src/app/korva, 7 runs)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
executable=${1:-$root/build/release/host/src/app/korva}
runs=${2:-7}
[[ -x "$executable" ]] || { echo "no executable at $executable (cmake --build --preset release)" >&2; exit 2; }

source "$root/host/tests/app/harness.sh"
harness_init

now_ms() { date +%s%3N; }
times=()
for run in $(seq 1 "$runs"); do
  rm -rf "$APP_HOME" && mkdir -p "$APP_HOME"
  start=$(now_ms)
  app_start "$executable"
  app_window 60
  app_wait_painted 500 120
  elapsed=$(($(now_ms) - start))
  times+=("$elapsed")
  echo "run $run: ${elapsed} ms"
  app_key ctrl+q
  app_wait_exit 30
  sleep 1  # let the machine settle between runs
done
median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }')
echo "median of $runs runs: ${median} ms (min $(printf '%s\n' "${times[@]}" | sort -n | head -n1), max $(printf '%s\n' "${times[@]}" | sort -n | tail -n1))"
