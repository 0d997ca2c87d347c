#!/usr/bin/env bash
# The pages as a screen reader on Linux gets them: the real window's
# accessibility tree, read over AT-SPI (WebKitGTK's own). On the home page
# every catalogue entry is a link named after its wallpaper to its viewer
# page, the carousels' arrows are named, and the headings and landmarks are
# there. By keyboard alone: the first card takes the focus, Return opens its
# viewer, whose picture is an image named after the wallpaper, and the
# download menu opens on its first option, which the arrows and Escape move.
# All of it in the user's language: the C locale's Brazilian Portuguese, then
# English (LANG=en_US.UTF-8): the window's menu, the page's names, and a
# failure's text from the native side in the page's alert.
source "$(dirname "$0")/harness.sh"
harness_init

# The page as read_page leaves it (harness.sh).
page="$A11Y_PAGE"

# What the catalogue holds, as the probe prints each entry's link, named as
# `korva list` names them in the locale LANG=$1.
expected="$KORVA_TEST_DIR/expected.txt"
list_links() {
  env -i LANG="$1" "$KORVA_APP" list |
    awk -F'\t' '{ print "link\t" $2 "\tkorva://localhost/wallpaper/index.html?id=" $1 }' | sort >"$expected"
  expect_equal "$(wc -l <"$expected")" 168 "entries listed by korva list"
}
list_links C

artifact() {
  if [[ -n "${KORVA_TEST_ARTIFACTS:-}" ]]; then mkdir -p "$KORVA_TEST_ARTIFACTS" && cp "$page" "$KORVA_TEST_ARTIFACTS/$1"; fi
}
# compare_cards: the home page's links to viewers are the catalogue's.
compare_cards() {
  grep -P '^link\t.*\?id=' "$page" | grep -v "^link"$'\t'"$1"$'\t' | sort >"$KORVA_TEST_DIR/cards.txt"
  diff "$expected" "$KORVA_TEST_DIR/cards.txt" >"$KORVA_TEST_DIR/cards.diff" ||
    harness_fail "the catalogue's links differ from korva list (< expected, > read): $(head -n 20 "$KORVA_TEST_DIR/cards.diff")"
}

app_start "$KORVA_APP" LANG=C
app_window 30
app_wait_painted 500 120
expect_equal "$(menu_items)" "Sobre o KORVA|Novo papel de parede todos os dias|Papel de parede do dia entre os favoritos|Arquivo|Fechar Janela|Editar|Desfazer|Refazer|Recortar|Copiar|Colar|Selecionar Tudo|Visualizar|Alternar Tela Cheia|Janela|Minimizar|Zoom|Fechar Janela|Sair do KORVA|" \
  "the window menu in the C locale"

# 1. The home page: the last section's last card is in the tree.
wait_page 60 "the last card" $'link\tDeserto Sangue Escuro\tkorva://localhost/wallpaper/index.html\\?id=desert-blood-d'
artifact accessibility_home.txt
compare_cards "Ver Papel de Parede"

sections=(Arcos Colinas Ondas Montanhas Dunas Rabisco)
arrows=""
for title in "${sections[@]}"; do arrows+=$'button\tAnterior: '"$title"$'\t-\nbutton\tPróximo: '"$title"$'\t-\n'; done
expect_equal "$(grep -P '^button\t(Anterior|Próximo): ' "$page")" "${arrows%$'\n'}" "the carousels' arrows"
headings=$'heading\t1\tOnda Tóxico'
for title in "${sections[@]}"; do headings+=$'\nheading\t2\t'"$title"; done
expect_equal "$(grep '^heading' "$page")" "$headings" "the headings"
expect_equal "$(grep '^landmark' "$page" | cut -f2 | sort | uniq -c | awk '{ print $2 "=" $1 }' | tr '\n' ' ')" \
  "banner=1 contentinfo=1 main=1 navigation=1 region=6 " "the landmarks"
expect_equal "$(grep -P '^button\t(Escuro|Claro)\t' "$page")" $'button\tEscuro\tpressed\nbutton\tClaro\t-' \
  "the theme toggles"

# 2. By keyboard: the two navigation links, the two theme buttons, the hero's
#    link and the first row's two arrows come before the first card.
app_key Tab Tab Tab Tab Tab Tab Tab Tab
wait_page 20 "the first card focused" $'focused\tlink\tArcos Fogo'
expect_equal "$(focused)" $'link\tArcos Fogo' "the focus after eight Tabs"
app_key Return
wait_page 60 "the viewer's picture" $'image\tArcos Fogo'
grep -qx $'heading\t1\tArcos Fogo' "$page" || harness_fail "no level-one heading on the viewer: $(cat "$page")"
# The bar shows once the host has said what apply paints and what is kept.
wait_page 20 "the viewer's download menu button" $'menubutton\tBaixar'
grep -q '^menuitem' "$page" && harness_fail "the closed menu's options are exposed"

