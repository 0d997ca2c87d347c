#!/usr/bin/env bash
# The menu's "Novo papel de parede todos os dias" in the real application,
# clicked as a person would:
#  1. in a session without a systemd user instance: on writes the XDG
#     autostart entry and applies today's picture at once (the real feh paints
#     the root window); the item shows the state read from the files, also when
#     they change behind its back; off removes the entry;
#  2. with a systemd user instance whose graphical-session.target runs (a
#     private `systemd --user` in a mount namespace of its own, where
#     /run/systemd/system exists; PID 1 here is no systemd): on writes, enables
#     and starts the timer and its service; a day missed is caught up when the
#     session starts again (Persistent=true), the service running
#     `korva daily --apply` with the session's display; off disables and
#     removes both. Where no such instance can run (no unshare or mount
#     rights), part 2 runs against a stand-in systemctl that records its calls,
#     and says so (KORVA_TEST_STAND_IN_SYSTEMCTL=1 chooses that road).
source "$(dirname "$0")/harness.sh"
harness_init
config="$APP_HOME/.config"
units="$config/systemd/user"
entry="$config/autostart/korva-daily.desktop"
tmp="$KORVA_TEST_DIR/tmp"
mkdir -p "$tmp"
systemd_pid=""
stop_systemd() {
  [[ -n "$systemd_pid" ]] && harness_stop_group "$systemd_pid"
  systemd_pid=""
}

# The menu button sits left of the window buttons in the title bar; the
# check item is the second entry of its menu, its box at x 651. (No --sync:
# the pointer may already be where it goes, and no motion would come.)
click_at() {
  xdotool mousemove --window "$APP_WINDOW" "$1" "$2"
  sleep 0.2
  xdotool click 1
}
open_menu() {
  click_at 655 27
  sleep 1
}
# The menu is a window of its own: look at the screen (the window is at 0,0).
item_box() {
  import -window root "$KORVA_TEST_DIR/menu.png"
  image_pixel "$KORVA_TEST_DIR/menu.png" 651 104
}
item_checked() { [[ $(item_box) == "#2e3436" ]]; }
item_unchecked() { [[ $(item_box) == "#ffffff" ]]; }
# expect_item on|off: opens the menu, checks the box, closes the menu.
expect_item() {
  open_menu
  if [[ $1 == on ]]; then
    item_checked || harness_fail "the item shows off, expected on"
  else
    item_unchecked || harness_fail "the item shows on, expected off"
  fi
  # The menu holds the keyboard: no focusing first.
  xdotool key Escape
  sleep 0.5
}
toggle_item() {
  open_menu
  click_at 760 104
}
# The root window's picture shows right of the 810 px wide window.
root_shows_today() {
  local picture="$KORVA_PICTURES/korva-daily.png"
  [[ -s "$picture" ]] && root_shows "$picture"
}
# The picture is today's composition at the screen's size (1280x800, the
# largest monitor's): the same pixels as `korva render` of it.
expect_todays_picture() {
  local line pattern palette seed mode args=()
  line=$(env -i PATH=/nonexistent "$KORVA_APP" daily --print)
  IFS=$'\t' read -r pattern palette seed mode <<<"$line"
  [[ $mode == Claro ]] && args=(--light)
  env -i DISPLAY="$DISPLAY" PATH=/usr/bin:/bin HOME="$APP_HOME" "$KORVA_APP" render --pattern "$pattern" \
    --palette "$palette" --seed "$seed" --size 1280x800 "${args[@]}" --output "$KORVA_TEST_DIR/today.png" 2>/dev/null
  echo "today's composition: $line"
  same_pixels "$KORVA_TEST_DIR/today.png" "$KORVA_PICTURES/korva-daily.png"
}

# ---- 1. No systemd user instance: the autostart entry -----------------------
app_start "$KORVA_APP" "TMPDIR=$tmp" "XDG_RUNTIME_DIR=$KORVA_TEST_DIR/no-runtime"
app_window 30
app_wait_painted 500 120
expect_item off
toggle_item
wait_for 120 "today's picture on the root window" root_shows_today
[[ -f "$entry" ]] || harness_fail "no autostart entry"
grep -qx "Exec=\"$KORVA_APP\" daily --apply" "$entry" || harness_fail "autostart entry: $(cat "$entry")"
desktop-file-validate "$entry" || harness_fail "the autostart entry does not validate"
expect_todays_picture
wait_for 30 "the item on" expect_item on
# The state is the files' state: a desktop's settings hide the entry.
sed -i 's/^X-GNOME-Autostart-enabled=true$/X-GNOME-Autostart-enabled=false/' "$entry"
expect_item off
sed -i 's/^X-GNOME-Autostart-enabled=false$/X-GNOME-Autostart-enabled=true/' "$entry"
expect_item on
toggle_item
wait_for 30 "the autostart entry removed" test ! -e "$entry"
wait_for 30 "the item off" expect_item off
app_close
app_wait_exit 20
expect_equal "$APP_STATUS" 0 "exit status"

