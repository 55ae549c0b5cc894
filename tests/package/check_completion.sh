#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The bash completion of quantora, sourced into a bash of its own with
# bash-completion's functions: every long option that --help names is
# offered, and the values of --weights, --abundances, --ion and --ionisation
# complete as the program takes them.
#   check_completion.sh COMPLETION_FILE QUANTORA
set -euo pipefail

completion=$1
quantora=$2
readonly library=/usr/share/bash-completion/bash_completion

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

if [[ ! -f $library ]]; then
  echo "bash-completion is not installed (Debian package bash-completion)"
  exit 77
fi

# The candidates, one a line, for the words given as bash splits a command
# line at COMP_WORDBREAKS ("--weights=c" is "--weights" "=" "c"); the last
# word is the one being completed.
candidates() {
  bash --norc --noprofile -c '
    source "$1" && source "$2" || exit 1
    shift 2
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="" before=""
    for word in "${COMP_WORDS[@]}"; do
      if [[ -z $COMP_LINE ]]; then
        COMP_LINE=$word
      elif [[ $word == "=" || $before == "=" ]]; then
        COMP_LINE+=$word
      else
        COMP_LINE+=" $word"
      fi
      before=$word
    done
    COMP_POINT=${#COMP_LINE}
    _quantora quantora "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    ((${#COMPREPLY[@]} == 0)) || printf "%s\n" "${COMPREPLY[@]}"
  ' bash "$library" "$completion" "$@"
}

expect() {
  local wanted=$1
  shift
  local got
  got=$(candidates "$@" | sort | tr '\n' ' ')
  [[ $got == "$wanted" ]] || fail "completing '$*' gives '$got', expected '$wanted'"
}

# Every long option of --help, from the lines that introduce one, with its
# "=" where it takes a value.
help_options=$("$quantora" --help | sed -n 's/^ *\(-[a-zA-Z], \)\{0,1\}\(--[a-z][a-z-]*=\{0,1\}\).*/\2/p' | sort -u)
[[ -n $help_options ]] || fail "--help names no long option"
offered=$(candidates quantora -- | sort -u)
while read -r option; do
  grep -qxF -- "$option" <<<"$offered" || fail "$option of --help is not completed; offered: $offered"
done <<<"$help_options"

expect '--weights= ' quantora --w
expect '--edit= ' quantora --ed
expect '--mass ' quantora --ma
expect 'ciaaw-2024 classic ' quantora --weights =
expect 'ciaaw-2024 ' quantora --weights = ci
expect 'classic ' quantora --weights cl
expect '' quantora --weights = x
expect '\[M+NH4\]+ \[M+Na\]+ ' quantora --ion = '[M+N'
expect '\[M-H\]- ' quantora --ion '[M-'
expect 'EI ESI ' quantora --ionisation = E
expect 'ESI-FT-ICR ESI-FTICR ' quantora --ionisation = ESI-F
expect 'MALDI-Q-Orbitrap MALDI-Q-TOF MALDI-QTOF ' quantora --ionisation MALDI-Q
expect '' quantora --ionisation = TOF-
expect 'best-2013 representative-2009 ' quantora --abundances =
expect 'best-2013 ' quantora --abundances = b
expect '' quantora --ppm = ''
expect '' quantora -e ''
expect '' quantora --edit = ''

# After an opening quote the adducts complete inside it, as they are.
expect '[M+NH4]+ [M+Na]+ ' quantora --ion = "'[M+N"
expect '[M-H]- ' quantora --ion '"[M-'
expect '[M+Na]+ ' quantora --ion = "'[M+Na]"

# Typed into a real bash: the quote keeps what was typed and is closed.
typed_line() {
  local socket work pane
  work=$(mktemp -d)
  socket="quantora-completion-$$"
  printf 'source %q\nsource %q\nPS1="$ "\n' "$library" "$completion" >"$work/rc"
  tmux -L "$socket" new-session -d -x 100 -y 10 "bash --rcfile $work/rc -i"
  sleep 0.5
  tmux -L "$socket" send-keys "$1" Tab
  sleep 0.5
  pane=$(tmux -L "$socket" capture-pane -p)
  tmux -L "$socket" kill-server
  rm -rf "$work"
  grep -F '$ quantora' <<<"$pane" | tail -n 1
}
if command -v tmux >/dev/null; then
  line=$(typed_line "quantora --ion='[M+Na")
  [[ $line == "\$ quantora --ion='[M+Na]+'" ]] || fail "a quoted adduct completes to '$line'"
else
  echo "tmux is not installed; the completion is not typed into a bash"
fi

# Every table completed is one the program takes.
for table in $(candidates quantora --weights =); do
  "$quantora" --weights="$table" -m H2O >/dev/null || fail "--weights=$table is refused"
done

# Every adduct completed is read (a usage error would be status 2) and
# makes an ion of a molecule that has the atoms each takes away.
for adduct in $(candidates quantora --ion =); do
  name=$(eval printf %s "$adduct")
  "$quantora" --ion="$name" C10H13NO2 >/dev/null || fail "--ion=$name is refused"
done

# Every set and method completed is one the program takes.
for set in $(candidates quantora --abundances =); do
  "$quantora" --abundances="$set" --pattern H2O >/dev/null || fail "--abundances=$set is refused"
done
for method in $(candidates quantora --ionisation =) $(candidates quantora --ionisation = ESI-); do
  "$quantora" --report --ionisation="$method" --ion='[M+H]+' H2O >/dev/null ||
    fail "--ionisation=$method is refused"
done
