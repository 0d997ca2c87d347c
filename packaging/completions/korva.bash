# bash completion for korva                                -*- shell-script -*-
# Installed as share/bash-completion/completions/korva. The catalogue ids,
# codes and the pattern and palette names come from `korva list` of the korva
# being completed (its columns: id, name, pattern, palette, mode, code), so
# they are always that build's; the monitors' names from its `korva monitors`
# (the first column), where there is a display to ask.

# _korva_column COMMAND COLUMN: the distinct non-empty values of one column of
# `korva COMMAND`, of the korva as typed.
_korva_column() {
  local program=${COMP_WORDS[0]}
  # shellcheck disable=SC2088 # the word as typed: a tilde the shell has not expanded
  [[ $program == "~/"* ]] && program=$HOME/${program#"~/"}
  "$program" "$1" 2>/dev/null |
    awk -F '\t' -v column="$2" '$column != "" && !seen[$column]++ { print $column }'
}

# _korva_catalogue COLUMN: the distinct values of one column of `korva list`.
_korva_catalogue() {
  _korva_column list "$1"
}

# _korva_monitors: the monitors' names, none without a display.
_korva_monitors() {
  [[ -n ${DISPLAY-} || -n ${WAYLAND_DISPLAY-} ]] || return 0
  _korva_column monitors 1
}

# _korva_words CURRENT: fills COMPREPLY with the words read from standard
# input (one a line, spaces allowed) that begin with CURRENT, ignoring case,
# as the shell must see them: escaped, or closed in CURRENT's opening quote.
_korva_words() {
  local current=$1 quote="" word
  if [[ $current == [\"\']* ]]; then
    quote=${current:0:1}
    current=${current:1}
  else
    current=${current//\\/}
  fi
  while IFS= read -r word; do
    [[ ${word,,} == "${current,,}"* ]] || continue
    if [[ -n $quote ]]; then
      COMPREPLY+=("$quote$word$quote")
    else
      COMPREPLY+=("$(printf '%q' "$word")")
    fi
  done
}

_korva() {
  COMPREPLY=()
  local cword=$COMP_CWORD
  local current=${COMP_WORDS[cword]} previous=""
  ((cword > 0)) && previous=${COMP_WORDS[cword - 1]}
  # "--id=wa": the shell splits the word at "=".
  if [[ $current == "=" ]]; then
    current=""
  elif [[ $previous == "=" ]] && ((cword > 1)); then
    previous=${COMP_WORDS[cword - 2]}
  fi

  if ((cword == 1)); then
    mapfile -t COMPREPLY < <(compgen -W "render apply daily list monitors favourites history --help --version" -- "$current")
    return 0
  fi

  case $previous in
    --id)
      _korva_words "$current" < <(_korva_catalogue 1)
      return 0
      ;;
    --pattern)
      _korva_words "$current" < <(_korva_catalogue 3)
      return 0
      ;;
    --palette)
      _korva_words "$current" < <(_korva_catalogue 4)
      return 0
      ;;
    --code)
      _korva_words "$current" < <(_korva_catalogue 6)
      return 0
      ;;
    --monitor)
      _korva_words "$current" < <(_korva_monitors)
      return 0
      ;;
    --from-favourites)
      mapfile -t COMPREPLY < <(compgen -W "on off" -- "$current")
      return 0
      ;;
    --output)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$current")
      return 0
      ;;
    --seed | --size | --date)
      return 0
      ;;
  esac

  # favourites [add | remove] [ID | --code CODE]: an action, then one picture.
  if [[ ${COMP_WORDS[1]} == favourites ]]; then
    local words="--help --version"
    if ((cword == 2)); then
      words="add remove $words"
    elif ((cword == 3)) && [[ ${COMP_WORDS[2]} == add || ${COMP_WORDS[2]} == remove ]]; then
      if [[ $current != -* ]]; then
        _korva_words "$current" < <(_korva_catalogue 1)
        return 0
      fi
      words="--code $words"
    fi
    mapfile -t COMPREPLY < <(compgen -W "$words" -- "$current")
    return 0
  fi

  local options
  case ${COMP_WORDS[1]} in
    render) options="--id --code --pattern --palette --seed --light --size --output" ;;
    apply) options="--id --code --pattern --palette --seed --light --span --monitor --size --pair" ;;
    daily) options="--date --print --apply --from-favourites" ;;
    list | monitors | history) options="" ;;
    *) return 0 ;;
  esac
  # Each option once: those already on the line are not offered again.
  local word given=" " i
  for ((i = 2; i < ${#COMP_WORDS[@]}; i++)); do
    ((i == cword)) || given+="${COMP_WORDS[i]} "
  done
  local candidates=()
  for word in $options --help --version; do
    [[ $given == *" $word "* ]] || candidates+=("$word")
  done
  mapfile -t COMPREPLY < <(compgen -W "${candidates[*]}" -- "$current")
}

complete -F _korva korva