# 3. The download menu: back link, the heart, then the menu button; Return
#    opens it on its first option (the screen's own size, 1280 x 800, is the
#    third).
#    (WebKitGTK 2.50 exposes the button as a combo box with a popup, without
#    the expanded state that aria-expanded gives it in other engines.)
app_key Tab Tab Tab Return
wait_page 20 "the menu's first option focused" $'focused\tmenu item\tDesktop 3840×2160'
artifact accessibility_viewer_menu.txt
expect_equal "$(grep '^menuitem' "$page")" \
  $'menuitem\tDesktop 3840×2160\nmenuitem\tiPhone 1290×2796\nmenuitem\tEsta tela 1280×800' "the menu's options"
app_key Up
wait_page 20 "the last option focused" $'focused\tmenu item\tEsta tela 1280×800'
app_key Escape
wait_page 20 "the menu button focused again" $'focused\tcombo box\tBaixar'
grep -q '^menuitem' "$page" && harness_fail "the menu's options are still exposed after Escape"

app_close
app_wait_exit 20
expect_equal "$APP_STATUS" 0 "exit status after closing the window"

# 4. In English. No feh on the PATH (only what starts the application's own
#    bus is): applying fails on this X11 display without a desktop, and the
#    failure's text, made on the native side, comes in English too.
bin="$KORVA_TEST_DIR/bin"
mkdir -p "$bin"
ln -s /usr/bin/dbus-run-session /usr/bin/dbus-daemon "$bin/"
list_links en_US.UTF-8
app_start "$KORVA_APP" LANG=en_US.UTF-8 PATH="$bin"
app_window 30
app_wait_painted 500 120
expect_equal "$(menu_items)" "About KORVA|New Wallpaper Every Day|Daily Wallpaper from Favourites|File|Close Window|Edit|Undo|Redo|Cut|Copy|Paste|Select All|View|Toggle Full Screen|Window|Minimize|Zoom|Close Window|Quit KORVA|" \
  "the window menu in English"
wait_page 60 "the last card" $'link\tDark Blood Desert\tkorva://localhost/wallpaper/index.html\\?id=desert-blood-d'
artifact accessibility_home_en.txt
compare_cards "View Wallpaper"
arrows=""
for title in Arcs Hills Waves Mountains Dunes Scribbles; do arrows+=$'button\tPrevious: '"$title"$'\t-\nbutton\tNext: '"$title"$'\t-\n'; done
expect_equal "$(grep -P '^button\t(Previous|Next): ' "$page")" "${arrows%$'\n'}" "the carousels' arrows in English"
expect_equal "$(grep $'^heading\t1\t' "$page")" $'heading\t1\tToxic Wave' "the featured heading in English"
expect_equal "$(grep -P '^button\t(Dark|Light)\t' "$page")" $'button\tDark\tpressed\nbutton\tLight\t-' \
  "the theme toggles in English"
app_key Tab Tab Tab Tab Tab Tab Tab Tab
wait_page 20 "the first card focused" $'focused\tlink\tFire Arcs'
app_key Return
wait_page 60 "the viewer's picture" $'image\tFire Arcs'
wait_page 20 "the viewer's download menu button in English" $'menubutton\tDownload'
# The back link, the heart, the download button, apply.
app_key Tab Tab Tab Tab Return
wait_for 60 "the failure's dialog" app_dialog_window
expect_equal "$(app_dialogs | grep -v $'^text\tKORVA$')" \
  $'dialog\tKORVA\ntext\tError: The wallpaper could not be set: no supported desktop was detected (XDG_CURRENT_DESKTOP is not set, DESKTOP_SESSION is not set), so feh was tried on the X11 display: the program feh was not found on the PATH. Install it (Debian package feh) and try again. The picture is saved at '"$KORVA_PICTURES/korva-arcs-fire.png."$'\nbutton\tOK' \
  "the failure's dialog in English"
app_key Return
no_dialog() { [[ -z $(app_dialog_window) ]]; }
wait_for 20 "the dialog closed" no_dialog
app_close
app_wait_exit 20
expect_equal "$APP_STATUS" 0 "exit status after closing the English window"
echo "PASS"
