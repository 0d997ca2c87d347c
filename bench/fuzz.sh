#!/usr/bin/env bash
# Runs every libFuzzer target of the `fuzz` build for a while and prints, per
# target, the executions, the corpus it grew to, what it found and the load
# average at its end (the machine is shared: the rate depends on it).
#   bench/fuzz.sh [BUILD_DIR] [SECONDS] [REGEX]   (defaults: build/fuzz 600, every target)
# REGEX picks targets by name (ctest -R), e.g. to run two halves side by side.
# Build first: cmake --preset fuzz && cmake --build --preset fuzz
# Crash inputs are kept in OUT (printed at the end); each target's new corpus
# is kept beside them, the checked-in corpus is only read.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/fuzz}
seconds=${2:-600}
select=(${3:+-R "$3"})
out=$(mktemp -d "${TMPDIR:-/tmp}/korva-fuzz.XXXXXX")

printf '| target | seconds | executions | exec/s | corpus | findings | load at end |\n|---|---:|---:|---:|---:|---|---:|\n'
while IFS= read -r line; do
  # ctest prints each test's command line; take the executable and its seed corpus and dictionary.
  eval "words=($line)"  # ctest quotes each word
  exe=${words[0]}
  name=$(basename "$exe")
  corpus=${words[-1]}
  dict=""
  for w in "${words[@]}"; do [[ $w == -dict=* ]] && dict=$w; done
  mkdir -p "$out/$name"
  log="$out/$name.log"
  set +e
  "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 $dict \
    -artifact_prefix="$out/$name-" "$out/$name" "$corpus" >"$log" 2>&1
  status=$?
  set -e
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n1)
  size=$(find "$out/$name" -type f | wc -l)
  # By kind: crash, leak, oom, timeout, slow-unit (a slow unit does not stop the run).
  findings=$(ls "$out" | sed -n "s/^$name-\([a-z-]*\)-[0-9a-f]*\$/\1/p" | sort | uniq -c |
    awk '{printf "%s%d %s", (NR > 1 ? ", " : ""), $1, $2}')
  findings=${findings:-0}
  if ((status != 0)); then findings="$findings (exit $status: see $log)"; fi
  printf '| %s | %s | %s | %s | %s | %s | %s |\n' "$name" "$seconds" "${runs:-?}" "${rate:-?}" "$size" "$findings" \
    "$(cut -d' ' -f1 /proc/loadavg)"
done < <(ctest --test-dir "$build" -L fuzz "${select[@]}" -N -V 2>/dev/null | sed -n 's/^[0-9]*: Test command: //p')
echo
echo "logs, corpora and crash inputs: $out"
