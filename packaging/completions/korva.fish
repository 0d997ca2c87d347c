# fish completion for korva, installed as
# share/fish/vendor_completions.d/korva.fish. The catalogue ids, codes and the
# pattern and palette names come from `korva list` of the korva being
# completed (its columns: id, name, pattern, palette, mode, code), so they are
# always that build's; the monitors' names from its `korva monitors` (the
# first column), where there is a display to ask.

# The distinct non-empty values of one column of `korva COMMAND`.
function __korva_column --argument-names command column
    set -l program (commandline -opc)[1]
    command -q $program; or return
    command $program $command 2>/dev/null | string split --fields $column \t | awk '$0 != "" && !seen[$0]++'
end

# The distinct values of one column of `korva list`.
function __korva_catalogue --argument-names column
    __korva_column list $column
end

# The monitors' names; none without a display.
function __korva_monitors
    test -n "$DISPLAY$WAYLAND_DISPLAY"; or return
    __korva_column monitors 1
end

# favourites add|remove, with no picture given yet: an id or --code comes next.
function __korva_favourite_wanted
    set -l words (commandline -opc)
    test (count $words) -eq 3; and contains -- $words[2] favourites; and contains -- $words[3] add remove
end

set -l commands render apply daily list monitors favourites history

complete -c korva -f
complete -c korva -n "not __fish_seen_subcommand_from $commands" -a render -d 'pinta um papel de parede e grava o PNG'
complete -c korva -n "not __fish_seen_subcommand_from $commands" -a apply -d 'define um papel de parede como fundo'
complete -c korva -n "not __fish_seen_subcommand_from $commands" -a daily -d 'o papel de parede do dia'
complete -c korva -n "not __fish_seen_subcommand_from $commands" -a list -d 'o catálogo'
complete -c korva -n "not __fish_seen_subcommand_from $commands" -a monitors -d 'as telas, e o que o Korva definiu em cada uma'
complete -c korva -n "not __fish_seen_subcommand_from $commands" -a favourites -d 'os favoritos: lista, marca ou desmarca'
complete -c korva -n "not __fish_seen_subcommand_from $commands" -a history -d 'os papéis de parede definidos'
complete -c korva -l help -d 'mostra a ajuda'
complete -c korva -l version -d 'mostra a versão'

# render and apply: the picture.
complete -c korva -n "__fish_seen_subcommand_from render apply" -l id -x -a '(__korva_catalogue 1)' -d 'um papel de parede do catálogo'
complete -c korva -n "__fish_seen_subcommand_from render apply" -l code -x -a '(__korva_catalogue 6)' -d 'a composição que um código carrega'
complete -c korva -n "__fish_seen_subcommand_from render apply" -l pattern -x -a '(__korva_catalogue 3)' -d 'o padrão'
complete -c korva -n "__fish_seen_subcommand_from render apply" -l palette -x -a '(__korva_catalogue 4)' -d 'a paleta'
complete -c korva -n "__fish_seen_subcommand_from render apply" -l seed -x -d 'a semente, de 0 a 2147483647'
complete -c korva -n "__fish_seen_subcommand_from render apply" -l light -d 'a variante clara'
complete -c korva -n "__fish_seen_subcommand_from render apply" -l size -x -d 'largura x altura em pixels'
complete -c korva -n "__fish_seen_subcommand_from render" -l output -r -F -d 'o PNG a gravar'
complete -c korva -n "__fish_seen_subcommand_from apply" -l span -d 'uma só pintura estendida por todas as telas'
complete -c korva -n "__fish_seen_subcommand_from apply" -l monitor -x -a '(__korva_monitors)' -d 'só a tela com esse nome'
complete -c korva -n "__fish_seen_subcommand_from apply" -l pair -d 'as variantes clara e escura como par'

# daily.
complete -c korva -n "__fish_seen_subcommand_from daily" -l date -x -d 'outro dia (AAAA-MM-DD)'
complete -c korva -n "__fish_seen_subcommand_from daily" -l print -d 'escreve padrão, paleta, semente, modo e código'
complete -c korva -n "__fish_seen_subcommand_from daily" -l apply -d 'define o papel de parede do dia como fundo'
complete -c korva -n "__fish_seen_subcommand_from daily" -l from-favourites -x -a 'on off' -d 'o papel de parede do dia vem dos favoritos'

# favourites [add | remove] [ID | --code CODE].
complete -c korva -n "__fish_seen_subcommand_from favourites; and not __fish_seen_subcommand_from add remove" -a add -d 'marca como favorito'
complete -c korva -n "__fish_seen_subcommand_from favourites; and not __fish_seen_subcommand_from add remove" -a remove -d 'desmarca'
complete -c korva -n __korva_favourite_wanted -a '(__korva_catalogue 1)' -d 'um papel de parede do catálogo'
complete -c korva -n "__fish_seen_subcommand_from favourites; and __fish_seen_subcommand_from add remove" -l code -x -a '(__korva_catalogue 6)' -d 'a composição de um código'
