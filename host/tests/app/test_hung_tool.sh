#!/usr/bin/env bash
# A desktop tool that never answers (a stand-in feh that sleeps, with a child
# of its own) does not freeze the window: the page keeps painting and keeps
# getting answers while it runs; past the time limit the tool and its child
# are ended and the apply fails with a text that says so. Ctrl+W while such a
# tool runs closes the window at once, and nothing of Korva's is left running.
source "$(dirname "$0")/harness.sh"
harness_init

bin="$KORVA_TEST_DIR/bin"
records="$KORVA_TEST_DIR/records"
mkdir -p "$bin" "$records" "$APP_HOME/Downloads"
# No desktop is named and DISPLAY is set: the X11 way, feh.
cat >"$bin/feh" <<END
#!/bin/bash
sleep 600 &
echo \$! >"$records/child"
echo \$\$ >"$records/feh"
wait
END
chmod +x "$bin/feh"

# A process that has ended but is not yet reaped (a zombie) counts as ended.
alive() { [[ -r "/proc/$1/stat" && $(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) != Z ]]; }
# The processes that run with the application's HOME: nothing once it has ended.
leftovers() {
  local proc
  for proc in /proc/[0-9]*; do
    if { tr '\0' '\n' <"$proc/environ"; } 2>/dev/null | grep -qxF "HOME=$APP_HOME"; then
      echo "${proc#/proc/} $(cat "$proc/comm" 2>/dev/null)"
    fi
  done
}
tool_running() { [[ -s "$records/feh" ]] && alive "$(cat "$records/feh")"; }
reported() { grep -q "^$1" "$APP_LOG"; }

start() {
  rm -f "$records"/*
  app_start "$KORVA_FIXTURE_APP" "PATH=$bin:/usr/local/bin:/usr/bin:/bin" KORVA_FIXTURE_MODE=hung-tool
  app_window 30
  wait_for 30 "the stand-in feh started" tool_running
}

# The square at 200,200 (page) changes colour every frame.
square_changes() {
  local first second
  app_screenshot "$KORVA_TEST_DIR/a.png"
  first=$(image_pixel "$KORVA_TEST_DIR/a.png" 300 350)
  sleep 0.3
  app_screenshot "$KORVA_TEST_DIR/b.png"
  second=$(image_pixel "$KORVA_TEST_DIR/b.png" 300 350)
  [[ $first != "$second" ]]
}

# 1. While the tool hangs: painting, and another command answered at once.
start
started=$SECONDS
wait_for 10 "the window painting while the tool runs" square_changes
wait_for 10 "the download answered while the tool runs" reported "save while a tool runs"
grep -q "^save while a tool runs	resolved \"$APP_HOME/Downloads/korva-saved.png\"" "$APP_LOG" ||
  harness_fail "the download's answer: $(grep '^save while' "$APP_LOG")"
tool_running || harness_fail "the tool ended early"

# 2. At the time limit (15 s) the tool and its child are ended, and the apply
#    fails with a text that names the tool and says it did not answer.
wait_for 30 "the apply's answer" reported "set_wallpaper"
elapsed=$((SECONDS - started))
((elapsed >= 13 && elapsed <= 25)) || harness_fail "the apply answered after ${elapsed}s"
answer=$(grep '^set_wallpaper' "$APP_LOG")
[[ $answer == *"rejected Não foi possível definir o papel de parede: "*"\`feh --bg-fill "*"não respondeu em 15 s e foi encerrado."* ]] ||
  harness_fail "the apply's answer: $answer"
! alive "$(cat "$records/feh")" || harness_fail "feh is still running"
! alive "$(cat "$records/child")" || harness_fail "feh's child is still running"
square_changes || harness_fail "the window stopped painting"
app_key ctrl+w
app_wait_exit 20
expect_equal "$APP_STATUS" 0 "exit status"

# 3. Ctrl+W while the tool hangs: the window closes at once, the tool and its
#    child end with it.
start
wait_for 10 "the window painting while the tool runs" square_changes
pressed=$SECONDS
app_key ctrl+w
app_wait_exit 5
expect_equal "$APP_STATUS" 0 "exit status after Ctrl+W while a tool runs"
((SECONDS - pressed <= 4)) || harness_fail "closing took $((SECONDS - pressed))s"
! alive "$(cat "$records/feh")" || harness_fail "feh outlived the application"
! alive "$(cat "$records/child")" || harness_fail "feh's child outlived the application"
left=$(leftovers)
[[ -z "$left" ]] || harness_fail "left running: $left"
echo "PASS"
