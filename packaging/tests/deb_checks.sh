#!/usr/bin/env bash
# The .deb as a distribution's reviewer looks at it, with the ecosystem's own
# checkers and without installing it: lintian (pedantic, with its information
# tags), appstreamcli on the metainfo, desktop-file-validate on the desktop
# entry; then what those tools cannot know: the icons' sizes, the scalable
# icon drawing the same mark as the pixel ones, the ids and the version agreeing
# across files, the runtime dependencies.
#
#   deb_checks.sh DEB_DIR     (made by build_deb.sh: the .deb and root/, unpacked)
# Environment (set by CTest): KORVA_VERSION, KORVA_APP_ID.
set -euo pipefail
deb_dir=$1
debs=("$deb_dir"/korva_*.deb)
deb=${debs[0]}
root=$deb_dir/root
version=${KORVA_VERSION:?} id=${KORVA_APP_ID:?}
share=$root/usr/share

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# lintian at every level (errors, warnings, information, pedantic and
# experimental tags): the package has none, so any tag is a new fault to fix.
# Where a tag truly does not apply, an override in the package says why.
lintian_log=$deb_dir/lintian.txt
lintian --pedantic --display-info --display-experimental --fail-on none "$deb" \
  >"$lintian_log" 2>"$deb_dir/lintian.err" ||
  fail "lintian did not run: $(cat "$deb_dir/lintian.err")"
if [[ -s $lintian_log ]]; then
  cat "$lintian_log"
  fail "lintian --pedantic --display-info --display-experimental reports the tags above"
else
  echo "lintian --pedantic --display-info --display-experimental: no tags"
fi

# The metainfo and the desktop entry, installed where the software centres
# and menus read them.
metainfo=$share/metainfo/$id.metainfo.xml
desktop=$share/applications/$id.desktop
for file in "$metainfo" "$desktop"; do
  [[ -f $file ]] || fail "the package does not hold ${file#"$root"}"
done
# validate-tree: the metainfo's own checks (appstreamcli validate), and that
# the desktop entry it launches is in the tree.
if ! appstreamcli validate-tree --no-net --strict --pedantic "$root"; then
  fail "appstreamcli validate-tree --no-net --strict finds errors, warnings or notes"
fi
if ! output=$(desktop-file-validate "$desktop" 2>&1) || [[ -n $output ]]; then
  fail "desktop-file-validate: $output"
fi

# The icon theme's sizes, each as large as its folder says, and the scalable
# icon rendered by librsvg (what the icon theme uses) against the 256 px one.
icons=$share/icons/hicolor
for size in 16 24 32 48 64 128 256 512; do
  file=$icons/${size}x${size}/apps/$id.png
  if [[ ! -f $file ]]; then
    fail "no ${size}x${size} icon"
  elif [[ $(identify -format '%wx%h' "$file") != "${size}x${size}" ]]; then
    fail "the ${size}x${size} icon is $(identify -format '%wx%h' "$file")"
  fi
done
svg=$icons/scalable/apps/$id.svg
if [[ -f $svg ]]; then
  rsvg-convert -w 256 -h 256 "$svg" -o "$deb_dir/svg256.png"
  # compare exits 1 when the pictures differ at all; the measure decides.
  error=$({ compare -metric RMSE "$deb_dir/svg256.png" "$icons/256x256/apps/$id.png" null: 2>&1 || true; } |
    sed -n 's/.*(\(.*\)).*/\1/p')
  echo "scalable icon at 256 px against the 256 px icon: RMSE $error"
  awk -v e="$error" 'BEGIN { exit !(e != "" && e < 0.01) }' ||
    fail "the scalable icon does not draw the 256 px icon's mark (RMSE ${error:-?})"
else
  fail "no scalable icon"
fi

# The ids, names and versions agree: the desktop entry's icon and window
# class, the metainfo's id, launchable and newest release, the package's
# version and the changelog's.
desktop_key() { sed -n "s/^$1=//p" "$desktop" | head -n1; }
[[ $(desktop_key Icon) == "$id" ]] || fail "the desktop entry's Icon is $(desktop_key Icon), not $id"
[[ $(desktop_key StartupWMClass) == "$id" ]] ||
  fail "the desktop entry's StartupWMClass is $(desktop_key StartupWMClass), not $id"
