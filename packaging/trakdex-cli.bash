# bash completion for trakdex-cli.
# The actions, the names of their operands and the options are read from `trakdex-cli --help` on
# every completion, so a new action is completed as soon as the program knows it. Operands named
# FILE complete file names, DIR folder names; the value of --codepage completes the names that
# `iconv -l` knows, the value of --language the languages of the messages. Options without a value (--quiet) take no operand in the help either.

# Prints one line per action and option of the help: the name, then the names of its operands.
_trakdex_cli_table()
{
    "$1" --help 2>/dev/null | awk '
        /^[A-Za-z][A-Za-z -]*:/ { section = tolower($0) }
        section ~ /^actions:/ && /^  [a-z]/ { print_entry(); next }
        /^  -/ { print_entry() }
        function print_entry(    words, n, i, line) {
            sub(/^ +/, "")
            sub(/  .*/, "")              # the description starts after two spaces
            gsub(/,/, "")                # "-h, --help"
            gsub(/[<>\[\]]/, "")
            n = split($0, words, " ")
            line = ""
            for (i = 1; i <= n; ++i)
                if (words[i] ~ /^-/ && i > 1 && words[i - 1] ~ /^-/)
                    line = line " " words[i]   # an alias of the same option
                else
                    line = line (line == "" ? "" : " ") words[i]
            print line
        }'
}

# The names iconv knows, without the slashes it ends them with; a name that still holds a slash would be
# read as iconv options and is refused.
_trakdex_cli_codepages()
{
    iconv -l 2>/dev/null | tr ', ' '\n\n' | sed -n 's|//*$||; /\//d; /^[A-Za-z0-9]/p'
}

_trakdex_cli()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    local program=${COMP_WORDS[0]}
    [[ $program == */* && -x $program ]] || program=trakdex-cli

    local -A operands=()      # action or option name -> the names of its operands
    local -a actions=() options=() words=() names=()
    local line word
    while read -r -a words; do
        ((${#words[@]})) || continue
        names=()
        while ((${#words[@]})) && [[ ${words[0]} == -* ]]; do   # "-h --help": aliases first
            names+=("${words[0]}")
            words=("${words[@]:1}")
        done
        if ((${#names[@]})); then
            options+=("${names[@]}")
        else
            names=("${words[0]}")
            words=("${words[@]:1}")
            actions+=("${names[0]}")
        fi
        for word in "${names[@]}"; do
            operands[$word]="${words[*]}"
        done
    done < <(_trakdex_cli_table "$program")

    # Walk the words before the cursor: options first, then the actions, each with its operands.
    local i owner="" in_options=1
    local -a pending=()
    for ((i = 1; i < COMP_CWORD; ++i)); do
        word=${COMP_WORDS[i]}
        if ((${#pending[@]})); then
            pending=("${pending[@]:1}")
            continue
        fi
        [[ $word == -* ]] || in_options=0
        owner=$word
        read -r -a pending <<<"${operands[$word]-}"
    done

    COMPREPLY=()
    if ((${#pending[@]})); then
        if [[ $owner == --codepage ]]; then
            mapfile -t COMPREPLY < <(compgen -W "$(_trakdex_cli_codepages)" -- "$cur")
        elif [[ $owner == --language ]]; then
            mapfile -t COMPREPLY < <(compgen -W "en builtin" -- "$cur")
        elif [[ ${pending[0]} == *DIR* ]]; then
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -d -- "$cur")
        elif [[ ${pending[0]} == *FILE* ]]; then
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        fi
        return 0
    fi
    local -a candidates=("${actions[@]}")
    ((in_options)) && candidates+=("${options[@]}")
    mapfile -t COMPREPLY < <(compgen -W "${candidates[*]}" -- "$cur")
    return 0
}
complete -F _trakdex_cli trakdex-cli