# ---- 2. A systemd user instance running graphical-session.target -----------
runtime="$KORVA_TEST_DIR/run"
mkdir -p "$runtime" "$units/graphical-session.target.d"
chmod 700 "$runtime"
# A session manager starts graphical-session.target and keeps it; here the
# test does, which the target refuses by default.
printf '[Unit]\nRefuseManualStart=no\nStopWhenUnneeded=no\n' >"$units/graphical-session.target.d/test.conf"
user_env=(HOME="$APP_HOME" XDG_CONFIG_HOME="$config" XDG_RUNTIME_DIR="$runtime" PATH=/usr/bin:/bin LANG=C.UTF-8)
sctl() { env -i "${user_env[@]}" systemctl --user "$@"; }
real_systemd=0
# KORVA_TEST_STAND_IN_SYSTEMCTL=1 takes the stand-in road on purpose.
if [[ -z "${KORVA_TEST_STAND_IN_SYSTEMCTL:-}" ]] && command -v unshare >/dev/null && unshare --mount true 2>/dev/null; then
  setsid env -i "${user_env[@]}" unshare --mount --propagation private sh -c \
    'mount -t tmpfs tmpfs /run/systemd && mkdir /run/systemd/system && exec /lib/systemd/systemd --user' \
    >"$KORVA_TEST_DIR/systemd.log" 2>&1 &
  systemd_pid=$!
  harness_track_group "$systemd_pid"
  for _ in $(seq 1 100); do sctl show --property=Version >/dev/null 2>&1 && real_systemd=1 && break; sleep 0.1; done
fi
stand_ins="$KORVA_TEST_DIR/stand-ins"
if ((real_systemd)); then
  echo "systemd --user $(sctl show --property=Version --value) runs: the real instance"
  sctl start graphical-session.target
  # As a desktop session does (dbus-update-activation-environment --systemd).
  sctl set-environment DISPLAY="$DISPLAY" TMPDIR="$tmp" PATH=/usr/bin:/bin
  path=/usr/local/bin:/usr/bin:/bin
else
  stop_systemd
  echo "NOTE: no systemd user instance can run here; systemctl is a stand-in that records its calls"
  mkdir -p "$stand_ins"
  cat >"$stand_ins/systemctl" <<END
#!/bin/bash
printf '%s ' "\$@" >>"$KORVA_TEST_DIR/systemctl.calls"; echo >>"$KORVA_TEST_DIR/systemctl.calls"
wants="$units/graphical-session.target.wants"
case "\$2" in
  enable) mkdir -p "\$wants" && ln -sf "$units/\$4" "\$wants/\$4" ;;
  disable) rm -f "\$wants/\$4" ;;
esac
exit 0
END
  chmod +x "$stand_ins/systemctl"
  path="$stand_ins:/usr/local/bin:/usr/bin:/bin"
fi

rm -f "$KORVA_PICTURES/korva-daily.png"
app_start "$KORVA_APP" "TMPDIR=$tmp" "XDG_RUNTIME_DIR=$runtime" "PATH=$path"
app_window 30
app_wait_painted 500 120
expect_item off
toggle_item
wait_for 120 "today's picture on the root window" root_shows_today
wait_for 30 "the item on" expect_item on
[[ ! -e "$entry" ]] || harness_fail "an autostart entry beside the timer"
for unit in korva-daily.timer korva-daily.service; do
  [[ -f "$units/$unit" ]] || harness_fail "no $unit"
  env -i "${user_env[@]}" systemd-analyze --user verify "$units/$unit" || harness_fail "$unit does not verify"
done
grep -qx "ExecStart=\"$KORVA_APP\" daily --apply" "$units/korva-daily.service" || harness_fail "service: $(cat "$units/korva-daily.service")"
[[ -L "$units/graphical-session.target.wants/korva-daily.timer" ]] || harness_fail "the timer is not enabled"

if ((real_systemd)); then
  expect_equal "$(sctl is-enabled korva-daily.timer)" enabled "the timer's state"
  expect_equal "$(sctl is-active korva-daily.timer)" active "the timer's activity"
  # A day missed: the last run two days ago. When the session starts again,
  # the timer runs the service at once, and the service sets today's picture.
  sctl stop graphical-session.target
  expect_equal "$(sctl is-active korva-daily.timer || true)" inactive "the timer after the session ended"
  rm -f "$KORVA_PICTURES/korva-daily.png"
  stamp="$APP_HOME/.local/share/systemd/timers/stamp-korva-daily.timer"
  mkdir -p "$(dirname "$stamp")"
  touch -d '2 days ago' "$stamp"
  # At a new login the manager reads the units afresh; this one stays, and
  # systemctl skipped the reload after enable (it takes the container, whose
  # PID 1 is no systemd, for an offline system).
  sctl daemon-reload
  sctl start graphical-session.target
  wait_for 120 "the service's run after the missed day" test -s "$KORVA_PICTURES/korva-daily.png"
  wait_for 60 "the service to end" sh -c "[ \"\$(env -i ${user_env[*]} systemctl --user show -P Result korva-daily.service)\" = success ] && [ \"\$(env -i ${user_env[*]} systemctl --user is-active korva-daily.service)\" = inactive ]"
  expect_todays_picture
else
  grep -q -- "--user is-active --quiet graphical-session.target" "$KORVA_TEST_DIR/systemctl.calls"
  grep -q -- "--user enable --now korva-daily.timer" "$KORVA_TEST_DIR/systemctl.calls"
fi

toggle_item
wait_for 30 "the timer removed" test ! -e "$units/korva-daily.timer"
[[ ! -e "$units/korva-daily.service" && ! -e "$units/graphical-session.target.wants/korva-daily.timer" ]] ||
  harness_fail "units left behind"
wait_for 30 "the item off" expect_item off
if ((real_systemd)); then
  [[ $(sctl is-active korva-daily.timer || true) == inactive ]] || harness_fail "the timer still runs"
  [[ -z $(sctl list-unit-files korva-daily.timer --no-legend 2>/dev/null) ]] || harness_fail "the manager still knows the timer"
else
  grep -q -- "--user disable --now korva-daily.timer" "$KORVA_TEST_DIR/systemctl.calls"
fi
app_close
app_wait_exit 20
expect_equal "$APP_STATUS" 0 "exit status"
stop_systemd
echo "PASS"
