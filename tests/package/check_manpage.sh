#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The manual page renders without a single warning, names the program for
# whatis/apropos, and carries the project's version.
#   check_manpage.sh PAGE VERSION
set -euo pipefail

page=$1
version=$2

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

for tool in groff lexgrog man; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (groff-base, man-db)"; exit 77; }
done

warnings=$(groff -ww -man -z "$page" 2>&1) || fail "groff failed: $warnings"
[[ -z $warnings ]] || fail "groff warns: $warnings"

warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || fail "man failed: $warnings"
[[ -z $warnings ]] || fail "man warns: $warnings"

whatis=$(lexgrog "$page") || fail "lexgrog cannot parse the NAME section: $whatis"
[[ $whatis == *'"quantora - '* ]] || fail "lexgrog reads an unexpected NAME line: $whatis"

th_version=$(sed -n 's/^\.TH QUANTORA 1 [0-9-]* "Quantora \([^"]*\)".*/\1/p' "$page")
[[ $th_version == "$version" ]] || fail "the page is for version '$th_version', the project is $version"

echo "PASS: $whatis"
