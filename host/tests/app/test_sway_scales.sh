#!/usr/bin/env bash
# test_sway_scales.sh: the real application, native on Wayland, on a 3840x2160
# output of headless sway 1.7 at scales 2, 1 and 1.5, the scale changed while
# it runs, and `korva apply` beside it. The home page is in a floating window
# of 1280x720 logical pixels, which it keeps at every scale: only the device
# pixel ratio changes, as when a window moves to a monitor of another scale.
# The viewer is full screen, so a change of scale changes its size too.
#   - `korva apply` without --size paints 3840x2160 at every scale, and so
#     does the application's own apply (at 1.5, where GDK's logical size times
#     its rounded-up scale is 5120x2880);
#   - from screenshots at device pixels (grim), the card at the left of the
#     home page's last row and the viewer's picture are as sharp as `korva
#     render` paints a picture of the size they show: the variance of the
#     Laplacian of brightness at least MIN_SHARPNESS of the render's. Each
#     card is checked as first painted and as painted again after a change
#     of scale, the viewer after its window went full screen and after each
#     change of scale. At scale 1 the card keeps the 320x200 picture it
#     always had (ratio 1 sees what it saw), shown in its 280x175 box: its
#     reference there is that render scaled to the box by ImageMagick's
#     bilinear filter (against a render of the box's own size it measures
#     about 0.68, printed beside);
# The keys come from wtype (a virtual keyboard). Skipped (77) where sway, grim,
# wtype or numpy is missing.
source "$(dirname "$0")/../desktop/real/session.sh"
here=$(cd "$(dirname "$0")" && pwd)
MIN_SHARPNESS=0.8
OUTPUT_MODE=3840x2160
CARD=desert-fire      # the first card of the last section (Rabisco)
VIEWED=desert-blood-d # the last card of the catalogue: the viewer it opens

session_need sway swaymsg grim wtype setpriv convert identify /usr/bin/python3
start=$SECONDS
say() { echo "[$((SECONDS - start)) s] $*"; }
/usr/bin/python3 -c 'import numpy' 2>/dev/null || { echo "SKIP: python3-numpy is not installed"; exit 77; }
sharpness() { /usr/bin/python3 "$here/screen_measure.py" "$@"; }

# sway refuses to run as root; the user may not reach the build folder, so it
# runs a copy.
session_init nobody
korva="$SESSION_DIR/korva"
cp "${KORVA_APP:?path of korva}" "$korva"
tmp="$SESSION_DIR/tmp"
mkdir -p "$tmp"
chown "$SESSION_USER:" "$tmp"
session_bus
config="$SESSION_DIR/sway.config"
cat >"$config" <<END
output * mode $OUTPUT_MODE scale 2
default_border none
xwayland disable
default_floating_border none
for_window [app_id="app.korva.Korva"] floating enable, resize set 1280 720, move position 0 0
END
session_set WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  XDG_CURRENT_DESKTOP=sway XDG_SESSION_TYPE=wayland
session_start sway sway --config "$config"
sway_ready() {
  SWAY_SOCKET=$(find "$(session_get XDG_RUNTIME_DIR)" -maxdepth 1 -name 'sway-ipc.*.sock' | head -n1)
  [[ -S "$SWAY_SOCKET" ]] && session_run env "SWAYSOCK=$SWAY_SOCKET" swaymsg -t get_outputs >/dev/null
}
session_wait "sway's socket" 30 sway_ready
session_set "SWAYSOCK=$SWAY_SOCKET" GDK_BACKEND=wayland "TMPDIR=$tmp" \
  "WAYLAND_DISPLAY=$(basename "$(find "$(session_get XDG_RUNTIME_DIR)" -maxdepth 1 -name 'wayland-*' ! -name '*.lock' | head -n1)")"
# A client gets keys only from a keyboard it knew before they were sent: one
# virtual keyboard stays for the whole test, each wtype below adds its keys.
session_start keyboard wtype -s 3600000