[[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "the package's version is not $version"
zcat "$share/doc/korva/changelog.gz" | head -n1 | grep -q "^korva ($version) " ||
  fail "the changelog's newest entry is not $version"
python3 - "$metainfo" "$id" "$version" "$(dirname "$0")/../screenshots" <<'PY' || fail "metainfo (above)"
import os, struct, sys, xml.etree.ElementTree as ET
path, app_id, version, shots = sys.argv[1:]
root = ET.parse(path).getroot()
problems = []
def check(ok, text):
    if not ok:
        problems.append(text)
check(root.findtext("id") == app_id, f"id is {root.findtext('id')}")
check(root.findtext("launchable[@type='desktop-id']") == app_id + ".desktop", "launchable")
check(root.findtext("project_license") == "MIT", "project_license")
check(root.find("releases/release").get("version") == version, "newest release")
check(root.findtext("provides/binary") == "korva", "provides binary")
# Each screenshot is published from packaging/screenshots under its name (the
# English ones from en/), at its size.
for image in root.iter("image"):
    name = image.text.split("/screenshots/", 1)[1]
    local = os.path.join(shots, name)
    if not os.path.exists(local):
        problems.append(f"{image.text}: no packaging/screenshots/{name}")
        continue
    with open(local, "rb") as f:
        width, height = struct.unpack(">II", f.read(24)[16:24])
    check((width, height) == (int(image.get("width")), int(image.get("height"))),
          f"{name} is {width}x{height}, the metainfo says {image.get('width')}x{image.get('height')}")
for text in problems:
    print("metainfo:", text, file=sys.stderr)
sys.exit(1 if problems else 0)
PY

# Both languages: the desktop entry's and the metainfo's English beside their
# own texts, the English catalogue where the installed korva finds it (it
# speaks English from the unpacked tree), the English manual page.
for key in Name GenericName Comment Keywords; do
  grep -q "^$key\[en\]=" "$desktop" || fail "the desktop entry has no $key[en]"
done
[[ $(sed -n 's/^GenericName\[en\]=//p' "$desktop") == "Wallpaper Generator" ]] ||
  fail "the desktop entry's English GenericName: $(sed -n 's/^GenericName\[en\]=//p' "$desktop")"
grep -q '<summary xml:lang="en">Abstract landscape wallpapers, painted on the spot</summary>' "$metainfo" ||
  fail "the metainfo has no English summary"
help_line=$(env -i LANG=en_US.UTF-8 "$root/usr/bin/korva" --help | head -n1)
[[ $help_line == "Usage: korva [COMMAND [OPTIONS]]" ]] || fail "the packaged korva in English says: $help_line"
help_line=$(env -i LANG=C.UTF-8 "$root/usr/bin/korva" --help | head -n1)
[[ $help_line == "Uso: korva [COMANDO [OPÇÕES]]" ]] || fail "the packaged korva in the C locale says: $help_line"

# The rest of what the package installs.
for file in usr/bin/korva usr/share/man/man1/korva.1.gz usr/share/man/en/man1/korva.1.gz \
  usr/share/locale/en/LC_MESSAGES/korva.mo usr/share/doc/korva/copyright \
  usr/share/bash-completion/completions/korva usr/share/zsh/vendor-completions/_korva \
  usr/share/fish/vendor_completions.d/korva.fish; do
  [[ -f $root/$file ]] || fail "the package does not hold /$file"
done

# Its declared runtime dependencies cover what the executable links.
depends=$(dpkg-deb -f "$deb" Depends)
for package in libgtk-3-0 libwebkit2gtk-4.1-0 libbrotli1; do
  [[ ", $depends," == *", $package"[\ ,]* ]] || fail "Depends lacks $package: $depends"
done
if objdump -p "$root/usr/bin/korva" | grep -q 'NEEDED *libsimdjson'; then
  [[ $depends == *libsimdjson* ]] || fail "korva links simdjson dynamically; Depends: $depends"
fi

((failures == 0)) || exit 1
echo "PASS"
