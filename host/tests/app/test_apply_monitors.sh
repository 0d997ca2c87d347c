#!/usr/bin/env bash
# The apply menu over two monitors in the real application, by keyboard and
# read over AT-SPI. Xvfb's screen holds two RandR monitors side by side, a
# landscape "left" (1280x800 at 0,0, where the window is) and a portrait
# "right" (800x1280 at 1280,0); no desktop is named, so feh sets the root
# window, one file per monitor. In the viewer, apply is a menu button whose
# menu holds "Todas as telas", "Estender por todas as telas" and each monitor
# by name and size, and the download menu offers "Esta tela" at the window's
# monitor and the picture over both. Chosen by keys:
#   1. every monitor: each its own picture at its own size and orientation;
#   2. the span: one painting over the layout, cut at the monitors' places
#      (the parts against `korva render` of the whole layout);
#   3. the right monitor alone: the left keeps the span's part it showed,
#      painted back into feh's one picture.
# Each time feh's ~/.fehbg names what the root window shows, and the right
# monitor's part of the root window is compared with its picture. With one
# monitor apply stays the plain button (app.accessibility).
source "$(dirname "$0")/harness.sh"
harness_init 2080x1280
xrandr --setmonitor left 1280/338x800/211+0+0 screen >/dev/null
xrandr --setmonitor right 800/211x1280/338+1280+0 none >/dev/null

