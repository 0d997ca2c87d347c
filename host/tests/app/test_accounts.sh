#!/usr/bin/env bash
# The pictures Korva sets, on a machine with several accounts and across a
# restart, with the real `korva apply` painting in its hidden web view and the
# real feh setting the picture on a private X display:
#
#   1. Another account made /tmp/korva first (mode 0777, as anyone can): it
#      receives nothing, and no picture of Korva's is left in /tmp at all.
#   2. Two accounts apply one after the other: each gets the picture in its
#      own data folder (mode 0700, its own), neither fails.
#   3. A restart empties /tmp: the file the desktop names (feh's ~/.fehbg)
#      is still there.
#   4. Two applies of one account started together both succeed; the desktop
#      names one of them whole, and the folder holds that picture only (no
#      stray or partial file).
#
# The accounts are unprivileged user ids without names (setpriv), so the test
# needs root (CI runs the tests as root); it runs itself in a mount namespace
# of its own with a fresh /tmp, so the machine's /tmp is never touched.
# Without root, or without a way to mount, it is skipped (77).
if [[ -z "${KORVA_ACCOUNTS_NS:-}" ]]; then
  if [[ $(id -u) != 0 ]] || ! unshare --mount --propagation private true 2>/dev/null; then
    echo "SKIP: needs root and a mount namespace of its own"
    exit 77
  fi
  exec env KORVA_ACCOUNTS_NS=1 unshare --mount --propagation private bash "$0" "$@"
fi
for program in setpriv feh Xvfb import; do
  command -v "$program" >/dev/null || { echo "SKIP: $program is not installed"; exit 77; }
done
mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs /tmp
export TMPDIR=/tmp
source "$(dirname "$0")/harness.sh"
harness_init
chmod 0755 "$KORVA_TEST_DIR"

# The executable where every account may run it.
korva="$KORVA_TEST_DIR/korva"
cp "$KORVA_APP" "$korva"
chmod 0755 "$korva"

# account UID: a home of its own for an account without a name.
account_home() { echo "$KORVA_TEST_DIR/account-$1"; }
make_account() {
  local home
  home=$(account_home "$1")
  mkdir -p "$home/run"
  chmod 0700 "$home/run"
  chown -R "$1:$1" "$home"
}
# as UID COMMAND...: runs COMMAND as that account, with a session's
# environment and nothing of ours (no TMPDIR, no XDG_DATA_HOME: the defaults).
as() {
  local uid=$1 home
  shift
  home=$(account_home "$uid")
  setpriv --reuid="$uid" --regid="$uid" --clear-groups \
    env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$home/run" DISPLAY="$DISPLAY" LANG=C.UTF-8 "$@"
}
# apply UID ID: `korva apply --id ID` as that account; its answer in $answer.
apply() {
  answer=$(as "$1" "$korva" apply --id "$2" 2>"$KORVA_TEST_DIR/err.$1") ||
    harness_fail "account $1: korva apply --id $2: $(cat "$KORVA_TEST_DIR/err.$1")"
}
# The picture feh's script names for the next login.
fehbg_picture() { sed -n "s/^feh --no-fehbg --bg-fill '\(.*\)' *$/\1/p" "$(account_home "$1")/.fehbg"; }
pictures_of() { echo "$(account_home "$1")/.local/share/korva/wallpapers"; }
# The folder's entries with the snapshots' hashes as HASH, space-separated.
holds() { (cd "$1" && ls -A | sed 's/\.[0-9a-f]\{16\}\.png$/.HASH.png/' | tr '\n' ' '); }

intruder=4240 ana=4241 bia=4242
for uid in $intruder $ana $bia; do make_account "$uid"; done

# 1. /tmp/korva, made by another account first, open to everyone.
as $intruder mkdir -m 0777 /tmp/korva

# 2. Two accounts, one after the other.
apply $ana wave-toxic
expect_equal "$answer" "$(pictures_of $ana)/korva-wave-toxic.png" "the first account's picture"
apply $bia hills-stone
expect_equal "$answer" "$(pictures_of $bia)/korva-hills-stone.png" "the second account's picture"
for uid in $ana $bia; do
  for folder in "$(account_home $uid)/.local/share/korva" "$(pictures_of $uid)"; do
    expect_equal "$(stat -c '%u %a' "$folder")" "$uid 700" "owner and mode of $folder"
  done
done
expect_equal "$(png_size "$(pictures_of $bia)/korva-hills-stone.png")" "PNG 1280 800" "the screen's size"
expect_equal "$(ls -A /tmp/korva)" "" "what the other account's /tmp/korva received"
strays=$(find /tmp -path "$KORVA_TEST_DIR" -prune -o -name '*korva-*' -print)
expect_equal "$strays" "" "Korva's files in /tmp"

# 3. A restart: /tmp is emptied (here: all but this test's own folder).
find /tmp -mindepth 1 -maxdepth 1 ! -path "$KORVA_TEST_DIR" -exec rm -rf {} +
for uid in $ana $bia; do
  shown=$(fehbg_picture $uid)
  [[ $shown == "$(pictures_of $uid)/."* ]] || harness_fail "account $uid: ~/.fehbg names '$shown'"
  png_ready "$shown" || harness_fail "account $uid: the desktop's picture $shown is gone after the restart"
done
artifact "$(fehbg_picture $bia)" accounts_second_account.png

# 4. Two applies of one account at once.
as $ana "$korva" apply --id peaks-fire >"$KORVA_TEST_DIR/out.1" 2>"$KORVA_TEST_DIR/err.1" & first=$!
as $ana "$korva" apply --id arcs-fire >"$KORVA_TEST_DIR/out.2" 2>"$KORVA_TEST_DIR/err.2" & second=$!
wait "$first" || harness_fail "the first of two applies at once: $(cat "$KORVA_TEST_DIR/err.1")"
wait "$second" || harness_fail "the second of two applies at once: $(cat "$KORVA_TEST_DIR/err.2")"
shown=$(fehbg_picture $ana)
case "$shown" in
  */.korva-peaks-fire.*) last=peaks-fire ;;
  */.korva-arcs-fire.*) last=arcs-fire ;;
  *) harness_fail "after two applies at once ~/.fehbg names '$shown'" ;;
esac
expect_equal "$(holds "$(pictures_of $ana)")" ".korva-$last.HASH.png .lock korva-$last.png " \
  "the folder after two applies at once"
expect_equal "$(stat -c %i "$shown")" "$(stat -c %i "$(pictures_of $ana)/korva-$last.png")" \
  "the desktop's picture is the whole last one"
wait_for 30 "the last picture on the root window" root_shows "$(pictures_of $ana)/korva-$last.png"
echo "PASS"
