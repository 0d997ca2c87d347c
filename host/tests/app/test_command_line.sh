#!/usr/bin/env bash
# The real executable's command line where no display is needed: help and
# version, exit statuses, the list, the day's composition for fixed dates, the
# clear failure of a render without a display (no file left behind), and
# twenty favourites added at once.
set -euo pipefail
korva=${KORVA_APP:?path of korva}
work=$(mktemp -d "${TMPDIR:-/tmp}/korva-cli-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A clean environment: no display, and no tool that reads the desktop's style;
# the locale's variables as `locale` holds them (NAME=VALUE words).
mkdir -p "$work/bin" "$work/home"
locale=(LANG=C.UTF-8)
run() { env -i PATH="$work/bin" HOME="$work/home" "${locale[@]}" "$korva" "$@"; }
# expect STATUS STDOUT-FILE STDERR-FILE ARGS...
expect() {
  local want=$1 out=$2 err=$3
  shift 3
  local status=0
  run "$@" >"$out" 2>"$err" || status=$?
  [[ $status == "$want" ]] || fail "korva $* exited with $status, expected $want: $(cat "$err")"
}

expect 0 "$work/out" "$work/err" --version
[[ $(cat "$work/out") == "korva 0.1.0" ]] || fail "--version printed $(cat "$work/out")"
for sub in render apply daily list; do
  expect 0 "$work/out" "$work/err" "$sub" --help
  grep -q "^Uso: korva $sub" "$work/out" || fail "$sub --help: $(head -n1 "$work/out")"
  expect 0 "$work/out" "$work/err" "$sub" --version
  [[ $(cat "$work/out") == "korva 0.1.0" ]] || fail "$sub --version"
done

# Bad usage: status 2, one line on standard error, nothing on standard output.
for args in "paint" "render --id nope --output $work/x.png" "render --id hills-stone --size 0x10 --output $work/x.png" \
            "daily --date 2023-02-29 --print" "list extra"; do
  # shellcheck disable=SC2086
  expect 2 "$work/out" "$work/err" $args
  [[ $(wc -l <"$work/err") == 1 && $(head -c 7 "$work/err") == "korva: " ]] || fail "korva $args: $(cat "$work/err")"
  [[ ! -s "$work/out" ]] || fail "korva $args printed on standard output"
done

expect 0 "$work/out" "$work/err" list
[[ $(wc -l <"$work/out") == 168 ]] || fail "list has $(wc -l <"$work/out") lines"
[[ $(head -n1 "$work/out") == $'hills-fire\tColinas Fogo\tColinas\tFire\tClaro\t000-0DX-Z1Q' ]] || fail "list: $(head -n1 "$work/out")"

# The day's composition: the documented values, the same on every run, dark
# where the desktop's style cannot be read.
for pair in $'2026-12-16\tOnda\tCharcoal\t85075\tEscuro\t000-DM5-KT0' \
  $'2027-01-01\tDeserto\tNeon Horizon\t89288\tEscuro\t000-E9R-XAS'; do
  date=${pair%%$'\t'*}
  for _ in 1 2; do
    expect 0 "$work/out" "$work/err" daily --date "$date" --print
    [[ $(cat "$work/out") == "${pair#*$'\t'}" ]] || fail "daily $date: $(cat "$work/out")"
  done
done

# No display: status 1 and a line that says so; no file, no temporary file.
expect 1 "$work/out" "$work/err" render --id hills-stone --output "$work/x.png"
grep -q "não há tela" "$work/err" || fail "render without a display: $(cat "$work/err")"
[[ -z "$(ls -A "$work" | grep -v '^bin$\|^home$\|^out$\|^err$')" ]] || fail "files left: $(ls -A "$work")"
expect 1 "$work/out" "$work/err" render --id hills-stone --output "$work/nao/x.png"
grep -q "não existe" "$work/err" || fail "missing folder: $(cat "$work/err")"

# Standard output that cannot be written is a failure: status 1 and one line
# that says why. A reader that goes away early ends it quietly.
for args in "list" "--help" "daily --date 2026-12-16 --print"; do
  status=0
  # shellcheck disable=SC2086
  run $args >/dev/full 2>"$work/err" || status=$?
  [[ $status == 1 ]] || fail "korva $args >/dev/full exited with $status"
  [[ $(wc -l <"$work/err") == 1 ]] && grep -q "^korva: .*No space left on device" "$work/err" ||
    fail "korva $args >/dev/full: $(cat "$work/err")"
done
# Whether the list is all in the pipe before head goes is up to the
# scheduler: status 0, or the end by SIGPIPE (141) that any writer meets.
status=0
run list 2>"$work/err" | head -n1 >/dev/null || status=$?
[[ $status == 0 || $status == 141 ]] || fail "korva list | head exited with $status"
[[ ! -s "$work/err" ]] || fail "korva list | head: $(cat "$work/err")"

# Twenty `korva favourites add` at once, as windows, commands and the timer
# may write together: each change waits for the one before, and all twenty
# are kept.
mapfile -t twenty < <(run list | cut -f1 | head -n 20)
pids=()
for id in "${twenty[@]}"; do
  run favourites add "$id" >/dev/null 2>"$work/err-$id" &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || fail "a korva favourites add failed: $(cat "$work"/err-*)"; done
rm -f "$work"/err-*
expect 0 "$work/out" "$work/err" favourites
[[ $(cut -f2 "$work/out" | sort) == $(printf '%s\n' "${twenty[@]}" | sort) ]] ||
  fail "the favourites after twenty added at once: $(cat "$work/out")"

# The user's language: English where LANGUAGE or the locale asks for it (or
# for a language Korva lacks), also before the C locale; Brazilian Portuguese
# in the C locale or where Portuguese comes first. The same options and exit statuses.
portuguese='[ãõçáéíóúâêô]|\<(papel|parede|padrão|paleta|semente|pinta|grava|mostra|Uso|Comandos|Saída|Colinas|Claro|Escuro|desconhecido)\>'
for environment in "LANG=en_US.UTF-8" "LANG=de_DE.UTF-8" "LANGUAGE=fr:en LANG=fr_FR.UTF-8" "LC_ALL=en_GB.UTF-8 LANG=pt_BR.UTF-8" \
                   "LANGUAGE=en LC_ALL=C"; do
  read -ra locale <<<"$environment"
  expect 0 "$work/out" "$work/err" --help
  [[ $(head -n1 "$work/out") == "Usage: korva [COMMAND [OPTIONS]]" ]] || fail "$environment: --help: $(head -n1 "$work/out")"
  for sub in "" render apply daily list; do
    # shellcheck disable=SC2086
    expect 0 "$work/out" "$work/err" $sub --help
    ! LC_ALL=C.UTF-8 grep -nE "$portuguese" "$work/out" || fail "$environment: korva $sub --help has Portuguese"
  done
  expect 0 "$work/out" "$work/err" list
  [[ $(sed -n '1p;15p' "$work/out") == $'hills-fire\tFire Hills\tHills\tFire\tLight\t000-0DX-Z1Q\nhills-fire-d\tDark Fire Hills\tHills\tFire\tDark\t000-0DX-Z0S' ]] ||
    fail "$environment: list: $(sed -n '1p;15p' "$work/out")"
  ! LC_ALL=C.UTF-8 grep -nE "$portuguese" "$work/out" || fail "$environment: korva list has Portuguese"
  expect 0 "$work/out" "$work/err" daily --date 2026-12-16 --print
  [[ $(cat "$work/out") == $'Wave\tCharcoal\t85075\tDark\t000-DM5-KT0' ]] || fail "$environment: daily: $(cat "$work/out")"
  expect 2 "$work/out" "$work/err" paint
  [[ $(cat "$work/err") == 'korva: unknown command: "paint" (see `korva --help`)' ]] || fail "$environment: $(cat "$work/err")"
  # Labels in English and in Korva's own language are both understood.
  for pattern in Hills colinas; do
    expect 1 "$work/out" "$work/err" render --pattern "$pattern" --palette 2 --seed 3 --output "$work/x.png"
    grep -q "^korva: no display: " "$work/err" || fail "$environment: render --pattern $pattern: $(cat "$work/err")"
  done
done
for environment in "LANG=C" "LANG=POSIX" "LANGUAGE=de LC_ALL=C.UTF-8" "LANGUAGE=pt:en LANG=en_US.UTF-8" "LANG=pt_PT.UTF-8"; do
  read -ra locale <<<"$environment"
  expect 0 "$work/out" "$work/err" --help
  [[ $(head -n1 "$work/out") == "Uso: korva [COMANDO [OPÇÕES]]" ]] || fail "$environment: --help: $(head -n1 "$work/out")"
  expect 0 "$work/out" "$work/err" list
  [[ $(head -n1 "$work/out") == $'hills-fire\tColinas Fogo\tColinas\tFire\tClaro\t000-0DX-Z1Q' ]] || fail "$environment: list: $(head -n1 "$work/out")"
done
echo "PASS"