id=arcs-fire
fehbg="$APP_HOME/.fehbg"
# fehbg_names FILE...: feh's ~/.fehbg names, in order, one picture of the
# same bytes as each FILE (Korva gives the desktop a snapshot of each).
fehbg_names() {
  local named
  mapfile -t named < <(grep -o "'[^']*'" "$fehbg" 2>/dev/null | tr -d "'")
  [[ ${#named[@]} == $# ]] || return 1
  local i=0 file
  for file in "$@"; do
    cmp -s "$file" "${named[$i]}" || return 1
    i=$((i + 1))
  done
}
menu_items_shown() { grep '^menuitem' "$A11Y_PAGE" | cut -f2 | tr '\n' '|'; }
# expect_png FILE "PNG W H": the file is complete and of that size.
expect_png() {
  wait_for 60 "$1" png_ready "$1"
  expect_equal "$(png_size "$1")" "$2" "$(basename "$1")"
}
# right_shows FILE: the right monitor's part of the root window is FILE,
# compared at a coarse scale so that feh's scaling filter does not matter.
right_shows() {
  local root="$KORVA_TEST_DIR/root.png"
  import -window root "$root"
  convert "$root" -crop 800x1280+1280+0 +repage -resize '20x32!' "$root.small.png"
  convert "$1" -resize '20x32!' "$root.want.png"
  local error
  error=$( (compare -metric RMSE "$root.small.png" "$root.want.png" null: 2>&1 || true) | sed -n 's/.*(\(.*\)).*/\1/p')
  awk -v e="$error" 'BEGIN { exit !(e != "" && e < 0.04) }'
}
# nearly_same EXPECTED ACTUAL WHAT: the pictures' pixels, but for the
# smoothing of some edges: a painting placed away from the canvas's corner, or
# inside a monitor's rectangle, computes a few edge pixels again (measured:
# 231 pixels of 1,024,000, 99 of them by 1 of 255, one by 16). Under 0.5 % of
# the pixels differ, none by more than 16; sets $differing and $most (of 255).
nearly_same() {
  differing=$(compare -metric AE "$1" "$2" null: 2>&1 || true)
  most=$(compare -metric PAE "$1" "$2" null: 2>&1 | sed -n 's/^\([0-9]*\).*/\1/p' || true)
  local pixels
  pixels=$(identify -format '%w * %h' "$1")
  [[ $differing =~ ^[0-9]+$ && $most =~ ^[0-9]+$ ]] && ((differing * 200 < pixels && most <= 16 * 257)) ||
    harness_fail "$3: $differing pixels differ, by up to $most of 65535"
  most=$((most / 257))
}
# apply_by_keys KEYS... ITEM: from the focused apply button, opens its menu
# (its first item focused), moves with KEYS to ITEM and chooses it.
apply_by_keys() {
  local item=${*: -1}
  app_key Return
  wait_page 20 "the apply menu open" $'focused\tmenu item\tTodas as telas'
  [[ $# -gt 1 ]] && app_key "${@:1:$#-1}"
  wait_page 20 "\"$item\" focused" $'focused\tmenu item\t\\Q'"$item"'\E'
  app_key Return
}
# The apply button focused again once the picture is set (it is disabled meanwhile).
wait_applied() { wait_page 120 "the apply button back" $'focused\tcombo box\tDefinir Papel de Parede'; }

app_start "$KORVA_APP" LANG=C
app_window 30
app_wait_painted 500 120
wait_page 60 "the home page's last card" $'link\tDeserto Sangue Escuro\tkorva://localhost/wallpaper/index.html\\?id=desert-blood-d'
# The first card: after the navigation's links, the theme buttons, the hero's
# link and its row's two arrows.
app_key Tab Tab Tab Tab Tab Tab Tab Tab
wait_page 20 "the first card focused" $'focused\tlink\tArcos Fogo'
app_key Return
wait_page 60 "the viewer's picture" $'image\tArcos Fogo'

# The menus as a screen reader gets them, closed: apply is a menu button.
# (The bar shows once the host has answered.)
wait_page 20 "apply as a menu button over two monitors" $'menubutton\tDefinir Papel de Parede'
grep -q '^menuitem' "$A11Y_PAGE" && harness_fail "a closed menu's items are exposed: $(cat "$A11Y_PAGE")"
# The download menu: back link, the heart, the download button.
app_key Tab Tab Tab Return
wait_page 20 "the download menu open" $'focused\tmenu item\tDesktop 3840×2160'
expect_equal "$(menu_items_shown)" "Desktop 3840×2160|iPhone 1290×2796|Esta tela 1280×800|Estender por todas as telas 2080×1280|" \
  "the download menu over two monitors"
app_key Escape
wait_page 20 "the download button focused again" $'focused\tcombo box\tBaixar'
app_key Tab
wait_page 20 "apply focused" $'focused\tcombo box\tDefinir Papel de Parede'
app_key Return
wait_page 20 "the apply menu open" $'focused\tmenu item\tTodas as telas'
expect_equal "$(menu_items_shown)" "Todas as telas|Estender por todas as telas|Tela left (1280×800)|Tela right (800×1280)|" \
  "the apply menu's items"
app_key End
wait_page 20 "the last item focused" $'focused\tmenu item\tTela right \(800×1280\)'
app_key Escape
wait_page 20 "apply focused after Escape" $'focused\tcombo box\tDefinir Papel de Parede'
artifact "$A11Y_PAGE" apply_monitors_menu.txt

# 1. Every monitor, each its own picture.
apply_by_keys "Todas as telas"
landscape="$KORVA_PICTURES/korva-$id-1280x800.png"
portrait="$KORVA_PICTURES/korva-$id-800x1280.png"
expect_png "$landscape" "PNG 1280 800"
expect_png "$portrait" "PNG 800 1280"
wait_applied
wait_for 20 "feh naming both pictures" fehbg_names "$landscape" "$portrait"
wait_for 20 "the right monitor showing its portrait picture" right_shows "$portrait"
cp "$portrait" "$KORVA_TEST_DIR/portrait.png"
echo "every monitor: $(basename "$landscape"), $(basename "$portrait")"

# 2. The span: the parts are the one painting of the layout, cut.
apply_by_keys Down "Estender por todas as telas"
left_part="$KORVA_PICTURES/korva-$id-span-left.png"
right_part="$KORVA_PICTURES/korva-$id-span-right.png"
expect_png "$left_part" "PNG 1280 800"
expect_png "$right_part" "PNG 800 1280"
wait_applied
wait_for 20 "feh naming the span's parts" fehbg_names "$left_part" "$right_part"
whole="$KORVA_TEST_DIR/whole.png"
env -i DISPLAY="$DISPLAY" PATH=/usr/bin:/bin HOME="$KORVA_TEST_DIR/render-home" LANG=C.UTF-8 \
  dbus-run-session -- "$KORVA_APP" render --id "$id" --size 2080x1280 --output "$whole" >"$KORVA_TEST_DIR/render.log" 2>&1 ||
  harness_fail "korva render of the layout: $(cat "$KORVA_TEST_DIR/render.log")"
convert "$whole" -crop 1280x800+0+0 +repage "$KORVA_TEST_DIR/whole-left.png"
convert "$whole" -crop 800x1280+1280+0 +repage "$KORVA_TEST_DIR/whole-right.png"
same_pixels "$KORVA_TEST_DIR/whole-left.png" "$left_part"
same_pixels "$KORVA_TEST_DIR/whole-right.png" "$right_part"
wait_for 20 "the right monitor showing the span's part" right_shows "$right_part"
# Korva removes its pictures that no setting names any more: keep a copy.
cp "$left_part" "$KORVA_TEST_DIR/span-left.png"
echo "the span: both parts are the layout's painting cut"

# 3. The right monitor alone: feh paints the whole root window, so the left
#    monitor's part of the span is painted back in beside the new picture.
apply_by_keys End "Tela right (800×1280)"
both="$KORVA_PICTURES/korva-$id-monitors.png"
expect_png "$both" "PNG 2080 1280"
wait_applied
wait_for 20 "feh naming the picture of both monitors" fehbg_names "$both"
convert "$both" -crop 1280x800+0+0 +repage "$KORVA_TEST_DIR/both-left.png"
nearly_same "$KORVA_TEST_DIR/span-left.png" "$KORVA_TEST_DIR/both-left.png" "the left monitor's part painted back in"
left_differing=$differing left_most=$most
convert "$both" -crop 800x1280+1280+0 +repage "$KORVA_TEST_DIR/both-right.png"
nearly_same "$KORVA_TEST_DIR/portrait.png" "$KORVA_TEST_DIR/both-right.png" "the right monitor's new picture, at its place"
wait_for 20 "the right monitor showing its own picture again" right_shows "$KORVA_TEST_DIR/both-right.png"
echo "the right monitor alone: the left kept the span's part ($left_differing pixels' smoothing differs, by up to $left_most of 255), the right its own picture ($differing, by up to $most)"

app_close
app_wait_exit 20
expect_equal "$APP_STATUS" 0 "exit status"
echo "PASS"
