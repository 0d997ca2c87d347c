#!/usr/bin/env bash
# The whole road in the real application, driven as a person would with clicks
# and keys: home page → a card → the viewer → apply it as desktop picture and
# download this screen's and the phone size → the create page → apply a composition, once set
# and once failing with the error alert → switch the theme → restart and find
# the theme kept.
#
# This Linux build sets the picture with the X11 desktop's tool (no desktop
# is named in the environment, DISPLAY is set): a stand-in feh first on PATH
# records its arguments and hands them to the real feh, which paints the
# private display's root window; told to, it fails instead.
source "$(dirname "$0")/harness.sh"
harness_init

bin="$KORVA_TEST_DIR/bin"
records="$KORVA_TEST_DIR/records"
mkdir -p "$bin" "$records"
tmp="$KORVA_TEST_DIR/tmp"
pictures="$KORVA_PICTURES"
downloads="$APP_HOME/Downloads"
mkdir -p "$downloads"  # the command writes there but never creates it

# Each call leaves feh.N.args (the arguments, NUL-terminated); with
# $records/feh-status present it exits with that status instead of painting.
cat >"$bin/feh" <<END
#!/bin/bash
n=\$(( \$(ls "$records" | grep -c '^feh\.[0-9]*\.args\$') + 1 ))
printf '%s\0' "\$@" >"$records/feh.\$n.args"
[[ -s "$records/feh-status" ]] && exit "\$(cat "$records/feh-status")"
exec /usr/bin/feh "\$@"
END
chmod +x "$bin/feh"
calls() { find "$records" -name "$1.*.args" | wc -l; }
# called NAME N: NAME has run at least N times.
called() { (($(calls "$1") >= $2)); }

launch() {
  app_start "$KORVA_APP" "PATH=$bin:/usr/local/bin:/usr/bin:/bin"
  app_window 30
  page_locate
  app_wait_painted 500 120
}

# Home page: dark by default (the first section's padding shows --bg).
launch
page_screen
expect_equal "$(page_pixel 400 490)" "#000000" "home background before any choice"

# 1. Scroll to the end (a click on the hero first gives the page the keys)
#    and open the first card of the last row: the light scribbles on Fire.
page_click 400 200
app_key End
wait_for 30 "the last row of cards after End" card_settled
page_click "$card_x" "$card_y"
wait_for 60 "the viewer page" find_viewer_bar
find_viewer_bar || harness_fail "the viewer bar went away"
artifact "$shot" road_viewer.png
id=desert-fire

# 2. Apply it: the file lands in Korva's pictures folder at the screen's size (Xvfb's
#    1280 x 800); feh is handed
#    a hard link to it beside it, and the root window shows the picture.
page_click "$apply_x" "$bar_y"
applied="$pictures/korva-$id.png"
wait_for 180 "feh with the applied picture" called feh 1
expect_equal "$(png_size "$applied")" "PNG 1280 800" "applied picture"
mapfile -d '' -t feh_args <"$records/feh.1.args"
expect_equal "${#feh_args[@]} ${feh_args[0]}" "2 --bg-fill" "feh arguments"
shown=${feh_args[1]}
expect_equal "$(dirname "$shown")" "$pictures" "folder of the picture handed to feh"
[[ "$(basename "$shown")" =~ ^\.korva-$id\.[0-9a-f]{16}\.png$ ]] || harness_fail "feh was handed $shown"
expect_equal "$(stat -c %i "$shown")" "$(stat -c %i "$applied")" "the shown picture is the applied file"
wait_for 30 "the picture on the root window" root_shows "$applied"

# 3. Once the label is back (the bar is as wide as before), download this
#    screen's size (the menu's last option, "Esta tela"), then the phone size
#    (the one above it); a screenshot shows the menu open.
wait_for 30 "the apply button enabled again" find_viewer_bar
menu_bottom=$((bar_y + 17 - 44))
download_option() {  # download_option N: the menu's Nth option from the bottom
  page_click "$download_x" "$bar_y"
  sleep 0.5
  page_screen
  page_click $((download_x + 17 - 90)) $((menu_bottom - 25 - ($1 - 1) * 36))
}
download_option 1
artifact "$shot" road_viewer_menu.png
for_screen="$downloads/korva-$id-1280x800.png"
wait_for 120 "the download for this screen" png_ready "$for_screen"
expect_equal "$(png_size "$for_screen")" "PNG 1280 800" "download for this screen"
download_option 2
phone="$downloads/korva-$id-mobile.png"
wait_for 120 "the phone download" png_ready "$phone"
expect_equal "$(png_size "$phone")" "PNG 1290 2796" "phone download"

