#!/usr/bin/env bash
# What the user keeps, in the real application read over AT-SPI: with nothing
# kept the home page is as before; the heart in the viewer is a toggle named
# "Favoritar" whose state the screen reader gets, and a favourite made with
# it by keyboard is on the home page's "Favoritos" after going back, and still
# there after the application is closed and started again with the same HOME
# (the native side's file, $XDG_DATA_HOME/korva/kept.json, holds it). The
# menu's "Papel de parede do dia entre os favoritos" is that file's choice:
# changed through its action (as its item does), the file says so and the
# item shows it checked, also after a start. On the create page the copy
# button puts the composition's share code on the desktop's clipboard.
source "$(dirname "$0")/harness.sh"
harness_init

kept="$APP_HOME/.local/share/korva/kept.json"
favourite_line=$'link\tArcos Fogo\tkorva://localhost/wallpaper/index.html?id=arcs-fire'
count_lines() { grep -cxF "$1" "$A11Y_PAGE" || true; }
# The home page with its last card there: the page is built.
wait_home() { wait_page 60 "the home page's last card" $'link\tDeserto Sangue Escuro\tkorva://localhost/wallpaper/index.html\\?id=desert-blood-d'; }
headings_two() { grep $'^heading\t2\t' "$A11Y_PAGE" | cut -f3 | tr '\n' '|'; }
menu_item() { /usr/bin/python3 "$HARNESS_DIR/a11y_probe.py" "$APP_PID" menu | grep -F $'\tPapel de parede do dia entre os favoritos'; }
item_checked() { menu_item | grep -q $'\tchecked$'; }
# actions METHOD ARGS...: the application's actions on its session bus (org.gtk.Actions).
actions() {
  local bus
  bus=$(tr '\0' '\n' </proc/"$APP_PID"/environ | sed -n 's/^DBUS_SESSION_BUS_ADDRESS=//p')
  DBUS_SESSION_BUS_ADDRESS=$bus gdbus call --session --dest app.korva.Korva --object-path /app/korva/Korva \
    --method "org.gtk.Actions.$1" "${@:2}"
}

# 1. Nothing kept: the sections of the catalogue alone.
app_start "$KORVA_APP" LANG=C
app_window 30
app_wait_painted 500 120
wait_home
expect_equal "$(headings_two)" "Arcos|Colinas|Ondas|Montanhas|Dunas|Rabisco|" "the sections with nothing kept"
[[ -e "$kept" ]] && harness_fail "reading what is kept wrote $kept"

# 2. By keyboard into the first card's viewer: the back link, then the heart.
app_key Tab Tab Tab Tab Tab Tab Tab Tab
wait_page 20 "the first card focused" $'focused\tlink\tArcos Fogo'
app_key Return
wait_page 60 "the viewer's picture" $'image\tArcos Fogo'
# The bar, the heart in it, shows once the host has answered.
wait_page 20 "the heart, not pressed" $'button\tFavoritar\t-'
app_key Tab Tab
wait_page 20 "the heart focused" $'focused\ttoggle button\tFavoritar'
app_key space
wait_page 20 "the heart pressed" $'button\tFavoritar\tpressed'
wait_for 10 "the favourite in $kept" grep -q '"id": "arcs-fire"' "$kept"
artifact "$A11Y_PAGE" favourites_viewer.txt

# 3. Back home: "Favoritos" first, the favourite's card in it.
app_key shift+Tab Return
wait_home
expect_equal "$(headings_two)" "Favoritos|Arcos|Colinas|Ondas|Montanhas|Dunas|Rabisco|" "the sections after going back"
expect_equal "$(count_lines "$favourite_line")" 2 "the favourite's links (its card in Favoritos, and the catalogue's)"
artifact "$A11Y_PAGE" favourites_home.txt

# 4. The menu's item for the picture of the day: off, then on through its action.
item_checked && harness_fail "the item is checked before anything set it: $(menu_item)"
actions SetState daily-from-favourites '<true>' '{}' >/dev/null
wait_for 10 "the choice in $kept" grep -q '"fromFavourites": true' "$kept"
wait_for 10 "the item checked" item_checked
app_close
app_wait_exit 20
expect_equal "$APP_STATUS" 0 "exit status"

# 5. Started again with the same HOME: still there, and the heart still pressed.
app_start "$KORVA_APP" LANG=C
app_window 30
app_wait_painted 500 120
wait_home
expect_equal "$(headings_two)" "Favoritos|Arcos|Colinas|Ondas|Montanhas|Dunas|Rabisco|" "the sections after a new start"
expect_equal "$(count_lines "$favourite_line")" 2 "the favourite's links after a new start"
item_checked || harness_fail "the item is not checked after a new start: $(menu_item)"
# The favourite's card, after the navigation's links, the theme buttons, the
# hero's link and its row's two arrows.
app_key Tab Tab Tab Tab Tab Tab Tab Tab
wait_page 20 "the favourite's card focused" $'focused\tlink\tArcos Fogo'
app_key Return
wait_page 60 "the viewer with the heart pressed" $'button\tFavoritar\tpressed'

# 6. The create page's copy button, after the navigation's links, the theme
#    buttons, six patterns, fourteen palettes, two modes and "GERAR VARIAÇÃO".
clipboard() {
  /usr/bin/python3 -c 'import gi; gi.require_version("Gtk", "3.0"); from gi.repository import Gtk, Gdk
print(Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD).wait_for_text() or "")'
}
app_key Tab Return
wait_home
app_key Tab Tab Return
wait_page 60 "the create page" $'heading\t2\tCÓDIGO'
for _ in $(seq 28); do app_key Tab; done
wait_page 20 "the copy button focused" $'focused\tpush button\tCopiar'
app_key Return
copied_code() { [[ $(clipboard) =~ ^[0-9A-HJKMNP-TV-Z]{3}-[0-9A-HJKMNP-TV-Z]{3}-[0-9A-HJKMNP-TV-Z]{3}$ ]]; }
wait_for 10 "a share code on the clipboard" copied_code
app_close
app_wait_exit 20
expect_equal "$APP_STATUS" 0 "exit status after the second start"
echo "PASS"
