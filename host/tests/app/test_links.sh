#!/usr/bin/env bash
# Links: the home page footer's "Criado por" link (a new-window link to the
# web) opens in the desktop's default browser, here a recording browser
# registered as the default handler of http and https in the test's own XDG
# folders (a desktop entry and mimeapps.list), started by GIO. The window
# itself never leaves its pages: the fixture page's plain navigation to the
# web and its window.open without a click go nowhere. An address that no
# browser takes is reported in the application's dialog.
source "$(dirname "$0")/harness.sh"
harness_init

records="$KORVA_TEST_DIR/records"
mkdir -p "$records" "$APP_HOME/.local/share/applications" "$APP_HOME/.config"
browser="$KORVA_TEST_DIR/recording-browser"
cat >"$browser" <<END
#!/bin/bash
n=\$(( \$(ls "$records" | wc -l) + 1 ))
printf '%s\n' "\$@" >"$records/browser.\$n"
END
chmod +x "$browser"
cat >"$APP_HOME/.local/share/applications/korva-test-browser.desktop" <<END
[Desktop Entry]
Type=Application
Name=Recording browser
Exec=$browser %u
MimeType=x-scheme-handler/http;x-scheme-handler/https;
NoDisplay=true
END
cat >"$APP_HOME/.config/mimeapps.list" <<END
[Default Applications]
x-scheme-handler/http=korva-test-browser.desktop
x-scheme-handler/https=korva-test-browser.desktop
END
opened() { cat "$records"/browser.* 2>/dev/null; }
wait_opened() {  # wait_opened COUNT
  for _ in $(seq 1 100); do
    (($(find "$records" -name 'browser.*' | wc -l) >= $1)) && return 0
    sleep 0.1
  done
  harness_fail "the browser was started $(find "$records" -name 'browser.*' | wc -l) times, expected $1"
}

# click_footer_link: starts the real application, scrolls the home page to
# its end and clicks the footer's link.
find_link() {
  app_screenshot "$shot"
  read -r link_x link_y < <(probe white-box "$shot" $((border + 400)) $((border + 560)) $((top + 520)) $((top + 600))) || return 1
}
link_settled() {  # smooth scrolling has stopped
  find_link || return 1
  local before=$link_y
  sleep 0.5
  find_link && ((link_y == before))
}
click_footer_link() {  # click_footer_link [NAME=VALUE...]: the application's environment
  app_start "$KORVA_APP" "$@"
  app_window 30
  page_locate
  app_wait_painted 500 120
  app_click $((border + 400)) $((top + 200))
  app_key End
  wait_for 30 "the footer link after End" link_settled
  xdotool mousemove --sync "$link_x" "$link_y" click 1
}
href=$(sed -n 's/.*id="makerLink" href="\([^"]*\)".*/\1/p' "$(dirname "$0")/../../../dist/index.html")

click_footer_link
wait_opened 1
expect_equal "$(opened)" "$href" "address handed to the browser"
# The window still shows the home page's end.
app_screenshot "$shot"
probe white-box "$shot" $((border + 400)) $((border + 560)) $((top + 520)) $((top + 600)) >/dev/null ||
  harness_fail "the window left the home page"
app_close
app_wait_exit 20
expect_equal "$APP_STATUS" 0 "exit status"

# No browser at all (no handler in the test's folders, none in the system's
# either: XDG_DATA_DIRS names a folder with the system's data but no
# applications): the application's dialog says the address could not be opened.
rm "$APP_HOME/.local/share/applications/korva-test-browser.desktop" "$APP_HOME/.config/mimeapps.list"
mkdir -p "$KORVA_TEST_DIR/no-data"
for shared in mime icons glib-2.0 themes fonts; do
  [[ -e "/usr/share/$shared" ]] && ln -s "/usr/share/$shared" "$KORVA_TEST_DIR/no-data/$shared"
done
click_footer_link "XDG_DATA_DIRS=$KORVA_TEST_DIR/no-data"
dialog=""
for _ in $(seq 1 60); do
  dialog=$(app_dialogs) && break
  sleep 0.25
done
echo "$dialog" | grep -q $'^text\tNão foi possível abrir '"$href"' no navegador: ' ||
  harness_fail "no dialog about the browser: $dialog"
expect_equal "$(echo "$dialog" | grep $'^button\t' | cut -f2 | tr '\n' ' ')" "OK " "dialog buttons"
# The window is closed once the dialog (modal to it) is answered.
dialog_window=$(app_dialog_window)
xdotool windowfocus --sync "$dialog_window" key Return
app_close
app_wait_exit 20
expect_equal "$APP_STATUS" 0 "exit status"

# The fixture page tries to leave by itself; nothing opens.
app_start "$KORVA_FIXTURE_APP"
app_window 30
fixture_report 60 "the fixture page's report (did it navigate away?)"
expect_equal "$(grep $'^navigation elsewhere\t' "$APP_LOG" | cut -f2)" "stayed; window.open null" "the fixture's navigations"
sleep 1
expect_equal "$(find "$records" -name 'browser.*' | wc -l)" 1 "browser starts after the fixture page"
app_close
app_wait_exit 20
expect_equal "$APP_STATUS" 0 "exit status"
echo "PASS"