artifact() {
  if [[ -n "${KORVA_TEST_ARTIFACTS:-}" ]]; then
    mkdir -p "$KORVA_TEST_ARTIFACTS" && convert "$1" "$KORVA_TEST_ARTIFACTS/$2"
  fi
}
keys() {
  local args=() key
  for key in "$@"; do args+=(-k "$key"); done
  session_run wtype "${args[@]}"
}
set_scale() { session_run swaymsg output '*' scale "$1" >/dev/null; }
# device SIDE SCALE: a CSS length in device pixels, rounded up.
device() { awk -v n="$1" -v s="$2" 'BEGIN { d = n * s; printf "%d", (d == int(d)) ? d : int(d) + 1 }'; }
# shot FILE [X,Y WxH]: a screenshot at device pixels (of a region given in
# the layout's logical pixels).
shot() {
  local file=$1
  shift
  session_run grim -t ppm ${1:+-g "$1"} - >"$file"
}
# steady_screen FILE REGION WHAT TIMEOUT CHECK...: screenshots of REGION
# ("" for all) until two in a row are the same and CHECK passes on it (with
# the file as its last argument).
steady_screen() {
  local file=$1 region=$2 what=$3 timeout=$4
  shift 4
  local deadline=$((SECONDS + timeout)) previous="$SESSION_DIR/previous.ppm"
  rm -f "$previous"
  while :; do
    shot "$file" "$region"
    if cmp -s "$file" "$previous" && "$@" "$file" >/dev/null 2>&1; then return 0; fi
    if ((SECONDS >= deadline)); then
      artifact "$file" "sway_failed.png"
      session_fail "$what: not within ${timeout}s (last: ${LAST_RATIO:-})"
    fi
    cp "$file" "$previous"
    sleep 0.5
  done
}
render() {  # render ID WIDTHxHEIGHT FILE
  session_run "$korva" render --id "$1" --size "$2" --output "$3" 2>"$SESSION_DIR/error" >/dev/null ||
    session_fail "korva render $1 $2: $(cat "$SESSION_DIR/error")"
}
png_size() { identify -format '%wx%h' "$1"; }
# sharp RATIO_COMMAND...: the ratio the command prints is at least MIN_SHARPNESS.
sharp() {
  LAST_RATIO=$("$@") || return 1
  awk -v r="$LAST_RATIO" -v m="$MIN_SHARPNESS" 'BEGIN { exit !(r >= m) }'
}

# korva apply SCALE: the picture it paints for the screen is the output's mode.
check_apply() {
  local file
  set_scale "$1"
  file=$(session_run "$korva" apply --id arcs-fire 2>"$SESSION_DIR/error") ||
    session_fail "korva apply at scale $1: $(cat "$SESSION_DIR/error")"
  [[ $(png_size "$file") == "$OUTPUT_MODE" ]] ||
    session_fail "korva apply at scale $1 painted $(png_size "$file"), not the output's $OUTPUT_MODE"
  say "korva apply at scale $1: $(png_size "$file")"
  # Setting the background rearranges the outputs, and with them floating windows.
  session_run swaymsg '[app_id="app.korva.Korva"]' move position 0 0 >/dev/null 2>&1 || true
}

# logical SCALE: the output's size in the layout's logical pixels, "W H".
logical() { awk -v m="$OUTPUT_MODE" -v s="$1" 'BEGIN { split(m, d, "x"); printf "%d %d\n", d[1] / s, d[2] / s }'; }

