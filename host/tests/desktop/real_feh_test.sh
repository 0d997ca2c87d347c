#!/usr/bin/env bash
# The X11 method with the real feh on a real X server (Xvfb): the root window
# shows the picture, and a changed picture under the same file name shows too.
# (-noreset: Xvfb would otherwise reset, background and all, when feh leaves.)
# Skipped (77) when feh, Xvfb or ImageMagick is missing.
set -euo pipefail
tool=${1:?path of korva_set_desktop_picture}
for program in feh Xvfb convert import; do
  command -v "$program" >/dev/null || { echo "SKIP: $program is not installed"; exit 77; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/korva-feh-test.XXXXXX")
xvfb=""
cleanup() {
  [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

Xvfb -displayfd 3 -screen 0 320x200x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 1 100); do grep -q . "$work/display" && break; sleep 0.1; done
display=":$(head -n1 "$work/display")"
[[ $display != ":" ]] || fail "Xvfb gave no display number"

# A folder with a space, quotes and non-ASCII characters, as a TMPDIR may have.
folder="$work/pasta \"nova\" d'Ana área/korva"
mkdir -p "$folder"
picture="$folder/korva-custom-7.png"

root_colour() {
  DISPLAY=$display import -window root "$work/root.png"
  convert "$work/root.png" -crop 1x1+160+100 +repage -depth 8 -format '#%[hex:p{0,0}]' info: | tr 'A-F' 'a-f' | cut -c1-7
}

apply() {
  env -i PATH=/usr/bin:/bin DISPLAY="$display" HOME="$work" "$tool" "$picture" >"$work/shown" 2>"$work/error" ||
    fail "not applied: $(cat "$work/error")"
}

convert -size 64x64 xc:'#ff0000' "$picture"
apply
[[ $(root_colour) == "#ff0000" ]] || fail "root window is $(root_colour), expected the red picture"
first=$(cat "$work/shown")

# Another picture under the same name, written the way the commands write.
convert -size 64x64 xc:'#0000ff' "PNG:$picture.new"
mv "$picture.new" "$picture"
apply
[[ $(root_colour) == "#0000ff" ]] || fail "root window is $(root_colour), expected the blue picture"
[[ $(cat "$work/shown") != "$first" ]] || fail "the same file was shown for a changed picture"
[[ ! -e $first ]] || fail "the first picture's snapshot was left behind"
echo "PASS"
