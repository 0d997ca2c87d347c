#!/usr/bin/env bash
# The window outlives its page's web process, killed here as the kernel's
# out-of-memory killer would (SIGKILL), under openbox:
# 1. idle: a new web process loads the page again at once, the notice above
#    the page says so (read over AT-SPI), and the page answers a click;
# 2. killed again within the minute: no page is loaded by itself, the menu
#    still works, the notice's "Carregar de novo" loads it; a third time,
#    Ctrl+R loads it (the window's reload); Ctrl+W closes the window with
#    status 0;
# 3. during an apply, while the (stand-in) desktop tool runs: the page comes
#    back at once, the command finishes natively and the notice tells its
#    failure, which no page was left to hear; no partial file is left;
# 4. half way through handing a picture over (the fixture page): the notice
#    tells the picture was lost, and nothing is written.
source "$(dirname "$0")/harness.sh"
harness_init
wm_start

bin="$KORVA_TEST_DIR/bin"
records="$KORVA_TEST_DIR/records"
downloads="$APP_HOME/Downloads"
mkdir -p "$bin" "$records" "$downloads"
# The desktop's tool (no desktop is named, DISPLAY is set: feh) records that
# it runs, then waits until the test writes the status it is to exit with.
cat >"$bin/feh" <<END
#!/bin/bash
echo \$\$ >"$records/feh"
for _ in \$(seq 1 600); do
  [[ -s "$records/feh-status" ]] && exit "\$(cat "$records/feh-status")"
  sleep 0.1
done
exit 3
END
chmod +x "$bin/feh"

launch() {
  app_start "$@" "PATH=$bin:/usr/local/bin:/usr/bin:/bin"
  app_window 30
  app_wait_painted 500 120
}
# The window's web process (the kernel's name for it has 15 characters).
web_process() { pgrep -g "$APP_GROUP" -x WebKitWebProces | head -n1 || true; }
kill_web_process() {
  killed=$(web_process)
  [[ -n $killed ]] || harness_fail "no web process to kill"
  kill -KILL "$killed"
}
another_web_process() { local now; now=$(web_process); [[ -n $now && $now != "$killed" ]]; }
notice() { /usr/bin/python3 "$HARNESS_DIR/a11y_probe.py" "$APP_PID" notice; }
notice_says() { notice | grep -qF -- "$1"; }
notice_button() { notice | grep "^button	$1	" | cut -f3; }
no_notice() { ! notice; }
no_dialog() { ! app_dialogs; }
painted() { app_screenshot "$KORVA_TEST_DIR/now.png" && (($(image_colours "$KORVA_TEST_DIR/now.png") >= 500)); }
press() { # press X Y: a click at screen coordinates (the notice's buttons)
  xdotool mousemove --sync "$1" "$2" click 1
}
no_partial_files() {
  local left
  left=$(find "$KORVA_TEST_DIR/tmp" "$downloads" "$KORVA_PICTURES" -name '*.part' 2>/dev/null)
  [[ -z $left ]] || harness_fail "partial files left: $left"
}

stopped='A página parou: o processo que a exibia terminou de repente.'
loaded_again="$stopped Ela foi carregada de novo."
waits="$stopped É a segunda vez em menos de um minuto: ela só será carregada de novo quando você pedir."

# 1. Idle: the page comes back in a new web process, and the notice says so.
launch "$KORVA_APP"
kill_web_process
wait_for 30 "a new web process after the kill" another_web_process
wait_for 60 "the page painted again" painted
wait_for 10 "the notice" notice_says "$loaded_again"
[[ -z $(notice_button 'Carregar de novo') ]] || harness_fail "the page was loaded again, yet the button is offered"
# The notice closed, the page is whole again and answers: the hero's link
# opens the viewer.
press $(notice_button 'Fechar aviso')
wait_for 10 "the notice closed" no_notice
page_locate
page_click 132 430
wait_for 60 "the viewer opened from the page loaded again" find_viewer_bar

# 2. Within the minute: the window waits for the user's word.
kill_web_process
wait_for 10 "the notice of a second end" notice_says "$waits"
sleep 3
[[ -z $(web_process) ]] || harness_fail "the page was loaded again by itself after its second end"
import -window root "$KORVA_TEST_DIR/screen.png"
artifact "$KORVA_TEST_DIR/screen.png" web_process_end_waits.png
# The menu still answers: F10, then About.
app_key F10
sleep 0.5
app_key Return
wait_for 10 "the About dialog from the menu" app_dialogs
xdotool key Escape
wait_for 10 "the About dialog closed" no_dialog
button=$(notice_button 'Carregar de novo')
[[ -n $button ]] || harness_fail "no button to load the page again: $(notice)"
press $button
wait_for 30 "a new web process on the user's word" another_web_process
wait_for 60 "the viewer painted again" find_viewer_bar
wait_for 10 "the notice after the user's word" notice_says "$loaded_again"
# A third time: Ctrl+R is the user's word too.
kill_web_process
wait_for 10 "the notice of a third end" notice_says "$waits"
app_key ctrl+r
wait_for 30 "a new web process on Ctrl+R" another_web_process
wait_for 60 "the viewer painted again after Ctrl+R" find_viewer_bar
wait_for 10 "the notice after Ctrl+R" notice_says "$loaded_again"
[[ -z $(notice_button 'Carregar de novo') ]] || harness_fail "the page was loaded again, yet the button is still offered"
app_key ctrl+w
app_wait_exit 20
expect_equal "$APP_STATUS" 0 "exit status after Ctrl+W"

# 3. During an apply: killed while the desktop's tool runs.
launch "$KORVA_APP"
page_locate
page_click 132 430
wait_for 60 "the viewer" find_viewer_bar
page_click "$apply_x" "$bar_y"
wait_for 120 "the desktop's tool running" test -s "$records/feh"
kill_web_process
wait_for 30 "a new web process after the kill during the apply" another_web_process
wait_for 60 "the viewer loaded again during the apply" find_viewer_bar
wait_for 10 "the notice during the apply" notice_says "$loaded_again"
echo 1 >"$records/feh-status"
wait_for 20 "the apply's failure in the notice" notice_says "Não foi possível definir o papel de parede"
notice | grep -q "feh --bg-fill" || harness_fail "the apply's failure does not name its tool: $(notice)"
import -window root "$KORVA_TEST_DIR/screen.png"
artifact "$KORVA_TEST_DIR/screen.png" web_process_end_apply.png
no_partial_files
for picture in "$KORVA_PICTURES"/*.png; do
  png_ready "$picture" || harness_fail "$picture is not a whole picture"
done
app_key ctrl+w
app_wait_exit 20
expect_equal "$APP_STATUS" 0 "exit status after the apply"

# 4. Half way through handing a picture over.
app_start "$KORVA_FIXTURE_APP" KORVA_FIXTURE_MODE=half-sent
app_window 30
fixture_report 60 "the first half of the picture"
expect_equal "$(report_line 'half sent')" 204 "the first half's answer"
kill_web_process
wait_for 10 "the lost picture in the notice" notice_says \
  "A imagem de 300×200 que a página entregava se perdeu com ela: nenhum arquivo foi gravado."
no_partial_files
[[ -z $(ls -A "$downloads") ]] || harness_fail "files in Downloads: $(ls -A "$downloads")"
app_key ctrl+w
app_wait_exit 20
expect_equal "$APP_STATUS" 0 "exit status after the lost picture"
echo "PASS"
