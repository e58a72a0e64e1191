# bash completion for miravel-convert: its options, their values, and file
# names for INPUT and OUTPUT.
_miravel_convert() {
  local cur prev words cword split
  _init_completion -s || return
  case $prev in
    --link) COMPREPLY=($(compgen -W 'office zdtran' -- "$cur")); return ;;
    --type) COMPREPLY=($(compgen -W 'schedule anniversary todo' -- "$cur")); return ;;
    --mode) COMPREPLY=($(compgen -W 'to-organizer to-zaurus' -- "$cur")); return ;;
    --format | --input-format) COMPREPLY=($(compgen -W 'csv ics' -- "$cur")); return ;;
    --run-date | --from | --to | --time-zone) return ;;
    --output-dir) _filedir -d; return ;;
  esac
  $split && return
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W '--link= --type= --mode= --pi3000 --run-date= --format= --input-format=
      --time-zone= --from= --to= --check --output-dir= --help --version' -- "$cur"))
    [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
    return
  fi
  _filedir
}
complete -F _miravel_convert miravel-convert
