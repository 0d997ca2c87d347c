#!/usr/bin/env bash
# test_screen.sh WIDTHxHEIGHT: the real application on a screen of that size,
# in a GNOME session's settings (the real gsettings on the real dconf, started
# on the application's own session bus), driven with keys and clicks:
#   1. the featured wallpaper's viewer says the screen's size; with the switch
#      "Claro e escuro" on, apply writes the light and the dark picture at that
#      size, picture-uri names the light one and picture-uri-dark the dark
#      one, and each holds the pixels `korva render` paints for its variant;
#   2. "Esta tela" downloads the screen's size into Downloads, the notice shows,
#      and "Mostrar" has the file manager show that file. The file manager is
#      a recording stand-in (korva_file_manager_stand_in), started by the
#      session bus from the application's XDG_DATA_HOME, as file managers are;
#      no real file manager runs here.
# Skipped (77) without dconf's service.
size=${1:?WIDTHxHEIGHT}
[[ -x /usr/libexec/dconf-service ]] || { echo "SKIP: dconf-service is not installed"; exit 77; }
source "$(dirname "$0")/harness.sh"
harness_init "$size"
width=${size%x*}
height=${size#*x}
id=wave-toxic  # the featured wallpaper: the home page's hero opens it
pictures="$KORVA_PICTURES"
downloads="$APP_HOME/Downloads"
mkdir -p "$downloads"

# The stand-in file manager, on demand.
services="$APP_HOME/.local/share/dbus-1/services"
calls="$KORVA_TEST_DIR/file-manager-calls"
mkdir -p "$services"
cat >"$services/org.freedesktop.FileManager1.service" <<END
[D-BUS Service]
Name=org.freedesktop.FileManager1
Exec=${KORVA_FILE_MANAGER_STAND_IN:?path of korva_file_manager_stand_in} $calls
END

# gsettings as the session reads it: dconf's database in the application's XDG_CONFIG_HOME.
setting() {
  env -i PATH=/usr/bin:/bin HOME="$APP_HOME" XDG_CONFIG_HOME="$APP_HOME/.config" GSETTINGS_BACKEND=dconf \
    gsettings get org.gnome.desktop.background "$1"
}
# named_file KEY: the file a picture key names (a file:// URI in quotes).
named_file() {
  local uri
  uri=$(setting "$1")
  [[ $uri =~ ^\'file://(.*)\'$ ]] || return 1
  echo "${BASH_REMATCH[1]}"
}

app_start "$KORVA_APP" XDG_CURRENT_DESKTOP=GNOME GSETTINGS_BACKEND=dconf
app_window 30
page_locate
app_wait_painted 500 120

# 1. The hero's link is the page's fifth stop for the keyboard (after the two
#    navigation links and the two theme buttons): the featured viewer.
app_key Tab Tab Tab Tab Tab Return
wait_for 60 "the viewer page" find_viewer_bar
artifact "$shot" "screen_${size}_viewer.png"
# The switch's white knob is left of the download button.
knob=$(probe white-h "$shot" $((top + bar_y)) $((border + 200)) $((border + download_x - 17)) 10 16) ||
  harness_fail "no switch on the viewer's bar"
read -r knob_first knob_last <<<"$knob"
page_click $(((knob_first + knob_last) / 2 - border)) "$bar_y"
sleep 0.5
page_click "$apply_x" "$bar_y"

light="$pictures/korva-$id.png"
dark="$pictures/korva-$id-d.png"
named_dark_file() { [[ "$(named_file picture-uri-dark)" == "$pictures"/.korva-$id-d.* ]]; }
wait_for 180 "picture-uri-dark naming the dark picture" named_dark_file
expect_equal "$(png_size "$light")" "PNG $width $height" "the light picture"
expect_equal "$(png_size "$dark")" "PNG $width $height" "the dark picture"
expect_equal "$(stat -c %i "$(named_file picture-uri)")" "$(stat -c %i "$light")" "picture-uri names the light picture"
expect_equal "$(stat -c %i "$(named_file picture-uri-dark)")" "$(stat -c %i "$dark")" \
  "picture-uri-dark names the dark picture"

# 2. "Esta tela": the menu's last option; then the notice's "Mostrar", the
#    white pill at the right of the notice at the top of the page (looked for
#    on a row above its text, which splits the pill's middle rows).
wait_for 30 "the apply button enabled again" find_viewer_bar
page_click "$download_x" "$bar_y"
sleep 0.5
page_click $((download_x + 17 - 90)) $((bar_y + 17 - 44 - 25))
for_screen="$downloads/korva-$id-${width}x${height}.png"
wait_for 120 "the download for this screen" png_ready "$for_screen"
expect_equal "$(png_size "$for_screen")" "PNG $width $height" "the download for this screen"
# The pointer waits on the notice's middle (moving a pixel each time, so the
# page sees it arrive): under the pointer, the notice stays.
jiggle=0
find_show_button() {
  jiggle=$((1 - jiggle))
  xdotool mousemove --window "$APP_WINDOW" --sync $((border + 400 + jiggle)) $((top + 38))
  page_screen
  local found
  found=$(probe white-h "$shot" $((top + 28)) $((border + 400)) $((border + 800)) 40 110) || return 1
  read -r first last <<<"$found"
  show_x=$(((first + last) / 2 - border))
}
wait_for 10 "the notice's Mostrar button" find_show_button
artifact "$shot" "screen_${size}_notice.png"
page_click "$show_x" 38
wait_for 30 "the file manager's call" test -s "$calls"
IFS=$'\t' read -r method uri rest <"$calls"
shown=$(python3 -c 'import sys, urllib.parse; print(urllib.parse.unquote(urllib.parse.urlparse(sys.argv[1]).path))' "$uri")
expect_equal "$method $shown $rest" "ShowItems $for_screen " "the file manager was asked to show"

app_close
app_wait_exit 30
expect_equal "$APP_STATUS" 0 "exit status"

# Each picture of the pair is its variant's render: `korva render`, the same
# engine in the same web view, paints the light entry and the dark one.
render() {
  env -i DISPLAY="$DISPLAY" PATH=/usr/bin:/bin HOME="$APP_HOME" TMPDIR="$KORVA_TEST_DIR/tmp" \
    XDG_CONFIG_HOME="$APP_HOME/.config" LANG=C.UTF-8 \
    dbus-run-session -- "$KORVA_APP" render --id "$1" --size "$size" --output "$2" >"$KORVA_TEST_DIR/render.log" 2>&1 ||
    harness_fail "korva render $1: $(cat "$KORVA_TEST_DIR/render.log")"
}
render "$id" "$KORVA_TEST_DIR/light.png"
render "$id-d" "$KORVA_TEST_DIR/dark.png"
same_pixels "$KORVA_TEST_DIR/light.png" "$light"
same_pixels "$KORVA_TEST_DIR/dark.png" "$dark"
same_pixels "$KORVA_TEST_DIR/light.png" "$for_screen"
echo "PASS"
