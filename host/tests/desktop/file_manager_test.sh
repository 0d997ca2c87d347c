#!/usr/bin/env bash
# Showing a file in the desktop's file manager, on a private session bus:
#   1. the file manager's bus interface, served by a recording stand-in that
#      D-Bus starts on demand (as file managers are started), gets ShowItems
#      with the file's URI;
#   2. with no file manager on the bus, the folder opens with the default
#      handler for folders (a recording program registered in private XDG
#      folders);
#   3. with neither, the error says what was tried.
# The file manager here is a stand-in: no real one runs in these tests.
# Skipped (77) when dbus-daemon or python3 is missing.
set -euo pipefail
tool=${1:?path of korva_show_in_file_manager}
stand_in=${2:?path of korva_file_manager_stand_in}
for program in dbus-daemon python3; do
  command -v "$program" >/dev/null || { echo "SKIP: $program is not installed"; exit 77; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/korva-file-manager-test.XXXXXX")
bus_pid=""
stop_bus() {
  if [[ -n "$bus_pid" ]]; then
    kill "$bus_pid" 2>/dev/null || true
    wait "$bus_pid" 2>/dev/null || true
    bus_pid=""
  fi
}
cleanup() {
  stop_bus
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# start_bus SERVICE_DIR: a session bus of our own that starts services from SERVICE_DIR only.
start_bus() {
  mkdir -p "$1"
  cat >"$work/bus.conf" <<END
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=$work</listen>
  <servicedir>$1</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
END
  : >"$work/address"
  dbus-daemon --config-file="$work/bus.conf" --nofork --print-address=3 3>"$work/address" &
  bus_pid=$!
  for _ in $(seq 1 100); do grep -q . "$work/address" && break; sleep 0.05; done
  address=$(head -n1 "$work/address")
  [[ -n "$address" ]] || fail "dbus-daemon gave no address"
}

# A downloaded file in a folder with a space, as the XDG Downloads folder may be.
downloads="$work/Meus downloads"
mkdir -p "$downloads" "$work/data/applications" "$work/config" "$work/system-data"
file="$downloads/korva-wave-toxic (1).png"
printf 'PNG' >"$file"

show() {
  env -i PATH=/usr/bin:/bin HOME="$work" DBUS_SESSION_BUS_ADDRESS="$address" XDG_DATA_HOME="$work/data" \
    XDG_DATA_DIRS="$work/system-data" XDG_CONFIG_HOME="$work/config" "$tool" "$file" "$downloads" \
    2>"$work/error"
}
# path_of URI: the path a file:// URI names.
path_of() { python3 -c 'import sys, urllib.parse; print(urllib.parse.unquote(urllib.parse.urlparse(sys.argv[1]).path))' "$1"; }

# 1. The stand-in file manager, started by the bus when called.
start_bus "$work/services"
cat >"$work/services/org.freedesktop.FileManager1.service" <<END
[D-BUS Service]
Name=org.freedesktop.FileManager1
Exec=$stand_in $work/calls
END
show || fail "not shown through the file manager: $(cat "$work/error")"
[[ -s "$work/calls" ]] || fail "the file manager was not called"
IFS=$'\t' read -r method uri rest <"$work/calls"
[[ "$method" == ShowItems && -z "$rest" ]] || fail "file manager call: $(cat "$work/calls")"
[[ "$uri" == file://* && "$(path_of "$uri")" == "$file" ]] || fail "ShowItems was given $uri"
[[ $(wc -l <"$work/calls") -eq 1 ]] || fail "more than one call: $(cat "$work/calls")"
stop_bus

# 2. No file manager on the bus: the default handler for folders opens Downloads.
start_bus "$work/no-services"
cat >"$work/open-folder" <<END
#!/bin/sh
printf '%s\n' "\$@" >>"$work/opened"
END
chmod +x "$work/open-folder"
cat >"$work/data/applications/korva-test-folders.desktop" <<END
[Desktop Entry]
Type=Application
Name=Pastas
Exec=$work/open-folder %u
MimeType=inode/directory;
END
printf '[Default Applications]\ninode/directory=korva-test-folders.desktop\n' >"$work/config/mimeapps.list"
show || fail "the folder was not opened: $(cat "$work/error")"
for _ in $(seq 1 100); do [[ -s "$work/opened" ]] && break; sleep 0.05; done
[[ -s "$work/opened" ]] || fail "the default handler for folders did not run"
opened=$(head -n1 "$work/opened")
[[ "$(path_of "$opened")" == "$downloads" ]] || fail "the handler was given $opened"

# 3. Neither: an error naming both ways.
rm "$work/config/mimeapps.list" "$work/data/applications/korva-test-folders.desktop"
if show; then fail "shown with no file manager and no handler"; fi
grep -q 'org.freedesktop.FileManager1' "$work/error" || fail "error text: $(cat "$work/error")"
grep -q 'aplicativo padrão para pastas' "$work/error" || fail "error text: $(cat "$work/error")"
echo PASS
