#!/usr/bin/env bash
# `korva apply` as the application's apply: the same folder (Korva's in the
# user's data folder),
# the same file names, the same desktop methods. Against the real gsettings on
# a file-backed store (a GNOME session's keys, read back) and against the real
# feh on the private display (the root window shows the picture). Without
# --size, apply paints at the largest monitor's native size, as the
# application does: the display is a wide 2560x1080 screen.
source "$(dirname "$0")/harness.sh"
harness_init 2560x1080
pictures="$KORVA_PICTURES"
mkdir -p "$KORVA_TEST_DIR/tmp"

# korva_status PATH ARGS...: the command line with the application's
# environment, PATH and $extra (NAME=VALUE words), on a session bus of its
# own; its own standard output and error (not the bus services') in
# $KORVA_TEST_DIR/out and err. Sets $status.
extra=()
korva_status() {
  local path=$1
  shift
  status=0
  env -i DISPLAY="$DISPLAY" PATH="$path" HOME="$APP_HOME" TMPDIR="$KORVA_TEST_DIR/tmp" \
    XDG_CONFIG_HOME="$APP_HOME/.config" LANG=C.UTF-8 "${extra[@]}" \
    OUT="$KORVA_TEST_DIR/out" ERR="$KORVA_TEST_DIR/err" \
    dbus-run-session -- sh -c 'exec "$0" "$@" >"$OUT" 2>"$ERR"' "$KORVA_APP" "$@" >/dev/null 2>&1 || status=$?
}
korva_run() {
  korva_status /usr/bin:/bin "$@"
  [[ $status == 0 ]] || harness_fail "korva $* exited with $status: $(cat "$KORVA_TEST_DIR/err")"
}

# 1. GNOME: gsettings on a keyfile; the keys name the picture's content-named
#    link beside the picture, as the application's apply leaves them.
extra=(XDG_CURRENT_DESKTOP=GNOME GSETTINGS_BACKEND=keyfile)
korva_run apply --id wave-toxic --size 640x360
applied="$pictures/korva-wave-toxic.png"
expect_equal "$(cat "$KORVA_TEST_DIR/out")" "$applied" "apply's answer"
expect_equal "$(png_size "$applied")" "PNG 640 360" "size of the applied picture"
gsettings_get() {
  env -i PATH=/usr/bin:/bin HOME="$APP_HOME" XDG_CONFIG_HOME="$APP_HOME/.config" GSETTINGS_BACKEND=keyfile \
    gsettings get org.gnome.desktop.background "$1"
}
uri=$(gsettings_get picture-uri)
[[ $uri =~ ^\'file://$pictures/\.korva-wave-toxic\.[0-9a-f]{16}\.png\'$ ]] || harness_fail "picture-uri is $uri"
shown=${uri#\'file://}
shown=${shown%\'}
expect_equal "$(stat -c %i "$shown")" "$(stat -c %i "$applied")" "the named picture is the applied file"
expect_equal "$(gsettings_get picture-options)" "'zoom'" "picture-options"
korva_run render --id wave-toxic --size 640x360 --output "$KORVA_TEST_DIR/wave.png"
same_pixels "$KORVA_TEST_DIR/wave.png" "$applied"

# A composition under the create page's name; the screen's size by default.
korva_run apply --pattern onda --palette "deep forest" --seed 31337
custom="$pictures/korva-custom-31337.png"
expect_equal "$(cat "$KORVA_TEST_DIR/out")" "$custom" "apply's answer"
expect_equal "$(png_size "$custom")" "PNG 2560 1080" "size of the applied composition"
[[ $(gsettings_get picture-uri) == *"/.korva-custom-31337."* ]] || harness_fail "picture-uri is $(gsettings_get picture-uri)"

# The light and dark pair: GNOME's schema has picture-uri-dark, so --pair
# writes both variants and names each in its key; each is its variant's render.
korva_run apply --id wave-toxic-d --pair --size 640x360
dark="$pictures/korva-wave-toxic-d.png"
expect_equal "$(cat "$KORVA_TEST_DIR/out")" "$applied"$'\n'"$dark" "the pair's answer"
for key in picture-uri picture-uri-dark; do
  uri=$(gsettings_get $key)
  name=korva-wave-toxic
  [[ $key == picture-uri-dark ]] && name=korva-wave-toxic-d
  [[ $uri =~ ^\'file://$pictures/\.$name\.[0-9a-f]{16}\.png\'$ ]] || harness_fail "$key is $uri"
done
korva_run render --id wave-toxic-d --size 640x360 --output "$KORVA_TEST_DIR/wave-d.png"
same_pixels "$KORVA_TEST_DIR/wave.png" "$applied"
same_pixels "$KORVA_TEST_DIR/wave-d.png" "$dark"

# 2. Any other X11 session: feh paints the root window of the display.
extra=()
korva_run apply --id peaks-fire
expect_equal "$(png_size "$pictures/korva-peaks-fire.png")" "PNG 2560 1080" "size of the applied picture"
root="$KORVA_TEST_DIR/root.png"
import -window root "$root"
# feh --bg-fill at the screen's own size: the root window is the picture.
convert "$root" -resize '128x54!' "$root.small.png"
convert "$pictures/korva-peaks-fire.png" -resize '128x54!' "$root.want.png"
error=$( (compare -metric RMSE "$root.small.png" "$root.want.png" null: 2>&1 || true) | sed -n 's/.*(\(.*\)).*/\1/p')
awk -v e="$error" 'BEGIN { exit !(e != "" && e < 0.02) }' || harness_fail "the root window differs from the picture (RMSE $error)"

# 3. A failing desktop method: status 1, the reason on standard error, the file kept.
mkdir -p "$KORVA_TEST_DIR/bin"
printf '#!/bin/sh\nexit 3\n' >"$KORVA_TEST_DIR/bin/feh"
chmod +x "$KORVA_TEST_DIR/bin/feh"
korva_status "$KORVA_TEST_DIR/bin:/usr/bin:/bin" apply --id arcs-fire --size 320x200
expect_equal "$status" 1 "exit status with a failing feh"
grep -q "^korva: não foi possível definir o papel de parede: .*feh" "$KORVA_TEST_DIR/err" ||
  harness_fail "error text: $(cat "$KORVA_TEST_DIR/err")"
[[ -s "$pictures/korva-arcs-fire.png" ]] || harness_fail "the picture was not kept"
echo "PASS"
