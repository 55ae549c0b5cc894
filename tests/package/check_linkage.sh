#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The binary links ncursesw, tinfo, the C++ runtime and IsoSpec as shared
# libraries (ldd lists them), and defines no symbol that the libc or libm it
# runs with exports, so that each of their functions is the system's own.
# Every failure is reported before the exit status says so.
#   check_linkage.sh BINARY
set -euo pipefail

binary=$1
readonly shared=(libncursesw.so libtinfo.so libstdc++.so libIsoSpec++.so)

failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}

for tool in ldd nm; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (libc-bin, binutils)"; exit 77; }
done

linked=$(ldd "$binary") || { echo "FAIL: ldd cannot read $binary" >&2; exit 1; }
missing=()
for library in "${shared[@]}"; do
  grep -qE "^[[:space:]]*${library//+/\\+}\.[0-9.]+ => /" <<<"$linked" || missing+=("$library")
done
((${#missing[@]} == 0)) || fail "ldd lists no ${missing[*]}:"$'\n'"$linked"

# Defined names, without the symbol versions of a library's (sqrt@@GLIBC_2.2.5).
library_names() {
  nm -D --defined-only --format=posix "$@" |
    awk 'NF >= 2 && $1 !~ /:$/ {sub(/@.*/, "", $1); print $1}' | sort -u
}
# Defined names of the binary's own: a name with a version (stdout@GLIBC_2.2.5)
# is a library's variable that the linker copied into the binary.
own_names() {
  nm --defined-only --format=posix "$1" | awk 'NF >= 2 && $1 !~ /@/ {print $1}' | sort -u
}

# libm stands beside the libc that ldd finds, also for a binary that does not link it.
libc=$(awk '$1 == "libc.so.6" && $2 == "=>" {print $3}' <<<"$linked")
if [[ -z $libc ]]; then
  fail "ldd lists no libc.so.6"
else
  exported=$(library_names "$libc" "$(dirname "$libc")/libm.so.6")
  own=$(own_names "$binary")
  [[ -n $own ]] || fail "$binary has no symbol table to check (stripped?)"
  clashes=$(comm -12 <(echo "$own") <(echo "$exported") | tr '\n' ' ')
  [[ -z $clashes ]] || fail "$binary defines symbols that libc or libm export: $clashes"
fi

((failed == 0)) || exit 1
echo "PASS: $(basename "$binary") links ${shared[*]} and defines nothing of libc or libm"