# check_card SCALE: the card, once steady on screen, against a render of the
# size it shows (a picture painted again after a change of scale may take a
# moment: the check is retried until the time is up). The screenshot is the
# bottom left corner of the window (at 0,0), where the last row's first card is.
check_card() {
  local scale=$1 shot="$SESSION_DIR/home-$1.ppm" native="$tmp/card-$1.png"
  render "$CARD" "$(device 280 "$scale")x$(device 175 "$scale")" "$native"
  local reference=$native
  if [[ $scale == 1 ]]; then
    reference="$tmp/card-1-from-320x200.png"
    render "$CARD" 320x200 "$tmp/card-320x200.png"
    convert "$tmp/card-320x200.png" -filter Triangle -resize '280x175!' "$reference"
  fi
  LAST_RATIO="(no card found)"
  steady_screen "$shot" "0,240 360x480" "the card as sharp as a render at scale $scale" 60 \
    card_sharp "$scale" "$reference"
  artifact "$shot" "sway_home_$scale.png"
  if [[ $scale == 1 ]]; then
    say "sharpness of the card at scale 1: $LAST_RATIO of its 320x200 picture's in its box" \
      "($(sharpness card-ratio "$shot" 1 "$native") of a render of the box's size)"
  else
    say "sharpness of the card at scale $scale: $LAST_RATIO of a render's"
  fi
}
card_sharp() { sharp sharpness card-ratio "$3" "$1" "$2"; }

# check_viewer SCALE: the middle of the viewer's picture (a quarter of the
# screen, clear of its back button and bar), once the viewer's bar shows,
# against the same part of a render of the screen's size.
check_viewer() {
  local scale=$1 shot="$SESSION_DIR/viewer-$1.ppm" width height
  read -r width height < <(logical "$scale")
  VIEW_REGION="$((width / 4)),$((height / 4)) $((width / 2))x$((height / 2))"
  BAR_REGION="$((width / 2 - 300)),$((height - 80)) 600x80"
  LAST_RATIO="(no viewer)"
  steady_screen "$shot" "$VIEW_REGION" "the viewer as sharp as a render at scale $scale" 60 viewer_sharp "$scale"
  artifact "$shot" "sway_viewer_$scale.png"
  say "sharpness of the viewer at scale $scale: $LAST_RATIO of a render's"
}
viewer_sharp() {
  shot "$SESSION_DIR/bar.ppm" "$BAR_REGION" && sharpness viewer-bar "$SESSION_DIR/bar.ppm" "$1" &&
    sharp sharpness view-ratio "$2" "$tmp/viewed.png" "$(device "${VIEW_REGION%%,*}" "$1")" \
      "$(device "$(cut -d, -f2 <<<"${VIEW_REGION%% *}")" "$1")"
}

check_apply 2
session_start app "$korva"
steady_screen "$SESSION_DIR/home.ppm" "" "the home page" 90 sharpness painted
say "the home page painted"
# The compositor knows the window by the application id, as the desktop entry's name.
app_ids=$(session_run swaymsg -t get_tree | /usr/bin/python3 -c '
import json, sys
def walk(node):
    if node.get("app_id"): yield node["app_id"]
    for child in node.get("nodes", []) + node.get("floating_nodes", []): yield from walk(child)
print(" ".join(walk(json.load(sys.stdin))))')
[[ $app_ids == "app.korva.Korva" ]] || session_fail "the windows' app_id: '$app_ids', expected app.korva.Korva"
keys End
check_card 2
set_scale 1
check_card 1
check_apply 1
set_scale 1.5
check_card 1.5
check_apply 1.5

# The catalogue's last card, two stops back from the end of the page.
render "$VIEWED" "$OUTPUT_MODE" "$tmp/viewed.png"
say "rendered $VIEWED at $OUTPUT_MODE"
session_run wtype -M shift -k Tab -k Tab -m shift -k Return
session_run swaymsg '[app_id="app.korva.Korva"]' fullscreen enable >/dev/null
check_viewer 1.5
# The application's apply: back link, the heart, download, apply.
keys Tab Tab Tab Tab Return
applied="$SESSION_DIR/home/.local/share/korva/wallpapers/korva-$VIEWED.png"
session_wait "the application's apply" 60 test -s "$applied"
sleep 1
[[ $(png_size "$applied") == "$OUTPUT_MODE" ]] ||
  session_fail "the application's apply at scale 1.5 painted $(png_size "$applied"), not $OUTPUT_MODE"
say "the application's apply at scale 1.5: $(png_size "$applied")"
set_scale 2
check_viewer 2
set_scale 1
check_viewer 1
say PASS
