#!/usr/bin/env bash
# Builds the .deb with cpack from a build folder into DEB_DIR (emptied first)
# and unpacks it into DEB_DIR/root, for the package tests that follow.
#
#   build_deb.sh CPACK BUILD_DIR DEB_DIR
set -euo pipefail
cpack=$1 build_dir=$2 deb_dir=$3

rm -rf "$deb_dir"
mkdir -p "$deb_dir"
if ! "$cpack" --config "$build_dir/CPackConfig.cmake" -G DEB -B "$deb_dir" >"$deb_dir/cpack.log" 2>&1; then
  tail -n 30 "$deb_dir/cpack.log" >&2
  echo "FAIL: cpack failed" >&2
  exit 1
fi
debs=("$deb_dir"/korva_*.deb)
if [[ ${#debs[@]} != 1 || ! -f ${debs[0]} ]]; then
  echo "FAIL: expected one korva_*.deb in $deb_dir, found: ${debs[*]}" >&2
  exit 1
fi
dpkg-deb -x "${debs[0]}" "$deb_dir/root"
echo "built ${debs[0]}"
