#!/usr/bin/env bash
# Hostile frames and messages against the real bridge in WebKit
# (KORVA_FIXTURE_MODE=hostile, fixtures/js/hostile.js):
# - a frame of the application's origin watches the page's realm (a getter
#   for toJSON on Object.prototype, JSON, string and array methods, both
#   channels' postMessage) while the page calls the bridge and reports its
#   colour, then posts to its own and the page's channel with no token, an
#   empty one, a guessed one and every token-shaped text it saw;
# - a sandboxed frame of another origin posts to its own channel;
# - messages of 100 MB: no header, no token, an array with a guessed token,
#   the colour channel, and an unknown command through the bridge itself;
#   then the second, third and last again;
# - the page and the same-origin frame send the window, and the frame itself,
#   to a file:, data:, blob:, web, other korva host, about:blank and
#   about:srcdoc address.
# No command runs and nothing is written; the page's own save still works;
# the window keeps the page's colour and closes normally; the host makes no
# copy of a refused message, and the rounds leave nothing behind.
source "$(dirname "$0")/harness.sh"
harness_init

downloads="$APP_HOME/Downloads"
mkdir -p "$downloads"
app_start "$KORVA_FIXTURE_APP" KORVA_FIXTURE_MODE=hostile
app_window 30

# The page's own save is the last line of the last report.
deadline=$((SECONDS + 360))
until grep -q "^page's own save	" "$APP_LOG"; do
  last=$(grep '^navigation attempt	' "$APP_LOG" | tail -n1 | cut -f2 || true)
  ((SECONDS < deadline)) || harness_fail "no report from the fixture page (the last navigation tried: ${last:-none})"
  kill -0 "$APP_PID" 2>/dev/null || harness_fail "the application ended"
  sleep 0.5
done
report=$(sed -n '/^--- fixture report ---$/,/^--- end of report ---$/p' "$APP_LOG" | grep -v '^--- ')
echo "$report"
refused='answer {"err":"bridge call refused: not sent by a page of the main window"}'

# The frames.
expect_equal "$(report_line 'same-origin frame: tokens seen')" 0 "token-shaped texts the same-origin frame saw"
for channel in "own channel" "page's channel"; do
  for attempt in "no token" "empty token" "guessed token"; do
    expect_equal "$(report_line "same-origin frame: $channel, $attempt")" "$refused" "same-origin frame, $channel, $attempt"
  done
done
expect_equal "$(report_line 'foreign frame: page document')" SecurityError "the foreign frame reaching the page"
expect_equal "$(report_line 'foreign frame: page bridge')" SecurityError "the foreign frame reaching the bridge"
for attempt in "no token" "guessed token"; do
  outcome=$(report_line "foreign frame: own channel, $attempt")
  [[ "$outcome" == "$refused" || "$(report_line 'foreign frame: own channel')" == "no channel" ]] ||
    harness_fail "foreign frame, $attempt: $outcome"
done

# The navigations: the window and the frame stay where they are.
for scheme in file data blob web "other korva host" about:blank about:srcdoc; do
  for who in "page, window" "frame, window" "frame, itself"; do
    expect_equal "$(report_line "navigation, $who, $scheme")" stayed "navigation, $who, $scheme"
  done
done

# The messages of 100 MB: refused (the colour channel answers nothing either
# way), and the host makes no copy of a refused one. The native process's
# peak while one arrives stays under one and a half times the message above
# where it stood before and after (whichever is higher; the script engine
# may free an earlier message meanwhile). WebKit's own passage of a message
# may be held once while the script engine reads it (up to 98 MB here); a
# copy by the host in UTF-8 is twice the message (fixtures/js/hostile.js).
refused_json='resolved "{\"err\":\"bridge call refused: not sent by a page of the main window\"}"'
rss_of() { sed -n 's/.*rss \([0-9]*\) peak.*/\1/p' <<<"$1"; }
peak_of() { sed -n 's/.*peak \([0-9]*\)$/\1/p' <<<"$1"; }
before=$(rss_of "$(report_line 'memory before')")
# The most the native process held after a message of each round.
declare -A most_after=([1]=0 [2]=0)
for round in 1 2; do
  names=("no header" "no token" "array, guessed token" "colour channel" "unknown command")
  ((round == 1)) || names=("no token" "array, guessed token" "unknown command")
  for name in "${names[@]}"; do
    outcome=$(report_line "huge $round, $name")
    case "$name" in
      "colour channel") want='resolved "{\"ok\":null}"' ;;
      "unknown command") want='rejected Command no_such_command not found' ;;
      *) want=$refused_json ;;
    esac
    expect_equal "$(cut -f1 <<<"$outcome")" "$want" "huge message $round, $name"
    rss=$(rss_of "$outcome") peak=$(peak_of "$outcome")
    if [[ "$name" != "unknown command" ]]; then
      settled=$((rss > before ? rss : before))
      ((peak - settled < 150 * 1000 * 1000 / 1024)) ||
        harness_fail "huge message $round, $name: peak $peak KiB, from $before KiB to $rss KiB"
    fi
    before=$rss
    ((rss > most_after[$round])) && most_after[$round]=$rss
  done
done
# Nothing of a round stays for the next: after any message the process may
# keep one message's worth that the allocator has not given back yet (its
# resident size after a message was 353, 450 or 548 MB in one run), so the
# rounds are compared by the most they held after a message, which a copy
# kept per message would raise by 100 MB or more.
first=${most_after[1]} last=${most_after[2]}
((last - first < 64 * 1024)) ||
  harness_fail "the native process grew from $first to $last KiB (the most after a message) from one round to the next"

# Nothing ran but the page's own calls; only the page's own file was written.
expect_equal "$(report_line "page's own save")" "resolved \"$downloads/korva-page.png\"" "the page's own save"
calls=$(grep '^fixture: call ' "$APP_LOG" | cut -d' ' -f3 | sort | uniq -c | awk '{print $2 "=" $1}' | tr '\n' ' ')
expect_equal "$calls" "fixture_memory=9 fixture_mode=1 fixture_report=22 no_such_command=4 save_wallpaper=1 " \
  "calls that reached the command handler"
expect_equal "$(ls -A "$downloads" | tr '\n' ' ')" "korva-page.png " "files in Downloads"
[[ ! -e "$KORVA_PICTURES" && ! -e "$KORVA_TEST_DIR/tmp/korva" ]] || harness_fail "something was written to the pictures or the temporary folder"

# The window still shows the page: its title bar has the colour the page set.
app_screenshot "$KORVA_TEST_DIR/hostile.png"
expect_equal "$(image_pixel "$KORVA_TEST_DIR/hostile.png" 100 20)" "#203070" "title bar colour"
app_close
app_wait_exit 20
expect_equal "$APP_STATUS" 0 "exit status"
echo "PASS"
