#!/usr/bin/env bash
# Pictures handed over as strips of pixels in the real application
# (KORVA_FIXTURE_MODE=strips, fixtures/js/strips.js): whole pictures of 1x1,
# 5x3, 333x77 and 1291x40 pixels in strips of a few rows are saved through
# save_wallpaper's `picture` and hold, read back by ImageMagick, the very
# pixels of WebKit's own encoding of the same canvas; a strip missing, the
# last strip first, a page that stops sending, half a row, a name never sent
# and a name that is no string each end in one failure text and no file; a
# strip of 2 MiB is taken whole, and one past 64 MiB or of a picture past
# 7680x4320 refused; a refused file name is refused as before.
source "$(dirname "$0")/harness.sh"
harness_init

downloads="$APP_HOME/Downloads"
mkdir -p "$downloads"
app_start "$KORVA_FIXTURE_APP" KORVA_FIXTURE_MODE=strips
app_window 30
fixture_report 120 "the strips' report"
echo "$report"

for size in 1x1 5x3 333x77 1291x40; do
  expect_equal "$(report_line "whole $size")" "ok saved" "whole $size"
  same_pixels "$downloads/canvas-$size.png" "$downloads/strips-$size.png"
done

order='422 a imagem chegou fora de ordem: esperava a linha 10, veio a 20'
expect_equal "$(report_line 'missing strip')" \
  "ok | $order | rejected ${order#422 }" "a strip missing"
first='a imagem chegou fora de ordem: esperava a linha 0, veio a 20'
expect_equal "$(report_line 'out of order')" "422 $first | rejected $first" "the last strip first"
expect_equal "$(report_line 'cut short')" "ok | rejected a imagem chegou incompleta: 10 de 30 linhas" "cut short"
expect_equal "$(report_line 'half a row')" \
  "422 uma faixa da imagem não tem linhas inteiras dentro dela (80 bytes a partir da linha 0)" "half a row"
expect_equal "$(report_line 'big strip')" "ok | rejected a imagem chegou incompleta: 130 de 4320 linhas" "a strip of 2 MiB"
expect_equal "$(report_line 'strip too big')" "413 uma faixa da imagem passou do tamanho aceito" "a strip past 64 MiB"
expect_equal "$(report_line 'picture too large')" \
  "400 o endereço não é o de uma faixa de imagem que o Korva aceite" "a strip of a picture past 7680x4320"
expect_equal "$(report_line 'never sent')" 'rejected a imagem "nothing" não chegou ao Korva' "a name never sent"
refused=$(report_line 'refused name')
[[ $refused == 'rejected nome de arquivo inválido "../korva-named.png": contém "/" | rejected a imagem "named" não chegou ao Korva' ]] ||
  harness_fail "refused name: $refused"
[[ $(report_line 'picture not a string') == 'rejected invalid args `picture` for command `save_wallpaper`: expected a string, found the number 7' ]] ||
  harness_fail "picture not a string: $(report_line 'picture not a string')"

# Only the whole pictures and their references were written.
expect_equal "$(ls -A "$downloads" | sort | tr '\n' ' ')" \
  "canvas-1291x40.png canvas-1x1.png canvas-333x77.png canvas-5x3.png strips-1291x40.png strips-1x1.png strips-333x77.png strips-5x3.png " \
  "what Downloads holds"
leftovers=$(find "$APP_HOME" "$KORVA_TEST_DIR/tmp" -name 'korva-*' 2>/dev/null | grep -v '/\.cache/\|/\.local/' || true)
expect_equal "$leftovers" "" "files of the failed pictures"
app_close
app_wait_exit 20
expect_equal "$APP_STATUS" 0 "exit status"
echo "PASS"
