#!/usr/bin/env bash
# Disk faults in the application (KORVA_FIXTURE_MODE=disk-save / disk-apply,
# fixtures/js/fixture.js): the page hands over one picture of 360 KB of pixels
# in strips and has it written through the real bridge and commands, as the
# viewer does, and shows a failure as the pages do, in an alert. For each fault the application's own dialog appears
# once, in Portuguese, naming the folder and the reason; no file of the
# picture's is left under any name; an earlier file of the same name is whole.
#
#   Downloads on a tmpfs of 64 KiB (ENOSPC)             save_wallpaper
#   a read-only pictures folder (tmpfs remounted)       set_wallpaper
#   a plain file where the pictures folder goes         set_wallpaper
#   no Downloads folder                                 save_wallpaper
#
# The mounts need root (CI runs the tests as root): the script runs itself in
# a mount namespace of its own, so they vanish with it. Without root the two
# mounted faults are skipped with a message and the test ends as skipped.
if [[ -z "${KORVA_DISK_FAULTS_NS:-}" ]]; then
  if [[ $(id -u) == 0 ]] && unshare --mount --propagation private true 2>/dev/null; then
    exec env KORVA_DISK_FAULTS_NS=1 unshare --mount --propagation private bash "$0" "$@"
  fi
  export KORVA_DISK_FAULTS_NS=none
fi
source "$(dirname "$0")/harness.sh"
harness_init

earlier="an earlier picture of the same name"
tmp="$KORVA_TEST_DIR/tmp"
downloads="$APP_HOME/Downloads"
skipped=()
mounted=()
unmount_all() {
  local point
  for point in "${mounted[@]}"; do umount "$point"; done
  mounted=()
}
mount_tmpfs() {  # mount_tmpfs FOLDER OPTIONS
  mkdir -p "$1"
  mount -t tmpfs -o "nosuid,nodev,$2" tmpfs "$1"
  mounted+=("$1")
}

# run_fault NAME MODE FOLDER REASON: starts the application, waits for its
# dialog, checks it and closes it, then checks the page's report and FOLDER.
run_fault() {
  local name=$1 mode=$2 folder=$3 reason=$4
  local command=save_wallpaper verb=salvar
  [[ $mode == disk-apply ]] && command=set_wallpaper verb=gravar
  app_start "$KORVA_FIXTURE_APP" "KORVA_FIXTURE_MODE=$mode"
  app_window 30
  local dialog="" deadline=$((SECONDS + 60))
  until dialog=$(app_dialogs) && [[ -n "$dialog" ]]; do
    ((SECONDS < deadline)) || harness_fail "$name: no dialog"
    kill -0 "$APP_PID" 2>/dev/null || harness_fail "$name: the application ended"
    sleep 0.25
  done
  echo "$name: $dialog"
  expect_equal "$(grep -c $'^dialog\t' <<<"$dialog")" 1 "$name: dialogs shown"
  expect_equal "$(grep $'^button\t' <<<"$dialog" | cut -f2 | tr '\n' ' ')" "OK " "$name: dialog buttons"
  local text
  text=$(grep $'^text\tErro: ' <<<"$dialog" | cut -f2-)
  [[ "$text" == "Erro: Não foi possível $verb \"korva-a.png\" na pasta "* ||
    "$text" == "Erro: Não foi possível criar a pasta "* ]] || harness_fail "$name: the dialog's text: $dialog"
  [[ "$text" == *"$folder: $reason. Erro do sistema: "* ]] || harness_fail "$name: no folder and reason in: $text"
  if [[ -n "${KORVA_TEST_ARTIFACTS:-}" ]]; then
    mkdir -p "$KORVA_TEST_ARTIFACTS"
    import -window root "$KORVA_TEST_ARTIFACTS/disk_fault_${mode}_${name// /_}.png"
  fi
  local dialog_window
  dialog_window=$(app_dialog_window)
  xdotool windowfocus --sync "$dialog_window" key Return
  local report
  fixture_report 30 "$name: the report after the dialog"
  [[ "$(grep "^$command	" <<<"$report" | cut -f2)" == "rejected Não foi possível "* ]] ||
    harness_fail "$name: the call's outcome: $report"
  (($(grep '^size	' <<<"$report" | cut -f2) > 128 * 1024)) || harness_fail "$name: the picture is too small: $report"
  app_close
  app_wait_exit 20
  expect_equal "$APP_STATUS" 0 "$name: exit status"
}

# folder_holds FOLDER WHAT: the folder's entries (hidden ones too), space-separated.
folder_holds() {
  expect_equal "$(ls -A "$1" 2>/dev/null | tr '\n' ' ')" "$2" "$3: what $1 holds"
}

if [[ $KORVA_DISK_FAULTS_NS == 1 ]]; then
  # Downloads on a tmpfs too small for the picture.
  mount_tmpfs "$downloads" size=64k
  printf '%s' "$earlier" >"$downloads/korva-a.png"
  run_fault "full Downloads" disk-save "$downloads" "não há espaço livre no disco"
  folder_holds "$downloads" "korva-a.png " "full Downloads"
  expect_equal "$(cat "$downloads/korva-a.png")" "$earlier" "full Downloads: the earlier file"
  unmount_all

  # A read-only pictures folder holding an earlier picture.
  mount_tmpfs "$KORVA_PICTURES" size=1m
  printf '%s' "$earlier" >"$KORVA_PICTURES/korva-a.png"
  mount -o remount,ro,nosuid,nodev "$KORVA_PICTURES"
  run_fault "read-only pictures folder" disk-apply "$KORVA_PICTURES" "o sistema de arquivos é somente leitura"
  folder_holds "$KORVA_PICTURES" "korva-a.png " "read-only pictures folder"
  expect_equal "$(cat "$KORVA_PICTURES/korva-a.png")" "$earlier" "read-only pictures folder: the earlier file"
  unmount_all
  rm -rf "$KORVA_PICTURES"
else
  skipped+=("full Downloads" "read-only pictures folder")
  echo "skipped: the full Downloads and the read-only pictures folder need root to mount a tmpfs" \
    "(in a mount namespace of the test's own)"
fi

# A plain file where the pictures folder goes: it stays as it was.
mkdir -p "$downloads" "$tmp" "$(dirname "$KORVA_PICTURES")"
rm -rf "${KORVA_PICTURES:?}"
printf '%s' "$earlier" >"$KORVA_PICTURES"
run_fault "the pictures folder is a file" disk-apply "$KORVA_PICTURES" "já existe um arquivo com esse nome"
expect_equal "$(cat "$KORVA_PICTURES")" "$earlier" "the pictures folder is a file: the file"
rm "$KORVA_PICTURES"

# No Downloads folder: none is made.
rm -rf "$downloads"
run_fault "no Downloads" disk-save "$downloads" "a pasta não existe"
[[ ! -e "$downloads" ]] || harness_fail "no Downloads: something made $downloads"

# Nothing of the picture's anywhere in the test's home or temporary folder.
leftovers=$(find "$APP_HOME" "$tmp" -name '*korva-a*' -o -name '.korva*' | grep -v '/\.cache/' || true)
expect_equal "$leftovers" "" "files of the picture left behind"

if ((${#skipped[@]})); then
  echo "SKIPPED: ${skipped[*]}"
  exit 77
fi
echo "PASS"
