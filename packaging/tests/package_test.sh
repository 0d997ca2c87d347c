#!/usr/bin/env bash
# The .deb as a user gets it (built by build_deb.sh, package.deb): installed
# with apt, started from its installed path under Xvfb (the window paints,
# matches its desktop entry, and closes with status 0), then removed again.
#
# Environment (set by CTest): KORVA_DEB_DIR, KORVA_APP_ID, KORVA_HARNESS,
# KORVA_WM_DELETE, optionally KORVA_TEST_ARTIFACTS.
# Exits 77 (skipped) when it cannot install packages here.
set -euo pipefail

skip() {
  echo "SKIP: $*"
  exit 77
}

[[ $(id -u) == 0 ]] || skip "installing a package needs root"
command -v apt-get >/dev/null && command -v dpkg >/dev/null || skip "no apt-get or dpkg here"
if dpkg-query -W -f='${Status}' korva 2>/dev/null | grep -q "install ok installed"; then
  skip "a korva package is installed already; this test leaves it alone"
fi

source "${KORVA_HARNESS:?path of host/tests/app/harness.sh}"
harness_init

installed=""
package_cleanup() {
  local status=$?
  if [[ -n "$installed" ]]; then
    apt-get remove -y -qq -o DPkg::Lock::Timeout=300 korva >/dev/null 2>&1 || true
  fi
  (exit "$status")
  harness_cleanup
}
trap package_cleanup EXIT

debs=("${KORVA_DEB_DIR:?}"/korva_*.deb)
[[ ${#debs[@]} == 1 && -f ${debs[0]} ]] || harness_fail "expected one korva_*.deb, found: ${debs[*]}"
deb=${debs[0]}
id=${KORVA_APP_ID:?}
desktop=/usr/share/applications/$id.desktop
deb_root=$KORVA_DEB_DIR/root  # the package unpacked (build_deb.sh): the entry once removed

# Installed the way the README says.
(cd "$(dirname "$deb")" && apt-get install -y -qq -o DPkg::Lock::Timeout=300 "./$(basename "$deb")") \
  >"$KORVA_TEST_DIR/apt-install.log" 2>&1 ||
  harness_fail "apt-get install failed: $(tail -n 20 "$KORVA_TEST_DIR/apt-install.log")"
installed=yes
for file in /usr/bin/korva "$desktop" "/usr/share/metainfo/$id.metainfo.xml" \
  "/usr/share/icons/hicolor/48x48/apps/$id.png" "/usr/share/icons/hicolor/scalable/apps/$id.svg" \
  /usr/share/man/man1/korva.1.gz /usr/share/doc/korva/copyright; do
  dpkg -S "$file" >/dev/null 2>&1 || harness_fail "the package does not own $file"
  [[ -f $file ]] || harness_fail "$file is not installed"
done

# Started from its installed path, by the name the desktop entry runs.
exec_line=$(sed -n 's/^Exec=//p' "$desktop" | head -n1)
expect_equal "$(command -v "${exec_line%% *}")" /usr/bin/korva "the desktop entry's program"
app_start /usr/bin/korva
app_window 60
# The dock matches windows to the entry by the window's class (checked last,
# after the rest of the road).
wm_class=$(xprop -id "$APP_WINDOW" WM_CLASS | sed -n 's/.*= "\(.*\)", "\(.*\)"$/\2/p')
app_wait_painted 500 120
if [[ -n "${KORVA_TEST_ARTIFACTS:-}" ]]; then
  mkdir -p "$KORVA_TEST_ARTIFACTS" && cp "$KORVA_TEST_DIR/painted.png" "$KORVA_TEST_ARTIFACTS/installed_korva.png"
fi
app_close
app_wait_exit 30
expect_equal "$APP_STATUS" 0 "exit status of the installed korva after closing its window"

# And removed again.
apt-get remove -y -qq -o DPkg::Lock::Timeout=300 korva >"$KORVA_TEST_DIR/apt-remove.log" 2>&1 ||
  harness_fail "apt-get remove failed: $(tail -n 20 "$KORVA_TEST_DIR/apt-remove.log")"
installed=""
[[ ! -e /usr/bin/korva && ! -e $desktop ]] ||
  harness_fail "files left after apt-get remove"
expect_equal "$wm_class" "$(sed -n 's/^StartupWMClass=//p' "$deb_root$desktop")" \
  "the window's WM_CLASS against the desktop entry's StartupWMClass"
echo "PASS"
