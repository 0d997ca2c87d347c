#!/usr/bin/env bash
# The shell completions with the real korva (its `korva list` gives the ids,
# codes, patterns and palettes; a stand-in before it on the path answers
# `korva monitors`, as it would on a display):
#  - bash: the completion function called as bash calls it, with COMP_WORDS
#    and COMP_CWORD set, for a table of command lines;
#  - fish: `complete -C` (fish's own completion of a command line);
#  - zsh: the completion system in an interactive zsh on a pseudo-terminal
#    (zpty), recording what the completion function offers.
# zsh and fish are each skipped (with a note) when not installed.
#
#   completion_test.sh KORVA COMPLETIONS_DIR
set -uo pipefail
korva=$1 completions=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/korva-completion.XXXXXX")
trap 'rm -rf "$work"' EXIT
# `korva` on PATH is this build's.
mkdir "$work/bin"
ln -s "$korva" "$work/bin/korva"
export PATH="$work/bin:$PATH"
# No display: the monitors' names come only from the stand-in, where a test
# gives it one.
unset DISPLAY WAYLAND_DISPLAY
# The stand-in: korva with monitors (one of them without a name, as a display
# that names none gives it), the real one for the rest.
mkdir "$work/monitors"
cat >"$work/monitors/korva" <<STANDIN
#!/bin/sh
if [ "\$1" = monitors ]; then
  printf 'DP-1\t2560x1440\t1\t0,0\tprimary\t0\t-\n'
  printf 'HDMI-A-1\t1920x1080\t1\t2560,0\t-\t90\t000-0DX-XX0 hills-stone\n'
  printf '\t800x600\t1\t0,1440\t-\t0\t-\n'
  exit 0
fi
exec "$korva" "\$@"
STANDIN
chmod +x "$work/monitors/korva"
monitors=$'DP-1\nHDMI-A-1'

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
# same WHAT EXPECTED ACTUAL: the same lines, in any order.
same() {
  local expected actual
  expected=$(sort <<<"$2")
  actual=$(sort <<<"$3")
  [[ $expected == "$actual" ]] || fail "$1: expected [${expected//$'\n'/|}], got [${actual//$'\n'/|}]"
}

ids=$("$korva" list | cut -f1)
patterns=$("$korva" list | cut -f3 | sort -u)
palettes=$("$korva" list | cut -f4 | sort -u)
codes=$("$korva" list | cut -f6)
[[ $(wc -l <<<"$ids") == 168 && $(wc -l <<<"$patterns") == 6 && $(wc -l <<<"$palettes") == 14 ]] ||
  fail "korva list gives $(wc -l <<<"$ids") ids, $(wc -l <<<"$patterns") patterns, $(wc -l <<<"$palettes") palettes"
[[ $(sort -u <<<"$codes" | grep -cE '^[0-9A-Z]{3}-[0-9A-Z]{3}-[0-9A-Z]{3}$') == 168 ]] ||
  fail "korva list's last column is not 168 distinct codes"
# Those beginning 000-0G3-C: wave-toxic's and its neighbours'.
wave_codes=$(grep '^000-0G3-C' <<<"$codes")
# shellcheck disable=SC2034 # read by the bash table below, through eval
escaped_palettes=$(while IFS= read -r p; do printf '%q\n' "$p"; done <<<"$palettes")

# Files for --output.
mkdir -p "$work/out/sub"
touch "$work/out/hills.png" "$work/out/notes.txt"

# --- bash ---------------------------------------------------------------
# shellcheck source=../completions/korva.bash
source "$completions/korva.bash"
[[ $(complete -p korva) == "complete -F _korva korva" ]] || fail "bash: korva is not bound to _korva"

