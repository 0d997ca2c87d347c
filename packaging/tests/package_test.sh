#!/usr/bin/env bash
# The .deb as a user gets it: built with cpack from this build folder,
# installed with apt, started from its installed path under Xvfb (the window
# paints and closes with status 0), then removed again.
#
# Environment (set by CTest): KORVA_BUILD_DIR, KORVA_CPACK, KORVA_HARNESS,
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

# Build the package into the test folder.
"${KORVA_CPACK:?}" --config "${KORVA_BUILD_DIR:?}/CPackConfig.cmake" -G DEB \
  -B "$KORVA_TEST_DIR/package" >"$KORVA_TEST_DIR/cpack.log" 2>&1 ||
  harness_fail "cpack failed: $(tail -n 20 "$KORVA_TEST_DIR/cpack.log")"
debs=("$KORVA_TEST_DIR"/package/korva_*.deb)
[[ ${#debs[@]} == 1 && -f ${debs[0]} ]] || harness_fail "expected one korva_*.deb, found: ${debs[*]}"
deb=${debs[0]}

# Its declared runtime dependencies cover what the executable links.
depends=$(dpkg-deb -f "$deb" Depends)
for package in libgtk-3-0 libwebkit2gtk-4.1-0 libbrotli1; do
  [[ ", $depends," == *", $package"[\ ,]* ]] || harness_fail "Depends lacks $package: $depends"
done
mkdir "$KORVA_TEST_DIR/unpacked"
dpkg-deb -x "$deb" "$KORVA_TEST_DIR/unpacked"
if objdump -p "$KORVA_TEST_DIR/unpacked/usr/bin/korva" | grep -q 'NEEDED *libsimdjson'; then
  [[ $depends == *libsimdjson* ]] || harness_fail "korva links simdjson dynamically; Depends: $depends"
fi

# Installed the way the README says.
(cd "$(dirname "$deb")" && apt-get install -y -qq -o DPkg::Lock::Timeout=300 "./$(basename "$deb")") \
  >"$KORVA_TEST_DIR/apt-install.log" 2>&1 ||
  harness_fail "apt-get install failed: $(tail -n 20 "$KORVA_TEST_DIR/apt-install.log")"
installed=yes
for file in /usr/bin/korva /usr/share/applications/korva.desktop \
  /usr/share/icons/hicolor/32x32/apps/korva.png /usr/share/icons/hicolor/128x128/apps/korva.png \
  /usr/share/icons/hicolor/256x256/apps/korva.png; do
  dpkg -S "$file" >/dev/null 2>&1 || harness_fail "the package does not own $file"
  [[ -f $file ]] || harness_fail "$file is not installed"
done
for size in 32 128 256; do
  actual=$(identify -format '%wx%h' "/usr/share/icons/hicolor/${size}x${size}/apps/korva.png")
  expect_equal "$actual" "${size}x${size}" "size of the ${size}x${size} icon"
done

# Started from its installed path, by the name the desktop entry runs.
exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/korva.desktop)
expect_equal "$(command -v "${exec_line%% *}")" /usr/bin/korva "the desktop entry's program"
app_start /usr/bin/korva
app_window 60
# The dock matches windows to the entry by the window's class.
wm_class=$(xprop -id "$APP_WINDOW" WM_CLASS | sed -n 's/.*= "\(.*\)", "\(.*\)"$/\2/p')
expect_equal "$(sed -n 's/^StartupWMClass=//p' /usr/share/applications/korva.desktop)" \
  "$wm_class" "StartupWMClass against the window's WM_CLASS"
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
[[ ! -e /usr/bin/korva && ! -e /usr/share/applications/korva.desktop ]] ||
  harness_fail "files left after apt-get remove"
echo "PASS"
