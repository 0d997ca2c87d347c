#!/usr/bin/env bash
# A real round trip through WebKit: the fixture page calls the bridge with good
# and bad arguments and reports each outcome; the saved files are checked.
source "$(dirname "$0")/harness.sh"
harness_init

mkdir -p "$APP_HOME/Downloads"  # the command writes there but never creates it
app_start "$KORVA_FIXTURE_APP"
app_window 30

fixture_report 60 "the fixture page's report"

# The title bar takes the page's background colour (#204080).
app_screenshot "$KORVA_TEST_DIR/fixture.png"
expect_equal "$(image_pixel "$KORVA_TEST_DIR/fixture.png" 100 20)" "#204080" "title bar colour"

downloads="$APP_HOME/Downloads"
missing_bytes='invalid args `bytes` for command `save_wallpaper`: command save_wallpaper missing required key bytes'
missing_name='invalid args `filename` for command `save_wallpaper`: command save_wallpaper missing required key filename'
expected=$(cat <<END
bridge at first script	object
bridge members	invoke
bridge frozen	true
letter case	rejected string Command Save_wallpaper not found
unknown command	rejected string Command no_such_command not found
module command outside the set	rejected string Command plugin:window|close not allowed by ACL
unknown module	rejected string Command plugin:event|listen not allowed by ACL
name not a string	rejected string the command name must be a string
arguments not JSON	rejected string JSON.stringify cannot serialize BigInt.
END
)
expected+=$'\n'"missing bytes	rejected string $missing_bytes"
expected+=$'\n'"missing filename	rejected string $missing_name"

# Compare the lines whose outcome does not depend on the command's own texts.
actual_head=$(echo "$report" | head -n "$(echo "$expected" | wc -l)")
if [[ "$actual_head" != "$expected" ]]; then
  diff <(echo "$expected") <(echo "$actual_head") >&2 || true
  harness_fail "bridge outcomes differ"
fi

[[ "$(report_line 'bytes of the wrong form')" == "rejected string "* ]] || harness_fail "wrong-form bytes: $(report_line 'bytes of the wrong form')"
large_size=$(report_line 'large size')
((large_size > 1000000)) || harness_fail "the large payload is only $large_size bytes"

expect_equal "$(report_line 'save small')" "resolved string \"$downloads/korva-fixture.png\"" "small save"
expect_equal "$(report_line 'save large')" "resolved string \"$downloads/korva-large.png\"" "large save"
expect_equal "$(head -c 8 "$downloads/korva-fixture.png" | od -An -tx1 | tr -d ' \n')" "89504e470d0a1a0a" "PNG signature"
expect_equal "$(stat -c %s "$downloads/korva-large.png")" "$large_size" "large file size"

# A sandboxed frame of another origin gets no bridge, and its direct message
# is refused natively: nothing is written.
foreign=$(report_line 'foreign frame')
case "$foreign" in
  "no channel; hostBridge undefined") ;;
  "hostBridge undefined; answer {\"err\":\"bridge call refused: not sent by a page of the main window\"}") ;;
  *) harness_fail "foreign frame: $foreign" ;;
esac
[[ ! -e "$downloads/korva-forged.png" ]] || harness_fail "the foreign frame's call ran"

app_close
app_wait_exit 20
expect_equal "$APP_STATUS" 0 "exit status"
echo "PASS"