# bash_complete WORD...: COMPREPLY, one a line, for the command line WORD...
# with the cursor at the end of the last word (as bash splits it: "--id=x"
# is "--id" "=" "x").
bash_complete() {
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _korva 2>/dev/null
  ((${#COMPREPLY[@]})) && printf '%s\n' "${COMPREPLY[@]}"
}

render_options=$'--id\n--code\n--pattern\n--palette\n--seed\n--light\n--size\n--output\n--help\n--version'
apply_options=$'--id\n--code\n--pattern\n--palette\n--seed\n--light\n--span\n--monitor\n--size\n--pair\n--help\n--version'
daily_options=$'--date\n--print\n--apply\n--from-favourites\n--help\n--version'
cd "$work" || exit 1
while IFS='|' read -r expected words; do
  [[ -z $words ]] && continue
  eval "set -- $words"
  same "bash: $words" "$(eval "printf '%s\n' $expected")" "$(bash_complete "$@")"
done <<'CASES'
render apply daily list monitors favourites history --help --version|korva ""
render|korva re
"$render_options"|korva render --
--code --pattern --palette --seed --light --size --output --help --version|korva render --id hills-stone --
--palette --pair --pattern|korva apply --pa
"$apply_options"|korva apply --
--monitor|korva apply --span --mon
"$daily_options"|korva daily --
on off|korva daily --from-favourites ""
off|korva daily --from-favourites = of
--help --version|korva list --
--version|korva list --help --
--help --version|korva monitors --
--help --version|korva history --
|korva bogus --
add remove --help --version|korva favourites ""
remove|korva favourites re
hills-stone hills-stone-d|korva favourites add hills-st
"$ids"|korva favourites remove ""
--code --help --version|korva favourites remove --
"$codes"|korva favourites add --code ""
"$wave_codes"|korva favourites remove --code = 000-0G3-C
--help --version|korva favourites add hills-stone --
--help --version|korva favourites add --code 000-0DX-XX0 --
--help --version|korva favourites bogus --
hills-stone hills-stone-d|korva render --id hills-st
wave-toxic wave-toxic-d|korva apply --id = wave-tox
"$ids"|korva render --id ""
"$ids"|korva apply --id =
Montanhas|korva render --pattern mon
"$patterns"|korva apply --pattern ""
'Deep\ Forest'|korva render --palette Deep
'Deep\ Forest'|korva render --palette 'Deep\ F'
"\"Deep Forest\""|korva render --palette '"deep'
"$escaped_palettes"|korva render --palette ""
|korva render --palette Nothing
|korva render --seed ""
|korva render --size 12
|korva daily --date ""
"$codes"|korva render --code ""
"$wave_codes"|korva apply --code 000-0G3-C
"$wave_codes"|korva apply --code 000-0g3-c
|korva apply --code 000-ZZZ
|korva apply --monitor ""
out/hills.png out/notes.txt out/sub|korva render --output out/
out/hills.png|korva render --output out/h
CASES
# The program as typed, also by its path: the catalogue comes from that one.
same "bash: by path" "$(printf '%s\n' hills-stone hills-stone-d)" \
  "$(bash_complete "$korva" render --id hills-st)"
same "bash: no such program" "" "$(bash_complete "$work/none" render --id hills-st)"
# The monitors' names, where there is a display; none of an empty name.
same "bash: monitors" "$monitors" "$(DISPLAY=:9 bash_complete "$work/monitors/korva" apply --monitor "")"
same "bash: a monitor" "HDMI-A-1" "$(DISPLAY=:9 bash_complete "$work/monitors/korva" apply --monitor = H)"
same "bash: monitors on Wayland" "$monitors" \
  "$(WAYLAND_DISPLAY=wayland-0 bash_complete "$work/monitors/korva" apply --monitor "")"
same "bash: no display, no monitors" "" "$(bash_complete "$work/monitors/korva" apply --monitor "")"

# --- fish ---------------------------------------------------------------
if command -v fish >/dev/null; then
  # fish_complete LINE: the candidates fish offers (without descriptions).
  fish_complete() {
    fish --no-config -c "source $(printf '%q' "$completions/korva.fish"); complete -C $(printf '%q' "$1")" |
      cut -f1
  }
  same "fish: commands" $'render\napply\ndaily\nlist\nmonitors\nfavourites\nhistory' "$(fish_complete 'korva ')"
  same "fish: render options" "$render_options" "$(fish_complete 'korva render --')"
  same "fish: apply options" "$apply_options" "$(fish_complete 'korva apply --')"
  same "fish: daily options" "$daily_options" "$(fish_complete 'korva daily --')"
  same "fish: on or off" $'on\noff' "$(fish_complete 'korva daily --from-favourites ')"
  same "fish: codes" "$wave_codes" "$(fish_complete 'korva apply --code 000-0G3-C')"
  same "fish: favourites" $'add\nremove' "$(fish_complete 'korva favourites ')"
  same "fish: a favourite's id" $'hills-stone\nhills-stone-d' "$(fish_complete 'korva favourites add hills-st')"
  same "fish: a favourite's code" "$codes" "$(fish_complete 'korva favourites remove --code ')"
  same "fish: one favourite at a time" "" "$(fish_complete 'korva favourites add hills-stone hills-st')"
  same "fish: monitors" "$monitors" "$(DISPLAY=:9 fish_complete "$work/monitors/korva apply --monitor ")"
  same "fish: no display, no monitors" "" "$(fish_complete "$work/monitors/korva apply --monitor ")"
  same "fish: ids" $'wave-toxic\nwave-toxic-d' "$(fish_complete 'korva apply --id wave-tox')"
  same "fish: every id" "$ids" "$(fish_complete 'korva render --id ')"
  same "fish: patterns" "$patterns" "$(fish_complete 'korva render --pattern ')"
  same "fish: a palette with a space" 'Deep Forest' "$(fish_complete 'korva render --palette Deep')"
  same "fish: files" $'out/hills.png\nout/notes.txt\nout/sub/' "$(fish_complete 'korva render --output out/')"
  same "fish: no files after --id" "" "$(fish_complete 'korva render --id out/')"
else
  echo "NOTE: fish is not installed; its completion is not tested"
fi

# --- zsh ----------------------------------------------------------------
if command -v zsh >/dev/null; then
  # zsh_complete LINE: the words the completion functions add (compadd's
  # matches) when Tab is pressed after LINE in an interactive zsh.
  zsh_complete() {
    ZDOTDIR=$work timeout 60 zsh -f -c '
      zmodload zsh/zpty || exit 2
      zpty shell zsh -f -i
      zpty -w shell "PS1=\"P\"\">\"; fpath=($1 \$fpath); autoload -Uz compinit; compinit -u -D"
      zpty -w shell "zstyle \":completion:*\" list-prompt \"\"; zstyle \":completion:*\" menu no"
      # Every match of every compadd call goes to a file, then the real compadd runs.
      zpty -w shell "compadd() { local -a __hits; builtin compadd -O __hits \"\$@\"; ((\$#__hits)) && print -rl -- \$__hits >>$2; builtin compadd \"\$@\"; }"
      # The words are written once the line editor reads the terminal: after
      # READY (the output, not the echo of the command) and the prompt after it
      # ("P>", which the prompt'"'"'s command does not echo as such either).
      zpty -w shell "print RE\"\"ADY"
      zpty -r -m shell line "*READY*" || exit 3
      zpty -r -m shell line "*P>*" || exit 3
      zpty -w -n shell "$3"$'"'"'\t'"'"'
      # Keys are taken in order: DONE prints once the completion has ended.
      zpty -w shell $'"'"'\C-u'"'"'"print DO\"\"NE"
      zpty -r -m shell line "*DONE*" || exit 4
      zpty -d shell
    ' zsh_complete "$completions" "$work/zsh.hits" "$1" >/dev/null 2>&1
    sort -u "$work/zsh.hits" 2>/dev/null
    rm -f "$work/zsh.hits"
  }
  same "zsh: commands" $'render\napply\ndaily\nlist\nmonitors\nfavourites\nhistory' "$(zsh_complete 'korva ')"
  same "zsh: render options" "$render_options" "$(zsh_complete 'korva render --')"
  same "zsh: after --id, no composition" $'--size\n--output\n--help\n--version' \
    "$(zsh_complete 'korva render --id hills-stone --')"
  same "zsh: after --code, no composition" $'--span\n--monitor\n--size\n--pair\n--help\n--version' \
    "$(zsh_complete 'korva apply --code 000-0DX-XX0 --')"
  same "zsh: after --span, no --monitor nor --size" \
    $'--id\n--code\n--pattern\n--palette\n--seed\n--light\n--pair\n--help\n--version' \
    "$(zsh_complete 'korva apply --span --')"
  same "zsh: daily options" "$daily_options" "$(zsh_complete 'korva daily --')"
  same "zsh: on or off" $'on\noff' "$(zsh_complete 'korva daily --from-favourites ')"
  same "zsh: codes" "$wave_codes" "$(zsh_complete 'korva apply --code 000-0G3-C')"
  same "zsh: favourites" $'add\nremove' "$(zsh_complete 'korva favourites ')"
  same "zsh: a favourite's id" $'hills-stone\nhills-stone-d' "$(zsh_complete 'korva favourites add hills-st')"
  same "zsh: a favourite's code" "$wave_codes" "$(zsh_complete 'korva favourites remove --code=000-0G3-C')"
  same "zsh: monitors" "$monitors" "$(DISPLAY=:9 zsh_complete "$work/monitors/korva apply --monitor ")"
  same "zsh: no display, no monitors" "" "$(zsh_complete "$work/monitors/korva apply --monitor ")"
  same "zsh: ids" $'wave-toxic\nwave-toxic-d' "$(zsh_complete 'korva apply --id wave-tox')"
  same "zsh: a palette with a space" 'Deep Forest' "$(zsh_complete 'korva render --palette Deep')"
  same "zsh: patterns" "$patterns" "$(zsh_complete 'korva render --pattern ')"
else
  echo "NOTE: zsh is not installed; its completion is not tested"
fi

((failures == 0)) || exit 1
echo "PASS"
