#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The bash completion of quantora, sourced into a bash of its own with
# bash-completion's functions: every long option that --help names is
# offered, and the values of --weights, --ion and --ionisation complete as
# the program takes them.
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

# The adducts, once the program knows --ion: each completed name is taken.
if "$quantora" --ion='[M+H]+' -m H2O >/dev/null 2>&1; then
  for adduct in $(candidates quantora --ion =); do
    name=$(eval printf %s "$adduct")
    "$quantora" --ion="$name" -m H2O >/dev/null || fail "--ion=$name is refused"
  done
else
  echo "this quantora has no --ion yet; its adducts are not run"
fi
echo "PASS: $(wc -l <<<"$help_options") options of --help completed"
