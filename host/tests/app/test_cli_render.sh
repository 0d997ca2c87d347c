#!/usr/bin/env bash
# `korva render` against the pages' own exports, pixel for pixel: the real
# application exports catalogue entries from the viewer page and a composition
# from the create page (desktop and phone size) into Downloads; `korva render`
# paints the same pictures from the command line; every pair must hold the same
# pixels, and an entry's share code (`--code`) the same file as its id. Both files are the host's own encoding of the pixels the page handed
# over; each viewer entry is also held against WebKit's own encoding of the
# same canvas (the canvas's pixels, decoded): the same pixels, and a file at
# most 5 % larger. The pages are driven by page_export.js, which the timing probe
# library (bench/timing) injects. Last, a render whose web process is killed
# before it hands the picture over fails cleanly.
source "$(dirname "$0")/harness.sh"
harness_init
probe=${KORVA_TIMING_PROBE:?path of the timing probe library}
downloads="$APP_HOME/Downloads"
mkdir -p "$downloads"
renders="$KORVA_TEST_DIR/renders"
mkdir -p "$renders"

# wait_file TIMEOUT_S FILE: the command writes through a temporary file and
# renames it, so a file that exists is complete.
wait_file() {
  local deadline=$((SECONDS + $1))
  until [[ -s "$2" ]]; do
    ((SECONDS < deadline)) || harness_fail "no $2 after $1 s"
    kill -0 "$APP_GROUP" 2>/dev/null || harness_fail "the application ended before writing $2"
    sleep 0.25
  done
}

# export_from_page PLAN FILE...: one start of the application with PLAN; waits for the FILEs.
export_from_page() {
  local plan=$1
  shift
  local script="$KORVA_TEST_DIR/page_export.js"
  sed "s|__PLAN__|$plan|" "$(dirname "$0")/page_export.js" >"$script"
  app_start "$KORVA_APP" "LD_PRELOAD=$probe" "KORVA_PROBE_SCRIPT=$script"
  local file
  for file in "$@"; do wait_file 180 "$downloads/$file"; done
  app_window 30
  app_close
  app_wait_exit 30
}

# render NAME ARGS...: `korva render ARGS --output renders/NAME`, as the application runs.
render() {
  local name=$1
  shift
  local status=0
  env -i DISPLAY="$DISPLAY" PATH=/usr/bin:/bin HOME="$APP_HOME" LANG=C.UTF-8 \
    dbus-run-session -- "$KORVA_APP" render "$@" --output "$renders/$name" >"$KORVA_TEST_DIR/render.log" 2>&1 ||
    status=$?
  [[ $status == 0 ]] || harness_fail "korva render $* exited with $status: $(cat "$KORVA_TEST_DIR/render.log")"
}

# same_as_export EXPORT RENDER: the page's export and the render have the
# same pixels; says whether they are the same bytes too.
same_as_export() {
  same_pixels "$1" "$2"
  if cmp -s "$1" "$2"; then
    echo "$(basename "$2"): same pixels, same bytes"
  else
    echo "$(basename "$2"): same pixels"
  fi
}

# Catalogue entries of four patterns, light and dark, from the viewer page.
ids=(hills-stone peaks-ocean-d arcs-purple desert-fire-d)
for id in "${ids[@]}"; do
  export_from_page "{\"id\":\"$id\"}" "korva-$id-desktop.png" "canvas-$id.png"
  render "$id.png" --id "$id"
  same_as_export "$downloads/korva-$id-desktop.png" "$renders/$id.png"
  same_pixels "$downloads/canvas-$id.png" "$downloads/korva-$id-desktop.png"
  ours=$(stat -c %s "$downloads/korva-$id-desktop.png")
  canvas=$(stat -c %s "$downloads/canvas-$id.png")
  echo "$id: the canvas's pixels; $ours bytes against the canvas encoder's $canvas"
  ((ours * 100 <= canvas * 105)) || harness_fail "$id: $ours bytes, more than 5 % over the canvas encoder's $canvas"
done

# A share code gives the very picture of the entry it names: `--code` against
# `--id`, the code as `korva list` prints it, light and dark.
for id in hills-stone peaks-ocean-d; do
  code=$(env -i PATH=/usr/bin:/bin LANG=C.UTF-8 "$KORVA_APP" list | awk -F'\t' -v id="$id" '$1 == id { print $NF }')
  [[ -n $code ]] || harness_fail "korva list names no code for $id"
  render "$id-code.png" --code "$code"
  cmp -s "$renders/$id.png" "$renders/$id-code.png" ||
    harness_fail "korva render --code $code is not the file of --id $id"
  echo "$id: --code $code gives the same file as --id"
done

# A composition from the create page: dunes, Cosmic Blush Nebula, light, the
# seed 4242 (Math.random() fixed to 0.42425), at desktop and phone size.
export_from_page '{"create":{"pattern":2,"palette":11,"light":true,"random":0.42425}}' \
  korva-desktop-4k.png korva-iphone.png
render custom.png --pattern dunas --palette "cosmic blush nebula" --seed 4242 --light
same_as_export "$downloads/korva-desktop-4k.png" "$renders/custom.png"
render custom-phone.png --pattern 2 --palette 11 --seed 4242 --light --size 1290x2796
same_as_export "$downloads/korva-iphone.png" "$renders/custom-phone.png"

# The web process ending before it has handed the picture over (killed here,
# as the kernel's out-of-memory killer would): status 1, one line that says
# so, and nothing left in the output folder.
lost="$KORVA_TEST_DIR/lost"
mkdir -p "$lost"
env -i DISPLAY="$DISPLAY" PATH=/usr/bin:/bin HOME="$APP_HOME" LANG=C.UTF-8 \
  "$KORVA_APP" render --id hills-stone --size 7680x4320 --output "$lost/x.png" \
  >"$KORVA_TEST_DIR/lost.out" 2>"$KORVA_TEST_DIR/lost.err" &
painter=$!
web=""
deadline=$((SECONDS + 30))
until [[ -n $web ]]; do
  ((SECONDS < deadline)) || harness_fail "korva render started no web process"
  web=$(pgrep -P "$painter" -f WebKitWebProcess || true)
  sleep 0.1
done
# Held where it is, so that no machine is fast enough to hand the picture over
# before the kill, then killed while the host waits on it.
kill -STOP "$web"
sleep 1
kill -KILL "$web"
status=0
wait "$painter" || status=$?
[[ $status == 1 ]] || harness_fail "render whose web process was killed exited with $status"
[[ $(wc -l <"$KORVA_TEST_DIR/lost.err") == 1 ]] && grep -q "^korva: .*terminou de repente" "$KORVA_TEST_DIR/lost.err" ||
  harness_fail "render whose web process was killed said: $(cat "$KORVA_TEST_DIR/lost.err")"
[[ -z "$(ls -A "$lost")" ]] || harness_fail "files left by the failed render: $(ls -A "$lost")"
echo "PASS"