# 4. Back home, then the create page from the navigation bar.
page_click 34 34
# Home is back when the viewer's bar is gone and the cards are painted (the
# loading overlay, above the navigation bar, has gone).
home_shown() { ! find_viewer_bar && (($(image_colours "$shot") >= 500)); }
wait_for 60 "the home page again" home_shown
page_click 120 32
# The create page's controls column (x 476 to 772): scroll it to its end with
# the wheel. Its apply button is then the first full-width white pill (the
# dark theme's active mode pill is white too, but narrower); it is 35px tall.
create_page_shown() {
  page_screen
  probe white-v "$shot" $((border + 500)) $((top + 80)) $((top + 600)) 20 60
}
find_create_apply() {
  page_screen
  local first
  first=$(probe wide-white "$shot" $((border + 470)) $((border + 780)) $((top + 80)) $((top + 600)) 250) || return 1
  create_apply_y=$((first - top + 17))
}
wait_for 60 "the create page" create_page_shown
xdotool mousemove --window "$APP_WINDOW" --sync $((border + 624)) $((top + 300))
for _ in 1 2 3 4 5 6; do xdotool click 5; done
sleep 0.5
wait_for 10 "the create page's apply button" find_create_apply
find_create_apply || harness_fail "the create page's apply button went away"
artifact "$shot" road_create.png

# 5. Apply the composition: "korva-custom-" and a seed of at most five digits.
page_click 624 "$create_apply_y"
wait_for 180 "feh with the composition" called feh 2
mapfile -t custom < <(find "$pictures" -name 'korva-custom-*.png' -printf '%f\n')
expect_equal "${#custom[@]}" 1 "composition files in $pictures"
[[ "${custom[0]}" =~ ^korva-custom-[0-9]{1,5}\.png$ ]] || harness_fail "composition file name ${custom[0]}"
composition="$pictures/${custom[0]}"
expect_equal "$(png_size "$composition")" "PNG 1280 800" "composition picture"
mapfile -d '' -t feh_args <"$records/feh.2.args"
expect_equal "$(stat -c %i "${feh_args[1]}")" "$(stat -c %i "$composition")" "the shown picture is the composition"
wait_for 30 "the composition on the root window" root_shows "$composition"

# 6. feh fails: the page reports the command's error in an alert, and the
#    button comes back once the alert is dismissed.
echo 1 >"$records/feh-status"
# While disabled the apply pill is grey and the download pill below it is the
# first white one: wait for the white pill back at the apply button's place.
apply_y=$create_apply_y
create_apply_enabled() { find_create_apply && ((create_apply_y == apply_y)); }
wait_for 30 "the create page's apply button enabled again" create_apply_enabled
page_click 624 "$apply_y"
wait_for 180 "the failing feh" called feh 3
# The alert is the application's own dialog, modal to the window: titled
# "KORVA", the page's text, one button "OK" (read through the accessibility
# bus).
dialog_shown() {
  dialog=$(app_dialogs)
}
wait_for 30 "the error dialog" dialog_shown
dialog_window=$(app_dialog_window)
[[ -n "$dialog_window" ]] || harness_fail "no dialog window beside the main window"
expect_equal "$(xprop -id "$dialog_window" WM_TRANSIENT_FOR | grep -o '0x[0-9a-f]*')" \
  "$(printf '0x%x' "$APP_WINDOW")" "the dialog's parent window"
[[ "$(xprop -id "$dialog_window" _NET_WM_STATE)" == *_NET_WM_STATE_MODAL* ]] || harness_fail "the dialog is not modal"
expect_equal "$(echo "$dialog" | grep -c $'^dialog\t')" 1 "dialogs shown"
expect_equal "$(xdotool getwindowname "$dialog_window")" "KORVA" "dialog title"
echo "$dialog" | grep -qx $'text\tKORVA' || harness_fail "the dialog is not headed KORVA: $dialog"
expect_equal "$(echo "$dialog" | grep $'^button\t' | cut -f2 | tr '\n' ' ')" "OK " "dialog buttons"
echo "$dialog" | grep -q $'^text\tErro: ' || harness_fail "the dialog does not show the page's text: $dialog"
app_screenshot "$shot"
import -window root "$KORVA_TEST_DIR/screen.png"
artifact "$KORVA_TEST_DIR/screen.png" road_create_error.png
[[ -e "$composition" ]] || harness_fail "the failed application removed $composition"
find_create_apply && ((create_apply_y == apply_y)) && harness_fail "the apply button is enabled under the alert"
# Its button, from the keyboard: the dialog has the focus.
xdotool windowfocus --sync "$dialog_window" key Return
wait_for 30 "the create page's apply button enabled after the alert" create_apply_enabled
# 7. The light theme, chosen on the create page, survives a restart.
page_click 753 32  # the sun: the right pill's second button
sleep 0.5
page_screen
expect_equal "$(page_pixel 400 590)" "#f0f0f0" "create page background after choosing light"
app_close
app_wait_exit 20
expect_equal "$APP_STATUS" 0 "exit status"
launch
page_screen
artifact "$shot" road_home_light.png
expect_equal "$(page_pixel 400 490)" "#ffffff" "home background after the restart"
app_close
app_wait_exit 20
expect_equal "$APP_STATUS" 0 "exit status after the restart"
echo "PASS"
