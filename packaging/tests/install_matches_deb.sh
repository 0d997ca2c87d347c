#!/usr/bin/env bash
# A build made as most people and distributions make one (CMake's default
# generator, Unix Makefiles, then `cmake --install` with DESTDIR) installs the
# .deb's files: the same paths under the prefix, and the same bytes in each
# but the executable, which the build type makes differ.
#
#   install_matches_deb.sh DEB_DIR     (made by build_deb.sh: the .deb)
# Environment: KORVA_MAKEFILES_BUILD, the folder of that build (scripts/test
# makes it). Exits 77 (skipped) without one.
set -euo pipefail
deb_dir=$1
build=${KORVA_MAKEFILES_BUILD:-}
if [[ -z $build ]]; then
  echo "SKIP: no KORVA_MAKEFILES_BUILD (scripts/test makes build/makefiles and names it)"
  exit 77
fi
debs=("$deb_dir"/korva_*.deb)
deb=${debs[0]}
[[ -f $deb ]] || { echo "FAIL: no .deb in $deb_dir" >&2; exit 1; }
grep -q '^CMAKE_GENERATOR:INTERNAL=Unix Makefiles$' "$build/CMakeCache.txt" ||
  { echo "FAIL: $build is no build made with Unix Makefiles" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/korva-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
if ! DESTDIR=$work/installed cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1; then
  cat "$work/install.log" >&2
  echo "FAIL: cmake --install $build failed" >&2
  exit 1
fi
dpkg-deb -x "$deb" "$work/deb"

# Files and links, not folders, as paths under the root ("usr/bin/korva").
# The .deb's list is what dpkg-deb -c shows of it.
dpkg-deb -c "$deb" | awk '$1 ~ /^[-l]/ { sub(/^\.\//, "", $6); print $6 }' | LC_ALL=C sort >"$work/deb.txt"
(cd "$work/installed" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort) >"$work/installed.txt"
if ! diff -u --label "the .deb ($(basename "$deb"))" --label "cmake --install of $build" \
    "$work/deb.txt" "$work/installed.txt"; then
  echo "FAIL: the installed files are not the .deb's" >&2
  exit 1
fi

different=()
while IFS= read -r path; do
  [[ $path == usr/bin/korva ]] && continue
  cmp -s "$work/deb/$path" "$work/installed/$path" || different+=("$path")
done <"$work/deb.txt"
if ((${#different[@]})); then
  echo "FAIL: installed files that differ from the .deb's: ${different[*]}" >&2
  exit 1
fi
echo "cmake --install of $build: the $(wc -l <"$work/deb.txt") files of $(basename "$deb")"
