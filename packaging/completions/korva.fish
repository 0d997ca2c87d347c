# fish completion for korva, installed as
# share/fish/vendor_completions.d/korva.fish. The catalogue ids and the
# pattern and palette names come from `korva list` of the korva being
# completed (its columns: id, name, pattern, palette, mode), so they are
# always that build's.

# The distinct values of one column of `korva list`.
function __korva_catalogue --argument-names column
    set -l program (commandline -opc)[1]
    command -q $program; or return
    command $program list 2>/dev/null | string split --fields $column \t | awk '!seen[$0]++'
end

set -l commands render apply daily list

complete -c korva -f
complete -c korva -n "not __fish_seen_subcommand_from $commands" -a render -d 'pinta um papel de parede e grava o PNG'
complete -c korva -n "not __fish_seen_subcommand_from $commands" -a apply -d 'define um papel de parede como fundo'
complete -c korva -n "not __fish_seen_subcommand_from $commands" -a daily -d 'o papel de parede do dia'
complete -c korva -n "not __fish_seen_subcommand_from $commands" -a list -d 'o catálogo'
complete -c korva -l help -d 'mostra a ajuda'
complete -c korva -l version -d 'mostra a versão'

# render and apply: the picture.
complete -c korva -n "__fish_seen_subcommand_from render apply" -l id -x -a '(__korva_catalogue 1)' -d 'um papel de parede do catálogo'
complete -c korva -n "__fish_seen_subcommand_from render apply" -l pattern -x -a '(__korva_catalogue 3)' -d 'o padrão'
complete -c korva -n "__fish_seen_subcommand_from render apply" -l palette -x -a '(__korva_catalogue 4)' -d 'a paleta'
complete -c korva -n "__fish_seen_subcommand_from render apply" -l seed -x -d 'a semente, de 0 a 2147483647'
complete -c korva -n "__fish_seen_subcommand_from render apply" -l light -d 'a variante clara'
complete -c korva -n "__fish_seen_subcommand_from render apply" -l size -x -d 'largura x altura em pixels'
complete -c korva -n "__fish_seen_subcommand_from render" -l output -r -F -d 'o PNG a gravar'
complete -c korva -n "__fish_seen_subcommand_from apply" -l pair -d 'as variantes clara e escura como par'

# daily.
complete -c korva -n "__fish_seen_subcommand_from daily" -l date -x -d 'outro dia (AAAA-MM-DD)'
complete -c korva -n "__fish_seen_subcommand_from daily" -l print -d 'escreve padrão, paleta, semente e modo'
complete -c korva -n "__fish_seen_subcommand_from daily" -l apply -d 'define o papel de parede do dia como fundo'
